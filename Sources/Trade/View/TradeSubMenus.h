#pragma once

#include "Trade/DataProvider/WTDataEngineOberverInterface.h"
#include "Trade/View/WTScreenSetters.h"
#include "Trade/View/WTTextListController.h"
#include "UI/AlertView.h"
#include "UI/Weak.h"

#include <optional>
#include <string>
#include <vector>

// The fixed menus below the trade menu: a title per row that opens a trade screen by id, or an
// action of the menu. Some return to their top on each appearance; two ("历史查询", "委托设置")
// are plain lists, without the trade bases' appearance step and return to the root on resigning.
class WTSubMenu : public WTTextListController {
public:
    static constexpr int kAction = -1;
    static constexpr int kNoInfo = -2;
    struct Row {
        const char* title;
        int screen;
        int info { kNoInfo };  // a number handed to the screen (a list type)
    };
    enum class Appearance { BackToTop, KeepPlace, Plain };

    WTSubMenu(const char* title, std::vector<Row> rows, Appearance appearance);

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void willResignActive(const base::Notification& notification) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

protected:
    void loadView() override;
    // A row whose screen is kAction.
    virtual void rowAction(const Row& row) { (void)row; }

private:
    const char* m_title;
    std::vector<Row> m_rows;
    Appearance m_appearance;
};

// Screen 1, "开放基金".
class FundMenu : public WTSubMenu, public WTDataEngineOberverInterface, public ui::AlertViewDelegate {
public:
    static constexpr const char* kAgreementTitle = "风险提示协议";
    static constexpr const char* kCompaniesTitle = "选择基金公司";
    static constexpr const char* kReading = "  读取中......";

    FundMenu();
    ~FundMenu() override;

    void responseC(int function, void* userobj) override;
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override;
    // The risk agreement with the broker's name.
    static std::string agreement(const std::string& broker);

protected:
    void loadView() override;
    void rowAction(const Row& row) override;

private:
    ui::Weak<ui::AlertView> m_agreement;
    ui::Weak<ui::AlertView> message;
};

// Screen 2, "场内基金".
class IFundMenu : public WTSubMenu {
public:
    IFundMenu();
};

// Screen 3, "银证转账".
class TransferMenu : public WTSubMenu {
public:
    TransferMenu();
};

// Screen 59, "股份报价转让": the six order kinds of the quoted share-transfer board, each opening
// the order form (60) with empty code, seat and agreement number, and the intention quotes (61).
class StockTransfer : public WTSubMenu {
public:
    StockTransfer();

protected:
    void rowAction(const Row& row) override;
};

// Screen 62, "意向行情查询": the actions on an intention quote, preset by the registry.
class MarketInquiryMenu : public WTSubMenu, public WTScreenSetters {
public:
    MarketInquiryMenu();

    void setSecuritiesCode(const std::string& code) override { securitiesCode = code; }
    void setSeatCode(const std::string& code) override { seatCode = code; }
    void setPromiseCode(const std::string& code) override { promiseCode = code; }
    void setType(const std::string& value) override { type = value; }
    void setType2(const std::string& value) override { type2 = value; }

    // The share-transfer form's list type for the quote: 5 or 6 from the kind code when the
    // quote has no operable type, else -1.
    int listType() const;
    // The quote's values as the registry last set them.
    const std::optional<std::string>& getSecuritiesCode() const { return securitiesCode; }
    const std::optional<std::string>& getSeatCode() const { return seatCode; }
    const std::optional<std::string>& getPromiseCode() const { return promiseCode; }
    const std::optional<std::string>& getType() const { return type; }
    const std::optional<std::string>& getType2() const { return type2; }

protected:
    void rowAction(const Row& row) override;

private:
    std::optional<std::string> securitiesCode, seatCode, promiseCode, type, type2;
};

// Screen 66, "澜屿理财".
class QJFundMenu : public WTSubMenu {
public:
    QJFundMenu();
};

// Screen 78, "历史查询".
class HistoryMenu : public WTSubMenu {
public:
    HistoryMenu();
};

// Screen 79, "委托设置".
class Other : public WTSubMenu {
public:
    Other();

protected:
    void rowAction(const Row& row) override;
};
