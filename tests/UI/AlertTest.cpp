/*
 * Drives modal alerts through a HeadlessHost and checks their button numbering, callback order,
 * stacking, capture of touches and keys, lifetime, rotation and scrolling. Each test makes a host,
 * hands an alert to AlertView::show, then either presses a button through the host, as a user
 * would, or dismisses the alert by code. The two routes differ: a press reports both a click and a
 * dismissal, a dismissal by code only the latter. Recorder keeps those reports as text, so a test
 * compares the whole sequence at once. Where a result depends on the run loop, host.step() must
 * run before it is checked.
 */
#include "Hosts/HeadlessHost.h"
#include "UI/AlertView.h"
#include "UI/Application.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "UI/ScrollView.h"
#include "UI/TextField.h"
#include "Core/RunLoop.h"
#include "UI/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace ui;

namespace {

// Writes each delegate callback as text made of the alert's title, the event and the button index,
// so one vector comparison checks which callbacks came, in which order and for which of several
// stacked alerts.
class Recorder : public AlertViewDelegate {
public:
    // Oldest first. It grows across alerts, so a test that reuses one recorder clears it between
    // cases.
    std::vector<std::string> calls;
    void clickedButtonAtIndex(AlertView& a, int i) override { calls.push_back(a.title() + " clicked " + std::to_string(i)); }
    void didDismissWithButtonIndex(AlertView& a, int i) override { calls.push_back(a.title() + " dismissed " + std::to_string(i)); }
};

// The cancel title takes index 0 and the others follow from 1, so with the defaults "OK" is button
// 1. Ownership moves into show; the pointer returned is borrowed and must not be deleted by the
// test. The delegate may be null.
AlertView* showAlert(const std::string& title, AlertViewDelegate* delegate, std::vector<std::string> others = { "OK" })
{
    return AlertView::show(std::make_unique<AlertView>(title, "message", delegate, "Cancel", std::move(others)));
}

} // namespace

// One cancel title and two others make three buttons: 取消 is 0, 确定 is 1 and 重试 is 2. The host must
// list them in that same order.
TEST(Alert, ButtonIndicesAndExactTexts)
{
    HeadlessHost host;
    // The spaces at both ends, the line break and the ideographic space are there so that trimming
    // or collapsing white space anywhere on the way to the label would fail the comparison.
    const std::string message = "  第一行\n\u3000第二行  ";
    AlertView* alert = AlertView::show(std::make_unique<AlertView>("", message, nullptr, "取消", std::vector<std::string> { "确定", "重试" }));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->numberOfButtons(), 3);
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(2), "重试");
    EXPECT_EQ(alert->messageLabel()->text(), message);
    // Changing the label's alignment must leave the text that the host reports as it was.
    alert->messageLabel()->setTextAlignment(TextAlignment::Left);
    auto shown = host.alerts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "");
    EXPECT_EQ(shown[0].message, message);
    EXPECT_EQ(shown[0].buttons, (std::vector<std::string> { "取消", "确定", "重试" }));
}

// A press by title resolves to the button's index, here 1, and both callbacks carry it, the click
// first. The alert is already gone from the host's list when the press returns, with no step in
// between.
TEST(Alert, UserTapCallsClickedThenDismissed)
{
    HeadlessHost host;
    Recorder recorder;
    showAlert("A", &recorder);
    EXPECT_TRUE(host.pressAlertButton("OK"));
    EXPECT_EQ(recorder.calls, (std::vector<std::string> { "A clicked 1", "A dismissed 1" }));
    EXPECT_TRUE(host.alerts().empty());
}

// Closing by code reports the dismissal with the index passed in, but neither the delegate's click
// callback nor the alert's own onClick may run, since nobody pressed anything.
TEST(Alert, ProgrammaticDismissSkipsTheButtonHandler)
{
    HeadlessHost host;
    Recorder recorder;
    AlertView* alert = showAlert("A", &recorder);
    int handler = 0;
    alert->onClick = [&handler](AlertView&, int) { ++handler; };
    alert->dismissWithClickedButtonIndex(0, true);
    host.step();
    EXPECT_EQ(recorder.calls, (std::vector<std::string> { "A dismissed 0" }));
    EXPECT_EQ(handler, 0);
    EXPECT_TRUE(host.alerts().empty());
}

TEST(Alert, AlertsStackNewestOnTopAndTheOlderReturns)
{
    HeadlessHost host;
    Recorder recorder;
    AlertView* first = showAlert("first", &recorder);
    AlertView* second = showAlert("second", &recorder);
    auto shown = host.alerts();
    ASSERT_EQ(shown.size(), 2u);
    // The list runs from the oldest alert to the newest, so its last entry is the one on top.
    EXPECT_EQ(shown.back().alert, second);
    EXPECT_TRUE(first->isHidden());
    EXPECT_FALSE(second->isHidden());
    // Presses go to the top alert. Closing "second" must also unhide "first", which the next press
    // then reaches.
    host.pressAlertButton(0);
    EXPECT_EQ(recorder.calls, (std::vector<std::string> { "second clicked 0", "second dismissed 0" }));
    ASSERT_EQ(host.alerts().size(), 1u);
    EXPECT_FALSE(first->isHidden());
    host.pressAlertButton(1);
    EXPECT_EQ(recorder.calls.back(), "first dismissed 1");
}

TEST(Alert, PressingAnAlertThatAReplyClosesFirstTapsNothing)
{
    HeadlessHost host;
    Recorder recorder;
    // Under the alert: a tap that fell through would press it.
    auto* below = host.window().addSubview(std::make_unique<Button>(ButtonType::RoundedRect, Rect { 0, 0, 320, 480 }));
    // Counts taps that reach the button filling the window under the alerts. It has to stay 0 in
    // both cases.
    int presses = 0;
    below->addTarget(nullptr, [&presses](Control&) { ++presses; }, ControlEventTouchUpInside);
    struct Case {
        const char* name;
        std::function<bool(HeadlessHost&)> press;
    };
    const Case cases[] {
        { "by index", [](HeadlessHost& h) { return h.pressAlertButton(1); } },
        { "by title", [](HeadlessHost& h) { return h.pressAlertButton("OK"); } },
    };
    // Both cases share one host, recorder and counter, so each starts by clearing the calls and
    // ends by closing the alert that is left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.calls.clear();
        AlertView* first = showAlert("first", &recorder);
        AlertView* reply = showAlert("reply", &recorder);
        // The reply arrives in the same pass of the loop as the press and closes its alert.
        base::RunLoop::main().post([reply] { reply->dismissWithClickedButtonIndex(0, false); });
        // The posted dismissal runs before the press lands, so the alert it was aimed at is gone.
        // The press must report false and not fall to "first", which has the same button titles
        // and would otherwise answer it.
        EXPECT_FALSE(c.press(host));
        EXPECT_EQ(recorder.calls, (std::vector<std::string> { "reply dismissed 0" }));
        EXPECT_EQ(host.alerts().size(), 1u);
        EXPECT_EQ(presses, 0);
        // This adds "first dismissed 0" to the calls, which the clear at the top of the loop drops
        // before the next case.
        first->dismissWithClickedButtonIndex(0, false);
        host.step();
    }
}

// The same tap at (160, 440), inside the button's 400 to 480 band, is made twice: under the alert
// it must do nothing, and after the alert closes it must press. Meanwhile a timer due at 1 second
// has to fire during the 1.5 second step, so being modal must not stall the run loop.
TEST(Alert, ModalForTouchesButNotForTimers)
{
    HeadlessHost host;
    auto* button = host.window().addSubview(std::make_unique<Button>(ButtonType::RoundedRect, Rect { 0, 400, 320, 80 }));
    int presses = 0;
    button->addTarget(nullptr, [&presses](Control&) { ++presses; }, ControlEventTouchUpInside);
    int fired = 0;
    base::TimerHandle timer = base::RunLoop::main().afterDelay(1, [&fired] { ++fired; });
    showAlert("modal", nullptr);
    host.tap({ 160, 440 });
    host.step(1.5);
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(fired, 1);
    host.pressAlertButton(0);
    host.tap({ 160, 440 });
    EXPECT_EQ(presses, 1);
}

// The recorder is destroyed at the end of the inner scope while its alert is still up. The alert
// must then hold a null delegate instead of a dangling one, and a press must still close it.
TEST(Alert, ShownAlertOutlivesItsCreatorAndDelegate)
{
    HeadlessHost host;
    {
        auto recorder = std::make_unique<Recorder>();
        auto alert = std::make_unique<AlertView>("orphan", "", recorder.get(), "OK");
        AlertView::show(std::move(alert));
    }
    ASSERT_EQ(host.alerts().size(), 1u);
    EXPECT_EQ(host.alerts()[0].alert->delegate(), nullptr);
    EXPECT_TRUE(host.pressAlertButton(0));
    EXPECT_TRUE(host.alerts().empty());
}

TEST(Alert, SubviewsPlacedInsideAndAboveEverything)
{
    HeadlessHost host;
    AlertView* alert = AlertView::show(std::make_unique<AlertView>("输入密码", "\n\n", nullptr, "取消", std::vector<std::string> { "确定" }));
    View* field = alert->addSubview(std::make_unique<View>(Rect { 12, 45, 260, 25 }));
    host.step();
    EXPECT_EQ(field->window(), &host.window());
    // A null target view means window coordinates, which is what the window's hitTest takes. The
    // point lies 5 in from the field's corner, so the field itself must be the view that is hit.
    Point p = field->convertPointTo({ 5, 5 }, nullptr);
    EXPECT_EQ(host.window().hitTest(p, nullptr), field);
    // Content added to the window later still sits below the alert.
    host.window().addSubview(std::make_unique<View>(Rect { 0, 0, 320, 480 }));
    EXPECT_EQ(host.window().hitTest(p, nullptr), field);
}

TEST(Alert, ShownFromAButtonActionCancelsOtherFingersSafely)
{
    HeadlessHost host;
    auto* button = host.window().addSubview(std::make_unique<Button>(ButtonType::RoundedRect, Rect { 0, 0, 320, 100 }));
    auto* other = host.window().addSubview(std::make_unique<Button>(ButtonType::RoundedRect, Rect { 0, 300, 320, 100 }));
    std::vector<std::string> events;
    button->addTarget(nullptr, [](Control&) { showAlert("from action", nullptr); }, ControlEventTouchUpInside);
    other->addTarget(nullptr, [&events](Control&) { events.push_back("other cancelled"); }, ControlEventTouchCancel);
    // Finger 1 rests on the lower button while finger 0 taps the upper one, whose action shows the
    // alert in the middle of touch handling. The resting touch must be cancelled exactly once and
    // no touch may stay active.
    host.touchDown({ 160, 350 }, 1);
    host.touchDown({ 160, 50 }, 0);
    host.touchUp({ 160, 50 }, 0);
    EXPECT_EQ(events, (std::vector<std::string> { "other cancelled" }));
    EXPECT_EQ(host.window().activeTouchCount(), 0u);
    ASSERT_EQ(host.alerts().size(), 1u);
    EXPECT_TRUE(host.pressAlertButton(0));
    EXPECT_TRUE(host.alerts().empty());
}

// A finger held on a button when an alert comes has its touch cancelled; when the alert goes (closed
// by code, the finger still down) the finger holds the button again, and its lift presses it. A
// finger lifted meanwhile, or the one whose lift brought the alert, begins nothing.
TEST(Alert, AFingerHeldUnderAnAlertHoldsAgainOnceItGoes)
{
    const struct {
        const char* what;
        bool liftUnderAlert;
        // Touch-downs the held button should have counted once the alert is gone: the first one,
        // plus one more if the finger is still on the glass. One less than this is both the number
        // of touches then active and the number of presses the final lift causes, so 2 gives 1 and
        // 1 gives 0.
        int downsAfter;
    } cases[] = {
        { "still down", false, 2 },
        { "lifted under the alert", true, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessHost host;
        auto* held = host.window().addSubview(std::make_unique<Button>(ButtonType::RoundedRect, Rect { 0, 400, 320, 80 }));
        auto* shower = host.window().addSubview(std::make_unique<Button>(ButtonType::RoundedRect, Rect { 0, 0, 320, 80 }));
        int downs = 0, cancels = 0, presses = 0;
        held->addTarget(nullptr, [&downs](Control&) { ++downs; }, ControlEventTouchDown);
        held->addTarget(nullptr, [&cancels](Control&) { ++cancels; }, ControlEventTouchCancel);
        held->addTarget(nullptr, [&presses](Control&) { ++presses; }, ControlEventTouchUpInside);
        AlertView* alert = nullptr;
        shower->addTarget(nullptr, [&alert](Control&) { alert = showAlert("network", nullptr); }, ControlEventTouchUpInside);
        host.touchDown({ 160, 440 }, 1);
        host.touchDown({ 160, 40 }, 0);
        host.touchUp({ 160, 40 }, 0);
        ASSERT_NE(alert, nullptr);
        // The alert's arrival cancels the first hold, so that hold can never turn into a press by
        // itself.
        EXPECT_EQ(cancels, 1);
        if (c.liftUnderAlert)
            host.touchUp({ 160, 440 }, 1);
        alert->dismissWithClickedButtonIndex(0, false);
        host.step();
        EXPECT_EQ(downs, c.downsAfter);
        EXPECT_EQ(host.window().activeTouchCount(), size_t(c.downsAfter - 1)) << "the alert's finger holds nothing";
        // In the second case finger 1 was already lifted under the alert, so this extra lift has
        // to be ignored.
        host.touchUp({ 160, 440 }, 1);
        EXPECT_EQ(presses, c.downsAfter - 1);
    }
}

TEST(Alert, TurnsWithTheInterface)
{
    HeadlessHost host;
    // Set before the alert is shown, so the alert has to take up the orientation by itself; the
    // quarter turn is expected on its own transform.
    Application::Instance().setStatusBarOrientation(InterfaceOrientationLandscapeRight);
    AlertView* alert = showAlert("landscape", nullptr);
    host.step();
    EXPECT_EQ(alert->transform(), Transform::rotation(M_PI / 2));
    // Still tappable through the rotation.
    EXPECT_TRUE(host.pressAlertButton(1));
    EXPECT_TRUE(host.alerts().empty());
}

// An agreement longer than the screen: title and buttons stay on it, the message scrolls under a
// drag, and a button still answers.
TEST(Alert, AMessageTallerThanTheScreenScrollsBetweenTitleAndButtons)
{
    // Each orientation gets a fresh host, so no alert or scroll position carries over.
    for (int orientation : { InterfaceOrientationPortrait, InterfaceOrientationLandscapeRight }) {
        SCOPED_TRACE(orientation);
        HeadlessHost host;
        Application::Instance().setStatusBarOrientation(orientation);
        std::string agreement;
        for (int i = 0; i < 40; ++i)
            agreement += "第" + std::to_string(i + 1) + "条 投资者应当充分了解基金投资的风险与收益特征。\n";
        Recorder recorder;
        AlertView* alert = AlertView::show(std::make_unique<AlertView>("风险提示协议", agreement, &recorder, "取消",
                                                                       std::vector<std::string> { "同意" }));
        ASSERT_NE(alert, nullptr);
        host.step();
        const Rect window = host.window().bounds();
        // Converted to window coordinates, so the comparison with the window's bounds also holds
        // when the alert is turned.
        const Rect box = alert->convertRectTo(alert->bounds(), nullptr);
        EXPECT_TRUE(window.contains(box)) << box.y() << " " << box.height();
        for (View* part : std::vector<View*> { alert->titleLabel(), alert->buttonAtIndex(0), alert->buttonAtIndex(1) }) {
            const Rect r = part->convertRectTo(part->bounds(), nullptr);
            EXPECT_TRUE(window.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        }
        // The message label must be a direct child of a scroll view. Putting another view between
        // them makes the cast null and stops the test here.
        auto* scroller = dynamic_cast<ScrollView*>(alert->messageLabel()->superview());
        ASSERT_NE(scroller, nullptr);
        EXPECT_GT(scroller->contentSize().height, scroller->bounds().height() + 100);
        // The message's last line is reached by dragging it up.
        const Rect shown = scroller->convertRectTo(scroller->bounds(), nullptr);
        // The drag runs from 10 above the scroller's bottom edge to 10 below its top edge. Both
        // ends are computed inside the scroller and then converted, so in landscape the finger
        // still moves along the text's own vertical axis.
        const Point from = scroller->convertPointTo({ scroller->bounds().width() / 2, scroller->bounds().height() - 10 }, nullptr);
        const Point to = scroller->convertPointTo({ scroller->bounds().width() / 2, 10 }, nullptr);
        EXPECT_GT(shown.width() * shown.height(), 0);
        // Thirty drags are meant to go past the end; the step after each gives the scroller time
        // to settle. The offset must then rest at content height minus visible height, within 1,
        // and not overshoot.
        for (int i = 0; i < 30; ++i) {
            host.drag(from, to, 0.5);
            host.step(1);
        }
        EXPECT_NEAR(scroller->contentOffset().y, scroller->contentSize().height - scroller->bounds().height(), 1);
        EXPECT_TRUE(host.pressAlertButton("同意"));
        EXPECT_EQ(recorder.calls, (std::vector<std::string> { "风险提示协议 clicked 1", "风险提示协议 dismissed 1" }));
    }
}

// A short message keeps its alert's natural height and does not scroll.
TEST(Alert, AShortMessageDoesNotScroll)
{
    HeadlessHost host;
    AlertView* alert = showAlert("short", nullptr);
    host.step();
    auto* scroller = dynamic_cast<ScrollView*>(alert->messageLabel()->superview());
    ASSERT_NE(scroller, nullptr);
    EXPECT_FALSE(scroller->isScrollEnabled());
    // Equal heights mean the whole message is visible, which is why scrolling can be off.
    EXPECT_EQ(scroller->bounds().height(), alert->messageLabel()->bounds().height());
}

// A modal alert takes the keys: nothing is typed, deleted or returned into a field under it, while
// a field the alert holds itself is typed into; once it has closed the field under it types again.
TEST(Alert, TakesTheKeysFromTheFieldsUnderIt)
{
    HeadlessHost host;
    auto* under = host.window().addSubview(std::make_unique<TextField>(Rect { 10, 100, 200, 30 }));
    under->setText("60");
    host.tap(under);
    host.step();
    ASSERT_TRUE(under->isFirstResponder());
    showAlert("无此股票!", nullptr);
    host.step();
    // The field keeps first responder status under the alert, so only the alert's capture stops
    // these keys. Typing, deleting, return and paste are each tried because any one getting
    // through would change "60" or end the editing.
    host.typeText("0000");
    host.pressKey(Key::Backspace);
    host.pressKey(Key::Return);
    host.paste("1");
    EXPECT_EQ(under->text(), "60");
    EXPECT_TRUE(under->isFirstResponder()) << "not ended by the return the alert took";

    // A second alert on top of the first. Its own field takes first responder, so keys go there
    // although an alert is up.
    AlertView* asking = showAlert("输入密码", nullptr);
    auto* inside = asking->addSubview(std::make_unique<TextField>(Rect { 12, 45, 200, 25 }));
    inside->becomeFirstResponder();
    host.typeText("12");
    EXPECT_EQ(inside->text(), "12");
    EXPECT_EQ(under->text(), "60");

    // Two presses are needed: the first closes the alert with the field, the second the one
    // beneath it.
    EXPECT_TRUE(host.pressAlertButton(0));
    EXPECT_TRUE(host.pressAlertButton(0));
    ASSERT_TRUE(host.alerts().empty());
    // First responder had moved to the field inside the alert, so the lower field is tapped again
    // before typing. The "0" goes after "60", giving "600".
    host.tap(under);
    host.step();
    host.typeText("0");
    EXPECT_EQ(under->text(), "600");
}
