#pragma once

#include "Trade/View/TradeInputFilter.h"
#include "Trade/View/WTFormParts.h"
#include "Trade/View/WTViewBaseController.h"
#include "UI/ActionSheet.h"
#include "UI/AlertView.h"
#include "UI/Weak.h"

#include <string>
#include <vector>

namespace ui {
class Label;
class TextField;
}

// Trade screen 42, "同步自选列表": keeps the phone's watch list and the copy the market server
// holds for the saved mobile number in step, by merge (the server's list, then the local codes
// it lacks, stored back), upload or download (1902, steps 1 to 3).
class SynchCodes : public WTViewBaseController, public ui::ActionSheetDelegate, public ui::AlertViewDelegate {
public:
    static constexpr const char* kTitle = "同步自选列表";
    static constexpr const char* kDone = "  同步成功。";
    static constexpr const char* kFailed = "  同步失败，请重试。";
    static constexpr int kWays = 3;

    SynchCodes();
    ~SynchCodes() override;

    // "选择": the ways on a picker sheet.
    void done();
    // "同步": the confirmation of the chosen way.
    void item0pressed();
    // Step k (1 merge, 2 upload, 3 download) with the chosen way's request type; the second
    // step of a merge always stores (type 1).
    void sendrequest(int step);
    void sendrequestUpdate(int step);
    void responseCrmSelfStock(void*) override;

    void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override;

    int getSelectRow() const { return m_ways.selectrow; }
    ui::TextField* wayField() const { return tx0; }
    ui::Label* explanation() const { return ts1; }
    // The explanation of a way, "" for none.
    static std::string explanationOf(int row);

protected:
    void loadView() override;

private:
    void send(int step, int type);

    TradeInputFilter m_filter { TradeInputFilter::kAlphanumeric };
    ui::TextField* tx0 { nullptr };
    ui::Label* ts1 { nullptr };
    ui::Weak<ui::AlertView> message;
    wt::ChoicePicker m_ways;
    // The codes of the last request.
    std::vector<std::string> bcode;
};
