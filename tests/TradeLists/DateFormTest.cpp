/*
 * Drives the deal history's date form through the screen registry and simulated taps and wheel
 * turns, with the clock under the test's control. A tap on a row decides which end of the range
 * the picker edits; a turn either changes that day or is refused with an alert. The tests then
 * follow the range into the history query and check what the form shows when it is entered again,
 * also after midnight. The clock has to be set before the form opens, since the default range and
 * the latest day come from it.
 */
#include "tests/TradeLists/QueryScreenFixture.h"

#include "Foundation/Dates.h"
#include "Market/CustomClasses/TradeScreens.h"
#include "Trade/View/DateRangeForm.h"
#include "Trade/View/TradeHelper.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "UI/DatePicker.h"
#include "UI/PickerView.h"
#include "UI/TableView.h"
#include "Trade/View/WTcustomerLabelCell.h"

namespace {

// Moments are in seconds, so midnight of the next day less 1, as the tests below write it, is the
// last second of a day.
double shanghai(int year, int month, int day, int hour = 0, int minute = 0)
{
    return fnd::Dates::fromComponents({ year, month, day, hour, minute, 0, 0 });
}

// The deal history's date form (screen 7) at a moment of the Beijing day.
class DateForm : public QueryScreens {
protected:
    void SetUp() override
    {
        QueryScreens::SetUp();
        at(shanghai(2026, 3, 15, 12));
    }
    void TearDown() override
    {
        // The clock given in at() captures this fixture, while TradeHelper is a shared instance
        // that outlives it. Without the reset it would go on reading a destroyed object.
        TradeHelper::Instance().setNow({});
        QueryScreens::TearDown();
    }
    void at(double moment)
    {
        now = moment;
        // The function reads the member at each call, so the form sees the moment last given to
        // at().
        TradeHelper::Instance().setNow([this] { return now; });
    }
    DateRangeForm* openForm()
    {
        registry->switchCurView(wtscreens::kBargainForm);
        settle(0.01);
        return dynamic_cast<DateRangeForm*>(registry->view_array()[wtscreens::kBargainForm]);
    }
    DateRangeForm* form() { return dynamic_cast<DateRangeForm*>(registry->view_array()[wtscreens::kBargainForm]); }
    WTcustomerLabelCell* cell(int row)
    {
        return dynamic_cast<WTcustomerLabelCell*>(form()->tableView()->cellForRowAtIndexPath({ 0, row }));
    }
    std::vector<std::string> rows()
    {
        return { cell(0)->rightLabel()->text(), cell(1)->rightLabel()->text() };
    }
    void tapRow(int row)
    {
        host.tap(cell(row));
        settle(0.01);
    }
    // A user's turn of one wheel of the picker (0 year, 1 month, 2 day) by whole rows.
    void turn(int wheel, double rowsDown)
    {
        // rectForComponent answers in the wheels' own coordinates; the conversion to nullptr gives
        // the point in the coordinates the host scrolls at. Positive turns go to later values: one
        // row down on the day wheel takes the 13th to the 14th.
        ui::PickerView& wheels = form()->picker()->wheels();
        host.scrollWheel(wheels.convertRectTo(wheels.rectForComponent(wheel), nullptr).center(), rowsDown);
        settle(0.01);
    }
    std::string pickerDay() { return fnd::Dates::format(form()->picker()->date(), "yyyyMMdd"); }
    int selectedRow()
    {
        auto selected = form()->tableView()->indexPathForSelectedRow();
        return selected ? selected->row : -1;
    }
    void pressQuery()
    {
        host.tap(form()->queryButton());
        settle(0.01);
    }

    double now { 0 };
};

TEST_F(DateForm, OpensOnTheLastThirtyDaysWithTheBeginRowChosen)
{
    // Noon, and an hour after midnight in Beijing (still the day before in UTC).
    for (double moment : { shanghai(2026, 3, 15, 12), shanghai(2026, 3, 15, 1) }) {
        // At 01:00 on the 15th in Beijing it is 17:00 on the 14th in UTC, so a range worked out
        // from the UTC day would end a day early.
        at(moment);
        DateRangeForm* f = openForm();
        ASSERT_NE(nullptr, f);
        EXPECT_EQ("历史成交查询", f->title());
        // Thirty days back from 15 March: 15 days reach 28 February, as 2026 is no leap year, and
        // 15 more reach the 13th.
        EXPECT_EQ("20260213", f->getStart());
        EXPECT_EQ("20260315", f->getEnd());
        EXPECT_EQ((std::vector<std::string> { "2026年02月13日", "2026年03月15日" }), rows());
        EXPECT_EQ("起始日期", cell(0)->leftLabel()->text());
        EXPECT_EQ(0, selectedRow());
        EXPECT_EQ("20260213", pickerDay());
        EXPECT_EQ(shanghai(2026, 3, 16) - 1, f->picker()->maximumDate().value_or(0));
        EXPECT_EQ((gfx::Rect { 0, 140, 320, 216 }), f->picker()->frame());
        EXPECT_EQ((gfx::Rect { 0, 360, 320, 45 }), f->queryButton()->frame());
        leave();
    }
}

TEST_F(DateForm, TurnsThatWouldReverseTheRangeAreRefusedAndSnapBack)
{
    openForm();
    const struct {
        int row;      // the row chosen before the turn, -1 for none
        int wheel;    // 1 month, 2 day
        double turn;
        const char* begin;
        const char* end;
        bool refused;
        const char* picker; // where the picker stands afterwards
    } steps[] = {
        { -1, 2, 1, "20260214", "20260315", false, "20260214" },
        { 1, 2, -5, "20260214", "20260310", false, "20260310" },
        { 0, 1, 1, "20260214", "20260310", true, "20260214" },  // 20260314 is after the end
        { 1, 2, 4, "20260214", "20260314", false, "20260314" },
        { 0, 1, 1, "20260314", "20260314", false, "20260314" }, // the same day is a range
        { 1, 2, -1, "20260314", "20260314", true, "20260314" }, // the end before the begin
        { -1, 1, -1, "20260314", "20260314", true, "20260314" },
    };
    // The steps share one form, and each starts from the range the one before left, so they cannot
    // be reordered. In the third, February 14 plus a month is March 14, after the end on March 10:
    // the range stays and the picker returns to February 14. The fourth moves the end to March 14,
    // and the same turn is then accepted.
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << s.begin << "-" << s.end);
        // Without a tap the row chosen earlier stays in force: the begin row from opening in the
        // first step, the end row in the last one, even though the turn before it was refused.
        if (s.row >= 0) {
            tapRow(s.row);
            EXPECT_EQ(s.row, selectedRow());
        }
        turn(s.wheel, s.turn);
        EXPECT_EQ(s.begin, form()->getStart());
        EXPECT_EQ(s.end, form()->getEnd());
        EXPECT_EQ((std::vector<std::string> { TradeHelper::Instance().flagDate(s.begin), TradeHelper::Instance().flagDate(s.end) }),
                  rows());
        EXPECT_EQ(s.picker, pickerDay());
        auto alerts = host.alerts();
        ASSERT_EQ(s.refused ? 1u : 0u, alerts.size());
        if (s.refused) {
            EXPECT_EQ("", alerts[0].title);
            EXPECT_EQ("起始日期不能比结束日期晚！", alerts[0].message);
            EXPECT_EQ(std::vector<std::string> { "OK" }, alerts[0].buttons);
            // The alert has to be closed here, because the next step counts the alerts still
            // showing and expects none or exactly one.
            host.pressAlertButton("OK");
            settle(0.01);
        }
    }
}

TEST_F(DateForm, QueryOpensTheHistoryWithTheRangeAndComingBackResetsIt)
{
    openForm();
    tapRow(1);
    turn(2, -5);
    pressQuery();
    EXPECT_EQ("M 7 18", stack());
    // The range travels as 1022 and 1023, the end being March 15 less the five days turned above.
    EXPECT_EQ("1022=20260213|1023=20260310|1206=0|1277=10|1217=1|1036=|1026=|", pendingFields("1022"));
    leave();
    EXPECT_EQ("M 7", stack());
    // The end chosen before the query is gone: coming back restores the default thirty days and
    // the begin row.
    EXPECT_EQ("20260213", form()->getStart());
    EXPECT_EQ("20260315", form()->getEnd());
    EXPECT_EQ(0, selectedRow());

    // A reversed range met at the button (the picker never lets one through).
    form()->datearray = { "20260320", "20260310" };
    pressQuery();
    // The button checks the range by itself: the history is not opened, and its alert has a title
    // and wording different from the picker's.
    EXPECT_EQ("M 7", stack());
    ASSERT_EQ(1u, host.alerts().size());
    EXPECT_EQ("提示信息", host.alerts()[0].title);
    EXPECT_EQ("  起始日期，不能比结束日期晚。", host.alerts()[0].message);
}

TEST_F(DateForm, TheLatestDayFollowsTheCalendarAcrossMidnight)
{
    at(shanghai(2026, 3, 15, 23, 50));
    openForm();
    leave();
    // Only half an hour passes, but the Beijing day changes, so both the default end and the
    // picker's limit have to move on when the form is entered again.
    at(shanghai(2026, 3, 16, 0, 20));
    openForm();
    EXPECT_EQ("20260316", form()->getEnd());
    EXPECT_EQ(shanghai(2026, 3, 17) - 1, form()->picker()->maximumDate().value_or(0));
    tapRow(1);
    // One day back and one forward must land on the 16th again; a limit left at the 15th would
    // hold the wheel there.
    turn(2, -1);
    turn(2, 1);
    EXPECT_EQ("20260316", form()->getEnd());
    EXPECT_TRUE(host.alerts().empty());
}

} // namespace
