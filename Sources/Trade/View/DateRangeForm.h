#pragma once

#include "Market/CustomClasses/TradeScreens.h"
#include "Trade/View/WTTableViewBaseController.h"
#include "UI/Weak.h"

#include <string>
#include <vector>

namespace ui {
class Button;
class Control;
class DatePicker;
}

// The template of the date-range forms: the rows "起始日期" and "结束日期", one date picker for the
// row chosen, and "查看", which opens the member's result screen. The form sends nothing: its
// result screen reads the dates back (getStart, getEnd) for each request it makes. Every showing
// starts again on the last 30 days.
class DateRangeForm : public WTTableViewBaseController {
public:
    static constexpr double kRowHeight = 60;
    static constexpr const char* kRefusedOnPicker = "起始日期不能比结束日期晚！";
    static constexpr const char* kRefusedOnQuery = "  起始日期，不能比结束日期晚。";

    // What a member changes: its title and the screen "查看" opens.
    struct Member {
        const char* title;
        int target;
    };
    explicit DateRangeForm(Member member);

    // 8-digit dates, "yyyyMMdd".
    const std::string& getStart() const { return strbegin; }
    const std::string& getEnd() const { return strend; }

    // The dates a result screen sends, read from its form at that screen id as it stands now
    // (empty when there is no such form); each request reads them afresh.
    struct Range {
        std::string begin;
        std::string end;
    };
    static Range rangeOf(int formScreen);

    void viewWillAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) override;
    int numberOfRowsInSection(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    void changedDate();
    void iconAction(ui::Control& sender);

    ui::DatePicker* picker() const { return pickerView.get(); }
    ui::Button* queryButton() const { return enterBtn.get(); }

    std::vector<std::string> array;
    std::vector<std::string> datearray;
    std::vector<std::string> flagdatearray;
    std::string strbegin;
    std::string strend;
    int nRowIndex { 0 };

protected:
    void loadView() override;

private:
    void store(const std::string& begin, const std::string& end);
    void showOnPicker(const std::string& date);
    void reload();

    Member m_member;
    ui::Weak<ui::DatePicker> pickerView;
    ui::Weak<ui::Button> enterBtn;
    bool isBegin { false };
    bool isEnd { false };
    bool isFirst { false };
    double cellwidth { 0 };
};

// Trade screen 7, "历史成交查询": the range of the deal history (18).
class BargainForm final : public DateRangeForm {
public:
    BargainForm() : DateRangeForm({ "历史成交查询", wtscreens::kBargainTableH }) {}
};

// Trade screen 23, "新股配号查询": the range of the new-share allotments (24).
class LuckyForm final : public DateRangeForm {
public:
    LuckyForm() : DateRangeForm({ "新股配号查询", wtscreens::kLuckyTable }) {}
};

// Trade screen 49, "资金流水查询": the range of the funds-flow statement (50).
class CheckingForm final : public DateRangeForm {
public:
    CheckingForm() : DateRangeForm({ "资金流水查询", wtscreens::kCheckingTable }) {}
};

// Trade screen 53, "历史委托查询": the range of the order history (54).
class HistoryBargainForm final : public DateRangeForm {
public:
    HistoryBargainForm() : DateRangeForm({ "历史委托查询", wtscreens::kHistoryBargainTableH }) {}
};

// Trade screen 9, "历史成交": the range of the fund deals (31).
class FundBargainForm final : public DateRangeForm {
public:
    FundBargainForm() : DateRangeForm({ "历史成交", wtscreens::kFundBargainTable }) {}
};

// Trade screen 48, "委托查询": the range of the fund orders (30).
class FundEntrustForm final : public DateRangeForm {
public:
    FundEntrustForm() : DateRangeForm({ "委托查询", wtscreens::kFundEntrustTable }) {}
};

// Trade screen 75, "历史调拨流水": the range of the fund-account movements (76).
class FundsForm final : public DateRangeForm {
public:
    FundsForm() : DateRangeForm({ "历史调拨流水", wtscreens::kHistoryFundsInquiry }) {}
};
