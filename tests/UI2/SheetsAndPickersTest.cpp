/*
 * Drives action sheets, pickers, date pickers and interface turns through a headless host, which
 * plays taps, drags, wheel turns and rotations and moves time on with step(). Small structs stand
 * in as delegates, data sources or screens and log what they are told, and the tests compare those
 * logs with the expected order. A theme runs through the picker tests: a choice set from code
 * changes the state silently, while a turn by the user also reports. Views are handed over by
 * unique_ptr and then reached through raw pointers, whereas the logging structs stay owned by the
 * test.
 */
#include "Core/NotificationCenter.h"
#include "Foundation/Dates.h"
#include "Hosts/HeadlessHost.h"
#include "UI/ActionSheet.h"
#include "UI/AlertView.h"
#include "UI/Application.h"
#include "UI/Button.h"
#include "UI/DatePicker.h"
#include "UI/NavigationController.h"
#include "UI/PickerView.h"
#include "UI/Screen.h"
#include "UI/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ui;

namespace {

// A trade form's account choice: a one-wheel picker on a sheet with the one button "确定".
struct AccountForm : ActionSheetDelegate, PickerViewDataSource, PickerViewDelegate {
    std::vector<std::string> accounts { "A123456789", "A987654321", "C555000111" };
    // Holds the last row the user turned to; selectRow() from code leaves it alone because it does
    // not reach didSelectRow.
    int selectrow = 0;
    // The picker and the sheet write to this one log, so a test can check their order against each
    // other.
    std::vector<std::string> calls;

    int numberOfComponentsInPickerView(PickerView&) override { return 1; }
    int numberOfRowsInComponent(PickerView&, int) override { return int(accounts.size()); }
    std::string titleForRow(PickerView&, int row, int) override { return accounts[size_t(row)]; }
    void didSelectRow(PickerView&, int row, int) override
    {
        selectrow = row;
        calls.push_back("row " + std::to_string(row));
    }
    void clickedButtonAtIndex(ActionSheet&, int index) override { calls.push_back("clicked " + std::to_string(index)); }
    void didDismissWithButtonIndex(ActionSheet&, int index) override { calls.push_back("dismissed " + std::to_string(index)); }

    // Fills a sheet with a picker and shows it. The result and *picker are non-owning: the window
    // side owns the sheet and the sheet owns the picker, so neither pointer may be used once the
    // sheet is gone. The form itself is passed as a raw pointer to both.
    ActionSheet* open(PickerView** picker = nullptr)
    {
        auto sheet = std::make_unique<ActionSheet>(std::string(12, '\n'), this, "确定");
        auto wheel = std::make_unique<PickerView>();
        wheel->setDataSource(this);
        wheel->setDelegate(this);
        // The raw pointer has to be taken from addSubview, since wheel is empty after the move.
        PickerView* raw = sheet->addSubview(std::move(wheel));
        if (picker)
            *picker = raw;
        // Needs a key window, so a HeadlessHost has to exist before open() is called.
        return ActionSheet::showInView(std::move(sheet), Window::keyWindow());
    }
};

// Converting to nullptr gives window coordinates, which is what the host's gestures take.
Point centerOf(View* view)
{
    return view->convertPointTo(view->bounds().center(), nullptr);
}

} // namespace

TEST(ActionSheet, HoldsAPickerAboveItsButtonAndReportsTheChoice)
{
    HeadlessHost host;
    int behind = 0;
    auto* under = host.window().addSubview(std::make_unique<Button>(ButtonType::RoundedRect));
    under->setFrame({ 0, 30, 320, 40 });
    under->addTarget(&behind, [&](Control&) { ++behind; }, ControlEventTouchUpInside);

    AccountForm form;
    PickerView* picker = nullptr;
    ActionSheet* sheet = form.open(&picker);
    ASSERT_TRUE(sheet && picker);
    host.step();
    EXPECT_EQ(ActionSheet::shownSheets(), std::vector<ActionSheet*> { sheet });
    EXPECT_EQ(sheet->numberOfButtons(), 1);
    // The constructor's one button title fills the cancel place, so the confirming button is also
    // the cancel button, at index 0.
    EXPECT_EQ(sheet->cancelButtonIndex(), 0);
    EXPECT_EQ(sheet->frame().width(), 320);
    EXPECT_EQ(sheet->frame().maxY(), 480);  // risen from the bottom edge
    EXPECT_EQ(picker->frame(), (Rect { 0, 0, 320, 216 }));
    // The twelve line breaks leave the picker's room: the button lies below it.
    EXPECT_GE(sheet->buttonAtIndex(0)->frame().minY(), 216);

    picker->selectRow(1, 0, false);  // code: silent
    EXPECT_TRUE(form.calls.empty());
    const Point wheel = centerOf(picker);
    // Row 1 lies under the band after selectRow, and dragging up by one row height brings up the
    // next: 1 + 1 = 2, the last of the three accounts.
    host.drag(wheel, { wheel.x, wheel.y - PickerView::kRowHeight });  // up one row
    EXPECT_EQ(picker->selectedRowInComponent(0), 2);
    host.tap(under);  // modal: nothing behind takes touches
    EXPECT_EQ(behind, 0);

    EXPECT_TRUE(host.pressActionSheetButton("确定"));
    // "row 2" comes from the drag alone, as selectRow(1) left no entry. The button then reports
    // the click before the dismissal, so a handler for the click runs first.
    EXPECT_EQ(form.calls, (std::vector<std::string> { "row 2", "clicked 0", "dismissed 0" }));
    EXPECT_EQ(form.selectrow, 2);
    EXPECT_TRUE(ActionSheet::shownSheets().empty());
    // The same tap that was swallowed while the sheet was up now reaches the button, taking the
    // count from 0 to 1.
    host.tap(under);
    EXPECT_EQ(behind, 1);

    // Closed from code: no button handler, but the dismissal.
    form.calls.clear();
    // The first sheet is closed, so its pointer is replaced and not used again.
    sheet = form.open();
    host.step();
    sheet->dismissWithClickedButtonIndex(0, true);
    EXPECT_EQ(form.calls, (std::vector<std::string> { "dismissed 0" }));
    EXPECT_TRUE(ActionSheet::shownSheets().empty());
}

TEST(ActionSheet, ButtonIndicesOutlivedDelegateAndStackingWithAlerts)
{
    HeadlessHost host;
    auto form = std::make_unique<AccountForm>();
    // Indices follow the order of the arguments, not the place on screen: cancel 0, destructive 1,
    // the others 2 and 3. A button added later takes the next free index, 4.
    auto made = std::make_unique<ActionSheet>("操作", form.get(), "取消", "删除", std::vector<std::string> { "买入", "卖出" });
    EXPECT_EQ(made->cancelButtonIndex(), 0);
    EXPECT_EQ(made->destructiveButtonIndex(), 1);
    EXPECT_EQ(made->firstOtherButtonIndex(), 2);
    EXPECT_EQ(made->buttonTitleAtIndex(3), "卖出");
    EXPECT_EQ(made->addButtonWithTitle("撤单"), 4);
    // No button has index -1, so this value means that no click has arrived.
    int clicked = -1;
    // The handler belongs to the sheet and captures only a local, so it still works after the
    // delegate is destroyed.
    made->onClick = [&](ActionSheet&, int index) { clicked = index; };
    // The move leaves made empty; from here on the sheet is reached through the returned pointer.
    ActionSheet* sheet = ActionSheet::showInView(std::move(made), &host.window());
    host.step();
    // Shown top to bottom: destructive, the others, the cancel button last.
    EXPECT_LT(sheet->buttonAtIndex(1)->frame().minY(), sheet->buttonAtIndex(2)->frame().minY());
    // Index 4 was added last and still lies above index 0, so the order on screen is 1, 2, 3, 4,
    // 0.
    EXPECT_LT(sheet->buttonAtIndex(4)->frame().minY(), sheet->buttonAtIndex(0)->frame().minY());
    form.reset();  // the creator goes; the shown sheet stays and calls nobody gone

    // An alert over the sheet takes the touches; when it closes the sheet is back.
    AlertView::show(std::make_unique<AlertView>("提示信息", "委托提交中", nullptr, "返回"));
    host.step();
    EXPECT_TRUE(sheet->isHidden());
    // The tap goes to where button 3 lies, but the alert keeps it from the hidden sheet and
    // clicked stays -1.
    host.tap(sheet->buttonAtIndex(3));
    EXPECT_EQ(clicked, -1);
    EXPECT_TRUE(host.pressAlertButton("返回"));
    EXPECT_FALSE(sheet->isHidden());
    host.tap(host.findViewWithText("卖出"));
    // The click arrives through onClick although the delegate is gone, and it carries the button's
    // index, not its position.
    EXPECT_EQ(clicked, 3);
    EXPECT_TRUE(ActionSheet::shownSheets().empty());
}

TEST(ActionSheet, LiesAlongTheBottomOfATurnedInterface)
{
    HeadlessHost host;
    // Accepts each orientation, so the turn to landscape is granted.
    struct Turnable : ViewController {
        bool shouldAutorotateToInterfaceOrientation(int) override { return true; }
    } screen;
    NavigationController navigation(&screen);
    host.window().setRootViewController(&navigation);
    host.step();
    host.rotate(InterfaceOrientationLandscapeRight);
    ActionSheet* sheet = ActionSheet::showInView(std::make_unique<ActionSheet>("", nullptr, "确定"), navigation.view());
    host.step();
    // The sheet is measured in the navigation view's coordinates, where "bottom" means the bottom
    // of the turned interface. The small tolerances below absorb rounding in the conversion.
    const Rect inInterface = sheet->convertRectTo(sheet->bounds(), navigation.view());
    const double h = sheet->bounds().height();
    EXPECT_NEAR(inInterface.x(), 0, 0.01);
    EXPECT_NEAR(inInterface.width(), 480, 0.01);
    // The turned screen is 320 points high and the status bar takes 20, which leaves 300.
    EXPECT_NEAR(inInterface.maxY(), 300, 0.01);
    EXPECT_NEAR(inInterface.height(), h, 0.01);
    EXPECT_TRUE(host.pressActionSheetButton("确定"));
    // Locals are destroyed in reverse order, so navigation and screen go before host; the window
    // lets go of them first.
    host.window().setRootViewController(nullptr);
}

namespace {

struct Wheels : PickerViewDataSource, PickerViewDelegate {
    // One entry for each wheel, giving its number of rows. The second starts empty, and tests
    // change the counts and then reload.
    std::vector<int> rows { 10, 0 };
    // Pairs are (component, row), the reverse of the order in which didSelectRow receives them.
    std::vector<std::pair<int, int>> picked;
    int numberOfComponentsInPickerView(PickerView&) override { return int(rows.size()); }
    int numberOfRowsInComponent(PickerView&, int c) override { return rows[size_t(c)]; }
    std::string titleForRow(PickerView&, int row, int c) override { return std::to_string(c) + ":" + std::to_string(row); }
    void didSelectRow(PickerView&, int row, int c) override { picked.push_back({ c, row }); }
};

} // namespace

TEST(PickerView, OnlyTheUserTurnsReportAndEmptyWheelsAreHarmless)
{
    HeadlessHost host;
    Wheels data;
    auto* picker = host.window().addSubview(std::make_unique<PickerView>(Rect { 0, 264, 320, 216 }));
    picker->setDataSource(&data);
    picker->setDelegate(&data);
    host.step();
    EXPECT_EQ(picker->numberOfComponents(), 2);
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    EXPECT_EQ(picker->selectedRowInComponent(1), -1);  // no rows
    // The selection is read further down without a step in between: an animated change counts at
    // once as the new selection.
    picker->selectRow(4, 0, true);
    // The wheel has no row 3, nor any other, so the request is dropped.
    picker->selectRow(3, 1, false);
    EXPECT_TRUE(data.picked.empty());
    EXPECT_EQ(picker->selectedRowInComponent(0), 4);

    const Rect first = picker->convertRectTo(picker->rectForComponent(0), nullptr);
    const Point band = first.center();
    host.drag(band, { band.x, band.y - 2 * PickerView::kRowHeight });  // two rows on
    host.tap({ band.x, band.y + PickerView::kRowHeight });  // the row under the band
    EXPECT_TRUE(host.scrollWheel(band, 3));
    EXPECT_TRUE(host.scrollWheel(band, -100));  // stops at the first row
    host.tap(band);  // the row already chosen: nothing new
    // From row 4, the drag of two rows gives 6 and the tap one row below the band gives 7. Turning
    // by 3 would reach 10 but stops at 9, the last of ten rows, and turning by -100 stops at 0.
    // The final tap adds no entry, which leaves four.
    EXPECT_EQ(data.picked, (std::vector<std::pair<int, int>> { { 0, 6 }, { 0, 7 }, { 0, 9 }, { 0, 0 } }));

    // Turning the empty wheel does nothing; filling it and reloading gives it rows.
    const Point second = picker->convertRectTo(picker->rectForComponent(1), nullptr).center();
    host.drag(second, { second.x, second.y - 100 });
    EXPECT_EQ(data.picked.size(), 4u);
    data.rows[1] = 5;
    // The picker learns of the new count through the reload. The selection goes from -1 to row 0,
    // and no pick is reported.
    picker->reloadComponent(1);
    EXPECT_EQ(picker->numberOfRowsInComponent(1), 5);
    EXPECT_EQ(picker->selectedRowInComponent(1), 0);
    data.rows[0] = 0;
    picker->reloadAllComponents();
    // A wheel that loses its rows falls back to -1, the same value as one that never had any.
    EXPECT_EQ(picker->selectedRowInComponent(0), -1);
    host.drag(band, { band.x, band.y - 100 });
    EXPECT_EQ(data.picked.size(), 4u);
}

namespace {

// Gives the moment for a wall-clock time as a double; without hour and minute it is midnight. The
// tests compare it exactly with date(), so the picker must not lose or round any part of the time.
double shanghai(int y, int m, int d, int hour = 0, int minute = 0)
{
    return fnd::Dates::fromComponents({ y, m, d, hour, minute, 0, 1 });
}

} // namespace

TEST(DatePicker, ShowsTheDayInShanghaiAndReportsOnlyUserTurns)
{
    HeadlessHost host;
    auto* picker = host.window().addSubview(std::make_unique<DatePicker>());
    picker->setFrame({ 0, 200, 320, 216 });
    picker->setDatePickerMode(DatePickerMode::Date);
    EXPECT_EQ(picker->timeZone(), "Asia/Shanghai");
    std::vector<double> changes;
    // The cast holds because this handler is added to a DatePicker and to nothing else.
    picker->addTarget(&changes, [&](Control& c) { changes.push_back(static_cast<DatePicker&>(c).date()); },
                      ControlEventValueChanged);

    // 2026-03-31 01:30 in Shanghai is still the 30th in UTC.
    const double late = shanghai(2026, 3, 31, 1, 30);
    picker->setDate(late);
    picker->setMaximumDate(shanghai(2026, 12, 12, 9, 0));
    EXPECT_TRUE(changes.empty());
    host.step();
    EXPECT_EQ(picker->date(), late);
    EXPECT_EQ(picker->shownTitles(), (std::vector<std::string> { "2026年", "3月", "31日" }));

    PickerView& wheels = picker->wheels();
    // The centre is worked out anew on each call, so it follows the wheels if their layout
    // changes. In Date mode the components are 0 year, 1 month and 2 day.
    auto wheel = [&](int component) { return wheels.convertRectTo(wheels.rectForComponent(component), nullptr).center(); };
    // One month back: February has no 31st, so the day becomes its last; the time stays.
    host.scrollWheel(wheel(1), -1);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes.back(), shanghai(2026, 2, 28, 1, 30));
    EXPECT_EQ(picker->shownTitles(), (std::vector<std::string> { "2026年", "2月", "28日" }));
    // The day wheel is rebuilt for the month shown, so it shrinks from March's 31 rows to 28.
    EXPECT_EQ(wheels.numberOfRowsInComponent(2), 28);

    // Past the latest day the wheels roll back to it.
    host.drag(wheel(1), { wheel(1).x, wheel(1).y - 11 * PickerView::kRowHeight }, 0.5, 12);
    // The drag reaches December with the day still 28, which is after the maximum of 12 December
    // 09:00. The date becomes that maximum, its time included, so 01:30 turns into 09:00. The
    // whole drag adds one report.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes.back(), shanghai(2026, 12, 12, 9, 0));
    EXPECT_EQ(picker->shownTitles(), (std::vector<std::string> { "2026年", "12月", "12日" }));
    host.scrollWheel(wheel(0), 1);  // no later year: no change
    EXPECT_EQ(changes.size(), 2u);

    picker->setDate(shanghai(2025, 1, 1));
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_EQ(picker->shownTitles(), (std::vector<std::string> { "2025年", "1月", "1日" }));
    picker->setDate(shanghai(2030, 1, 1));  // clamped to the latest day, silently
    EXPECT_EQ(picker->date(), shanghai(2026, 12, 12, 9, 0));

    // An unknown zone name is refused through the return value and does not throw.
    EXPECT_FALSE(picker->setTimeZone("Mars/Olympus"));
    EXPECT_TRUE(picker->setTimeZone("UTC"));
    // 09:00 in Shanghai is 01:00 UTC on the same day, so the titles stay as they were.
    EXPECT_EQ(picker->shownTitles(), (std::vector<std::string> { "2026年", "12月", "12日" }));
    picker->setDate(late);
    // 01:30 on the 31st in Shanghai is 17:30 UTC on the 30th: the moment is the same and only the
    // day shown differs.
    EXPECT_EQ(picker->shownTitles(), (std::vector<std::string> { "2026年", "3月", "30日" }));
    EXPECT_EQ(changes.size(), 2u);
}

namespace {

// Pushes another screen from inside its own turn callback. nav has to be set whenever landscape
// is, and a null landscape switches the push off.
struct Chart : ViewController {
    std::vector<std::string> calls;
    NavigationController* nav = nullptr;
    ViewController* landscape = nullptr;
    bool shouldAutorotateToInterfaceOrientation(int o) override { return o == InterfaceOrientationPortrait || o == InterfaceOrientationLandscapeRight; }
    void willRotateToInterfaceOrientation(int o, double) override
    {
        calls.push_back("will " + std::to_string(o));
        if (o == InterfaceOrientationLandscapeRight && landscape)
            nav->pushViewController(landscape, false);
    }
    void didRotateFromInterfaceOrientation(int from) override { calls.push_back("did from " + std::to_string(from)); }
};

// Pops itself from inside its own turn callback, so something other than the navigation controller
// must keep it alive until that callback returns.
struct Landscape : ViewController {
    std::vector<std::string> calls;
    NavigationController* nav = nullptr;
    bool shouldAutorotateToInterfaceOrientation(int) override { return true; }
    void willRotateToInterfaceOrientation(int o, double) override
    {
        calls.push_back("will " + std::to_string(o));
        if (o == InterfaceOrientationPortrait)
            nav->popViewControllerAnimated(false);
    }
};

} // namespace

TEST(Orientation, TurnsAskTheTopScreenWhichMayPushOrPopInside)
{
    HeadlessHost host;
    Chart chart;
    // On the heap, so that the test can destroy it halfway through, after it has popped itself.
    auto wide = std::make_unique<Landscape>();
    NavigationController navigation(&chart);
    chart.nav = wide->nav = &navigation;
    chart.landscape = wide.get();
    host.window().setRootViewController(&navigation);
    host.step();

    auto& center = base::NotificationCenter::defaultCenter();
    int notes = 0;
    // The address of notes serves as the observer's key, and the same key removes it at the end.
    center.addObserver(&notes, kDeviceOrientationDidChangeNotification, [&](const base::Notification&) { ++notes; });
    Application& app = Application::Instance();

    host.rotate(InterfaceOrientationLandscapeLeft);  // refused; not generating notifications either
    EXPECT_EQ(notes, 0);
    EXPECT_TRUE(chart.calls.empty());
    EXPECT_EQ(Screen::bounds().size, (Size { 320, 480 }));

    app.beginGeneratingDeviceOrientationNotifications();
    host.rotate(InterfaceOrientationLandscapeRight);
    EXPECT_EQ(notes, 1);
    // The chart is told of both ends of the turn, although by the end the screen it pushed is on
    // top. The pushed screen gets no "will 3", as its own log shows later.
    EXPECT_EQ(chart.calls, (std::vector<std::string> { "will 3", "did from 1" }));
    EXPECT_EQ(navigation.topViewController(), wide.get());
    EXPECT_EQ(app.statusBarOrientation(), InterfaceOrientationLandscapeRight);
    EXPECT_EQ(Screen::bounds().size, (Size { 480, 320 }));
    // The 20-point status bar lies along the new top edge: 320 - 20 = 300.
    EXPECT_EQ(Screen::applicationFrame(), (Rect { 0, 20, 480, 300 }));
    host.step();
    EXPECT_EQ(navigation.view()->bounds().size, (Size { 480, 300 }));
    EXPECT_EQ(wide->view()->window(), &host.window());

    // Back upright: the landscape screen pops itself and may then go away.
    app.beginGeneratingDeviceOrientationNotifications();
    // Begin and end calls are counted: two begins and one end leave one open, so the next turn
    // still posts a note.
    app.endGeneratingDeviceOrientationNotifications();
    host.rotate(InterfaceOrientationPortrait);
    EXPECT_EQ(notes, 2);
    EXPECT_EQ(wide->calls, (std::vector<std::string> { "will 1" }));
    EXPECT_EQ(navigation.topViewController(), &chart);
    wide.reset();
    // Without this the last turn to landscape would push a screen that has been destroyed.
    chart.landscape = nullptr;
    host.step();
    EXPECT_EQ(Screen::bounds().size, (Size { 320, 480 }));
    EXPECT_EQ(navigation.view()->bounds().size, (Size { 320, 460 }));

    app.endGeneratingDeviceOrientationNotifications();
    host.rotate(InterfaceOrientationLandscapeRight);
    // The second end balanced the count. The interface still turns, but no note is posted.
    EXPECT_EQ(notes, 2);  // stopped
    EXPECT_EQ(app.statusBarOrientation(), InterfaceOrientationLandscapeRight);
    // The default center outlives this test and the handler refers to the local notes, so it must
    // be removed here.
    center.removeObserver(&notes);
    host.window().setRootViewController(nullptr);
}

TEST(DatePicker, TimeWheelsAndTheEarliestDay)
{
    HeadlessHost host;
    auto* picker = host.window().addSubview(std::make_unique<DatePicker>());
    picker->setFrame({ 0, 200, 320, 216 });
    picker->setMinimumDate(shanghai(2026, 1, 5, 9, 30));
    picker->setDate(shanghai(2026, 1, 6, 8, 15));
    EXPECT_EQ(picker->datePickerMode(), DatePickerMode::DateAndTime);
    // Five wheels in this mode: year, month, day, hour and minute are components 0 to 4, with hour
    // and minute padded to two digits.
    EXPECT_EQ(picker->shownTitles(), (std::vector<std::string> { "2026年", "1月", "6日", "08", "15" }));
    int changes = 0;
    picker->addTarget(&changes, [&](Control&) { ++changes; }, ControlEventValueChanged);
    host.step();
    PickerView& wheels = picker->wheels();
    auto wheel = [&](int component) { return wheels.convertRectTo(wheels.rectForComponent(component), nullptr).center(); };
    host.scrollWheel(wheel(2), -3);  // three days back: before the earliest moment
    EXPECT_EQ(changes, 1);
    // Three days back gives 3 January 08:15, which is before the minimum, so the date becomes the
    // minimum with its time of 09:30. The next turn counts from there.
    EXPECT_EQ(picker->date(), shanghai(2026, 1, 5, 9, 30));
    host.scrollWheel(wheel(3), 2);  // two hours on
    EXPECT_EQ(picker->date(), shanghai(2026, 1, 5, 11, 30));
    EXPECT_EQ(changes, 2);

    // Two wheels remain, so the hour is now component 0 and the minute component 1. The date
    // behind them keeps its day.
    picker->setDatePickerMode(DatePickerMode::Time);
    picker->setMinuteInterval(15);
    EXPECT_EQ(picker->shownTitles(), (std::vector<std::string> { "11", "30" }));
    // An interval of 15 leaves the rows 00, 15, 30 and 45. The current 30 is one of them and
    // stays, and one row on makes 45.
    EXPECT_EQ(wheels.numberOfRowsInComponent(1), 4);
    host.scrollWheel(wheel(1), 1);
    EXPECT_EQ(picker->date(), shanghai(2026, 1, 5, 11, 45));
    // Changing the mode and the interval reported nothing; only the turn took the count from 2 to
    // 3.
    EXPECT_EQ(changes, 3);
}
