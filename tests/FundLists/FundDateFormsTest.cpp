/*
 * Tests the two date range forms that lead to the fund deal list and the fund order list, running
 * the same steps on both through one table. A clock set by the test decides the default range and
 * the latest day the picker allows. From there the tests turn the picker's wheels, press the query
 * button and compare the dates on the form with those in the list request. The clock must be set
 * before a form is opened, because the defaults are worked out from it, and each pass leaves its
 * screens before the next begins.
 */
#include "Market/CustomClasses/TradeScreens.h"
#include "tests/FundLists/FundListsFixture.h"

#include "Trade/View/WTcustomerLabelCell.h"
#include "UI/DatePicker.h"
#include "UI/Label.h"
#include "UI/PickerView.h"
#include "UI/TableView.h"
#include "tests/TradeLists/ShownAlert.h"

namespace fund_lists_test {
namespace {

// Months count from 1, and the result is in seconds, so subtracting 1 from a midnight gives the
// last second of the day before.
double shanghai(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return fnd::Dates::fromComponents({ year, month, day, hour, minute, second, 0 });
}

// The fund deal and fund order date forms on a manual clock around Beijing midnight.
class FundDateForms : public FundLists {
protected:
    struct Form {
        int screen, list;
        const char* title;
    };
    static constexpr Form kForms[] = { { wtscreens::kFundBargainForm, wtscreens::kFundBargainTable, "历史成交" },
                                       { wtscreens::kFundEntrustForm, wtscreens::kFundEntrustTable, "委托查询" } };

    void at(double moment)
    {
        now = moment;
        // The lambda reads the member at each call instead of holding a copy, so the helper sees
        // whatever moment was set last.
        TradeHelper::Instance().setNow([this] { return now; });
    }
    DateRangeForm* openForm(const Form& f)
    {
        registry->switchCurView(f.screen);
        settle(0.01);
        return form(f);
    }
    // Views are indexed by screen number. The cast gives null if that slot holds no date range
    // form, which the first test asserts against before using it.
    DateRangeForm* form(const Form& f) { return dynamic_cast<DateRangeForm*>(registry->view_array()[size_t(f.screen)]); }
    std::vector<std::string> rows(const Form& f)
    {
        std::vector<std::string> texts;
        // Row 0 is the begin date and row 1 the end date; tapping a row also decides which of them
        // the picker changes.
        for (int row = 0; row < 2; ++row)
            texts.push_back(
                dynamic_cast<WTcustomerLabelCell*>(form(f)->tableView()->cellForRowAtIndexPath({ 0, row }))->rightLabel()->text());
        return texts;
    }
    void tapRow(const Form& f, int row)
    {
        host.tap(form(f)->tableView()->cellForRowAtIndexPath({ 0, row }));
        settle(0.01);
    }
    // A user's turn of one wheel (1 month, 2 day) by whole rows.
    void turn(const Form& f, int wheel, double rowsDown)
    {
        ui::PickerView& wheels = form(f)->picker()->wheels();
        // The wheel's rectangle is converted out of the picker's own coordinates first, because
        // the host scrolls at a point on the screen.
        host.scrollWheel(wheels.convertRectTo(wheels.rectForComponent(wheel), nullptr).center(), rowsDown);
        settle(0.01);
    }
    void turnDay(const Form& f, double rowsDown) { turn(f, 2, rowsDown); }
    void turnMonth(const Form& f, double rowsDown) { turn(f, 1, rowsDown); }
    std::string pickerDay(const Form& f) { return fnd::Dates::format(form(f)->picker()->date(), "yyyyMMdd"); }

    double now { 0 };
};

TEST_F(FundDateForms, TheLastThirtyDaysOnEitherSideOfBeijingMidnight)
{
    // The begin is the end less 30 days: from 14 March, 14 days lead back to 28 February and 16
    // more to the 12th. The two moments are 90 seconds apart, yet both dates and the picker's
    // limit move on by one day.
    const struct {
        const char* name;
        double moment;
        const char* begin;
        const char* end;
        std::vector<std::string> shown;
        double latest;
    } moments[] = {
        { "a minute before", shanghai(2026, 3, 14, 23, 59), "20260212", "20260314", { "2026年02月12日", "2026年03月14日" },
          shanghai(2026, 3, 15) - 1 },
        { "half a minute after", shanghai(2026, 3, 15, 0, 0, 30), "20260213", "20260315",
          { "2026年02月13日", "2026年03月15日" }, shanghai(2026, 3, 16) - 1 },
    };
    for (const Form& f : kForms) {
        for (const auto& m : moments) {
            SCOPED_TRACE(std::string(f.title) + ", " + m.name);
            at(m.moment);
            DateRangeForm* shown = openForm(f);
            ASSERT_NE(nullptr, shown);
            EXPECT_EQ(f.title, shown->title());
            EXPECT_EQ(m.shown, rows(f));
            EXPECT_EQ(m.begin, pickerDay(f));
            // A picker without a limit yields 0 here and fails the comparison instead of throwing.
            EXPECT_EQ(m.latest, shown->picker()->maximumDate().value_or(0));
            host.tap(shown->queryButton());
            settle(0.01);
            EXPECT_EQ("M " + std::to_string(f.screen) + " " + std::to_string(f.list), stack());
            EXPECT_EQ(std::string("1022=") + m.begin + "|1023=" + m.end + "|1206=0|1277=10|", pendingFields("1022"));
            // One step leaves the list and the other the form, so the next moment opens the form
            // afresh and gets new defaults.
            leave();
            leave();
        }
    }
}

TEST_F(FundDateForms, PickerRefusalsAndTheRangeBackToDefaultsOnTheNextShowing)
{
    at(shanghai(2026, 3, 15, 12));
    for (const Form& f : kForms) {
        SCOPED_TRACE(f.title);
        DateRangeForm* shown = openForm(f);
        // The end a day earlier, the begin a month later, then a turn past the end: refused, the
        // picker back where it stood; the same day as the end is a range.
        tapRow(f, 1);
        // The end goes from the default 15 March to the 14th, which leaves room to turn the begin
        // past it without reaching the picker's latest day.
        turnDay(f, -1);
        EXPECT_EQ("20260314", shown->getEnd());
        tapRow(f, 0);
        // One month on from the default begin of 13 February is 13 March, still a day before the
        // end.
        turnMonth(f, 1);
        EXPECT_EQ("20260313", shown->getStart());
        // Two days on would be 15 March, after the end of the 14th, so both the picker and the
        // stored begin must return to the 13th.
        turnDay(f, 2);
        EXPECT_EQ(" / 起始日期不能比结束日期晚！", shownAlert(host));
        host.pressAlertButton("OK");
        EXPECT_EQ("20260313", pickerDay(f));
        EXPECT_EQ("20260313", shown->getStart());
        turnDay(f, 1);
        EXPECT_EQ("20260314", shown->getStart());
        tapRow(f, 1);
        // The same rule seen from the other side: an end of 13 March would fall before the begin
        // of the 14th, so the end stays where it was.
        turnDay(f, -1);
        EXPECT_EQ(" / 起始日期不能比结束日期晚！", shownAlert(host));
        host.pressAlertButton("OK");
        EXPECT_EQ("20260314", pickerDay(f));
        EXPECT_EQ("20260314", shown->getEnd());

        // The list reads exactly the range chosen; coming back, the form starts again.
        host.tap(shown->queryButton());
        settle(0.01);
        EXPECT_EQ("1022=20260314|1023=20260314|1206=0|1277=10|", pendingFields("1022"));
        leave();
        EXPECT_EQ((std::vector<std::string> { "2026年02月13日", "2026年03月15日" }), rows(f));

        // A range turned round behind the form's back is refused at "查看".
        shown->datearray = { "20260315", "20260301" };
        host.tap(shown->queryButton());
        settle(0.01);
        EXPECT_EQ("提示信息 /   起始日期，不能比结束日期晚。", shownAlert(host));
        host.pressAlertButton("返回");
        // The list was not opened, so the form is still on top and a single step back is enough.
        EXPECT_EQ("M " + std::to_string(f.screen), stack());
        leave();
    }
}

} // namespace
} // namespace fund_lists_test
