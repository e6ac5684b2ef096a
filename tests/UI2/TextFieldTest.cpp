/*
 * Drives text fields through a headless host, with taps, typed text, pastes and drags, and checks
 * what the user would see and what the program is told. The fixture puts two fields in the host's
 * window: one asks a filtering delegate about its edits, the other has a number pad and no
 * delegate. The delegate logs its calls and a recorder logs notifications, so a test can compare
 * both the resulting text and the order of events. Keyboard and notification center are
 * process-wide, so observers have to be removed again, and keyboard changes are mostly checked
 * after the host has been stepped.
 */
#include "Core/NotificationCenter.h"
#include "Hosts/HeadlessHost.h"
#include "UI/Application.h"
#include "UI/Button.h"
#include "UI/Keyboard.h"
#include "UI/KeyboardView.h"
#include "UI/NavigationController.h"
#include "UI/TextField.h"
#include "UI/TextView.h"
#include "UI/Window.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

using namespace ui;

namespace {

// The trade forms' filter: ASCII letters, digits and "." only.
struct TradeFilter : TextFieldDelegate {
    std::vector<std::string> calls;
    // The two gates are plain switches that a test flips between steps; both start open, so a tap
    // begins editing unless a test says otherwise.
    bool allowEnd = true;
    bool allowBegin = true;
    int returns = 0;
    bool textFieldShouldBeginEditing(TextField&) override { return allowBegin; }
    bool textFieldShouldEndEditing(TextField&) override { return allowEnd; }
    void textFieldDidBeginEditing(TextField&) override { calls.push_back("begin"); }
    void textFieldDidEndEditing(TextField&) override { calls.push_back("end"); }
    bool shouldChangeCharactersInRange(TextField&, TextRange range, const std::string& replacement) override
    {
        // Logged before the verdict, so refused edits appear in the list too. The form is
        // "location,length:replacement": typing "a" after one character gives "1,0:a", and
        // deleting the seventh character gives "6,1:" with nothing after the colon.
        calls.push_back(std::to_string(range.location) + "," + std::to_string(range.length) + ":" + replacement);
        // One bad character refuses the whole replacement. An empty one, which is a deletion,
        // skips the loop and is accepted.
        for (char c : replacement)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.')
                return false;
        return true;
    }
    bool textFieldShouldReturn(TextField& field) override
    {
        ++returns;
        // Ends editing from inside the delegate call, so a return key press also exercises a field
        // that resigns while it is still handling the key.
        field.resignFirstResponder();
        return true;
    }
};

// Logs text change and keyboard notifications in the order they arrive, from construction to
// destruction. It hears every sender, not just one field, so tests that care about the sender
// compare the object.
struct Recorder {
    std::vector<std::string> names;
    std::vector<const void*> objects;
    // Filled only by notifications that carry a KeyboardInfo, so its indexes do not line up with
    // names and objects, which grow together.
    std::vector<KeyboardInfo> infos;
    Recorder()
    {
        auto& center = base::NotificationCenter::defaultCenter();
        for (const char* name : { kTextFieldTextDidChangeNotification, kKeyboardWillShowNotification, kKeyboardDidShowNotification,
                                  kKeyboardWillHideNotification, kKeyboardDidHideNotification })
            center.addObserver(this, name, [this](const base::Notification& n) {
                names.push_back(n.name);
                objects.push_back(n.object);
                // The pointer form of any_cast gives null for another payload type instead of
                // throwing, so text changes without keyboard info pass through here.
                if (auto* info = std::any_cast<KeyboardInfo>(&n.userInfo))
                    infos.push_back(*info);
            });
    }
    // The callbacks hold this object's address, and the center outlives it, so they must be gone
    // before the memory is.
    ~Recorder() { base::NotificationCenter::defaultCenter().removeObserver(this); }
    int count(const char* name) const { return int(std::count(names.begin(), names.end(), std::string(name))); }
};

// Members are destroyed in reverse order, so the recorder stops listening before the host and its
// window go down. The field pointers do not own anything: the views were handed over to the
// window.
struct FieldFixture : ::testing::Test {
    HeadlessHost host;
    TradeFilter filter;
    Recorder recorder;
    TextField* field = nullptr;
    TextField* other = nullptr;

    void SetUp() override
    {
        field = host.window().addSubview(std::make_unique<TextField>(Rect { 80, 40, 240, 40 }));
        field->setBorderStyle(TextBorderStyle::RoundedRect);
        field->setDelegate(&filter);
        other = host.window().addSubview(std::make_unique<TextField>(Rect { 80, 100, 240, 40 }));
        other->setKeyboardType(KeyboardType::NumberPad);
        host.step();
    }
};

} // namespace

TEST_F(FieldFixture, PerCharacterFilterSeesEveryEditAndRefusesAWholePaste)
{
    host.tap(field);
    ASSERT_TRUE(field->isEditing());
    ASSERT_TRUE(field->isFirstResponder());
    host.typeText("6a.");
    EXPECT_EQ(field->text(), "6a.");
    host.paste("12 34");  // one edit with the whole text: refused as a whole
    EXPECT_EQ(field->text(), "6a.");
    host.paste("1234");
    EXPECT_EQ(field->text(), "6a.1234");
    host.pressKey(Key::Backspace);
    EXPECT_EQ(field->text(), "6a.123");
    // The refused paste shows up as one entry, "3,0:12 34", not as five. The accepted paste starts
    // at 3 again because the refusal left the text alone, and the backspace removes index 6 of the
    // seven characters.
    EXPECT_EQ(filter.calls, (std::vector<std::string> { "begin", "0,0:6", "1,0:a", "2,0:.", "3,0:12 34", "3,0:1234", "6,1:" }));
}

TEST_F(FieldFixture, TextChangeIsPostedOnlyForAcceptedUserEdits)
{
    field->setText("600036");  // code: nothing
    host.tap(field);
    host.typeText("1-");
    host.pressKey(Key::Backspace);
    // The accepted "1" and the backspace make two; the "-" is turned down by the filter and posts
    // nothing.
    ASSERT_EQ(recorder.count(kTextFieldTextDidChangeNotification), 2);
    for (size_t i = 0; i < recorder.names.size(); ++i) {
        // The recorder also holds the keyboard notification caused by the tap, so other names are
        // skipped.
        if (recorder.names[i] == kTextFieldTextDidChangeNotification) {
            EXPECT_EQ(recorder.objects[i], field);
        }
    }
    field->setText("");
    EXPECT_EQ(recorder.count(kTextFieldTextDidChangeNotification), 2);
}

TEST_F(FieldFixture, KeyboardNotificationsCarryTheFrame)
{
    host.tap(field);
    // Directly after the tap only the "will" notification has been posted; the "did" follows once
    // the host has been stepped 0.3 further.
    EXPECT_EQ(recorder.names, (std::vector<std::string> { kKeyboardWillShowNotification }));
    ASSERT_TRUE(Keyboard::Instance().isVisible());
    host.step(0.3);
    EXPECT_EQ(recorder.names.back(), kKeyboardDidShowNotification);
    ASSERT_EQ(recorder.infos.size(), 2u);
    // The frame is in window coordinates: 264 + 216 = 480, the bottom of the window. The bounds
    // have the same size but start at zero.
    EXPECT_EQ(recorder.infos[1].frameEnd, (Rect { 0, 264, 320, 216 }));
    EXPECT_EQ(recorder.infos[1].bounds, (Rect { 0, 0, 320, 216 }));
    EXPECT_EQ(Keyboard::Instance().view()->frame(), (Rect { 0, 264, 320, 216 }));

    // Moving to another field keeps the keyboard up and turns it into a number pad.
    host.tap(other);
    EXPECT_EQ(recorder.count(kKeyboardWillHideNotification), 0);
    EXPECT_EQ(Keyboard::Instance().type(), KeyboardType::NumberPad);
    EXPECT_FALSE(Keyboard::Instance().view()->hasReturnKey());

    // With no field taking over as first responder, the keyboard goes down, and the hide is
    // announced exactly once.
    other->resignFirstResponder();
    host.step();
    EXPECT_EQ(recorder.count(kKeyboardWillHideNotification), 1);
    EXPECT_FALSE(Keyboard::Instance().isVisible());
}

TEST_F(FieldFixture, KeyTapsAndThePhysicalKeyboardShareTheDelegatePath)
{
    host.tap(field);
    KeyboardView* keys = Keyboard::Instance().view();
    ASSERT_TRUE(keys && keys->hasReturnKey());
    host.tap(keys->keyWithTitle("6"));
    host.tap(keys->keyWithTitle("q"));
    host.typeText("1");
    host.tap(keys->keyWithTitle(KeyboardView::kDeleteTitle));
    EXPECT_EQ(field->text(), "6q");
    // The keyboard view's keys and the host's typed text leave the same kind of entry, and the
    // delete key asks for the range "2,1" just as a physical backspace would.
    EXPECT_EQ(filter.calls, (std::vector<std::string> { "begin", "0,0:6", "1,0:q", "2,0:1", "2,1:" }));
    // The return key reaches textFieldShouldReturn, whose resign is what ends the editing here.
    host.tap(keys->keyWithTitle(KeyboardView::kReturnTitle));
    EXPECT_EQ(filter.returns, 1);
    EXPECT_FALSE(field->isEditing());
    host.step();
    EXPECT_FALSE(Keyboard::Instance().isVisible());
}

TEST_F(FieldFixture, NumberPadTakesDigitsOnly)
{
    host.tap(other);
    host.typeText("12a3");
    // This field has no delegate, so the "a" is dropped because of the keyboard type and not by
    // the filter.
    EXPECT_EQ(other->text(), "123");
    host.tap(Keyboard::Instance().view()->keyWithTitle("0"));
    EXPECT_EQ(other->text(), "1230");
}

// The handler resigns the field at six characters, in the middle of typeText. The "7" and "8" that
// follow must find no editing field, so the text stays "600036" and the delegate hears nothing
// after "end".
TEST_F(FieldFixture, EditingEndsFromInsideTheTextChangeHandler)
{
    // The host's address serves only as the observer's key, which keeps this handler apart from
    // the recorder's and lets it be removed alone.
    base::NotificationCenter::defaultCenter().addObserver(&host, kTextFieldTextDidChangeNotification, [this](const base::Notification& n) {
        auto* sender = static_cast<TextField*>(const_cast<void*>(n.object));
        if (sender->text().size() == 6)
            sender->resignFirstResponder();
    });
    host.tap(field);
    host.typeText("60003678");
    // The center is shared by the whole process; a handler left behind would go on resigning
    // fields in later tests.
    base::NotificationCenter::defaultCenter().removeObserver(&host);
    EXPECT_EQ(field->text(), "600036");
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(filter.calls.back(), "end");
    EXPECT_FALSE(Keyboard::Instance().isVisible());
}

TEST_F(FieldFixture, DelegateGatesBeginAndEndAndForceEnds)
{
    filter.allowBegin = false;
    host.tap(field);
    EXPECT_FALSE(field->isEditing());
    filter.allowBegin = true;
    host.tap(field);
    filter.allowEnd = false;
    EXPECT_FALSE(field->resignFirstResponder());
    // Without force, the window asks the delegate as the field does and reports the refusal; with
    // force, editing ends although allowEnd is still false.
    EXPECT_FALSE(host.window().endEditing(false));
    EXPECT_TRUE(field->isEditing());
    EXPECT_TRUE(host.window().endEditing(true));
    EXPECT_FALSE(field->isEditing());
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(FieldFixture, ClearsOnBeginSecureEntryAndClearButton)
{
    field->setText("old");
    field->setClearsOnBeginEditing(true);
    field->setSecureTextEntry(true);
    field->setClearButtonMode(TextFieldViewMode::WhileEditing);
    host.tap(field);
    EXPECT_EQ(field->text(), "");
    // Clearing on begin is not a user edit, so it posts no text change.
    EXPECT_EQ(recorder.count(kTextFieldTextDidChangeNotification), 0);
    host.typeText("pw1");
    EXPECT_EQ(field->text(), "pw1");
    EXPECT_EQ(field->displayedText(), "●●●");
    ASSERT_TRUE(field->isClearButtonShown());
    // The button is hit 15 points in from the right edge: x = 80 + 240 - 15 = 305, and y = 60 is
    // the middle of a field that spans 40 to 80.
    host.tap(Point { 80 + 240 - 15, 60 });
    EXPECT_EQ(field->text(), "");
    // Three typed characters and the tap on the clear button, which counts as a user edit.
    EXPECT_EQ(recorder.count(kTextFieldTextDidChangeNotification), 4);
}

TEST_F(FieldFixture, FieldWithItsOwnKeypadBringsNoKeyboard)
{
    field->setUsesSystemKeyboard(false);
    host.tap(field);
    EXPECT_TRUE(field->isEditing());
    EXPECT_FALSE(Keyboard::Instance().isVisible());
    EXPECT_EQ(recorder.count(kKeyboardWillShowNotification), 0);
}

TEST_F(FieldFixture, RemovedFieldTakesTheKeyboardAway)
{
    host.tap(field);
    // Ownership comes back to the caller, and the reset destroys the view. From then on field
    // dangles, so the rest of the test looks only at the keyboard.
    ViewPtr gone = field->removeFromSuperview();
    gone.reset();
    host.step();
    EXPECT_FALSE(Keyboard::Instance().isVisible());
    host.typeText("1");  // no first responder: nothing happens
}

TEST(TextView, ReadOnlyTextScrollsWhenTaller)
{
    HeadlessHost host;
    auto* view = host.window().addSubview(std::make_unique<TextView>(Rect { 0, 20, 320, 100 }));
    view->setEditable(false);
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "第" + std::to_string(i) + "行\n";
    view->setText(text);
    host.step();
    EXPECT_GT(view->contentSize().height, 300);
    // Both ends of the drag lie inside the view, which spans y 20 to 120. The finger moves up 70
    // points, so the content offset grows.
    host.drag({ 160, 110 }, { 160, 40 }, 0.5, 5);
    EXPECT_GT(view->contentOffset().y, 30);
    view->setScrollEnabled(false);
    view->setContentOffset({ 0, 0 });
    host.drag({ 160, 110 }, { 160, 40 }, 0.5, 5);
    EXPECT_EQ(view->contentOffset().y, 0);
}

TEST(Keyboard, LiesAlongTheBottomOfTheTurnedInterface)
{
    HeadlessHost host;
    // Accepts every orientation, so that the rotations below are not turned down by the screen.
    struct Turnable : ViewController {
        bool shouldAutorotateToInterfaceOrientation(int) override { return true; }
    } screen;
    NavigationController navigation(&screen);
    host.window().setRootViewController(&navigation);
    auto* field = screen.view()->addSubview(std::make_unique<TextField>(Rect { 10, 10, 200, 30 }));
    host.step();
    host.rotate(InterfaceOrientationLandscapeRight);
    // Created after the rotation and before the tap, so it hears just this keyboard's "will show"
    // and "did show".
    Recorder recorder;
    host.tap(field);
    ASSERT_TRUE(Keyboard::Instance().isVisible());
    KeyboardView* keys = Keyboard::Instance().view();
    host.step(0.3);
    ASSERT_EQ(recorder.infos.size(), 2u);
    // Frames in window coordinates, bounds in the interface's.
    EXPECT_EQ(recorder.infos[1].frameEnd, (Rect { 0, 0, 216, 480 }));
    EXPECT_EQ(recorder.infos[1].bounds, (Rect { 0, 0, 480, 216 }));
    const Rect inInterface = keys->convertRectTo(keys->bounds(), navigation.view());
    EXPECT_NEAR(inInterface.maxY(), 300, 0.01);
    EXPECT_NEAR(inInterface.width(), 480, 0.01);
    host.tap(keys->keyWithTitle("q"));
    EXPECT_EQ(field->text(), "q");

    // Turned back while up: the keys follow.
    host.rotate(InterfaceOrientationPortrait);
    host.step();
    EXPECT_EQ(keys->frame(), (Rect { 0, 264, 320, 216 }));
    host.tap(keys->keyWithTitle("w"));
    EXPECT_EQ(field->text(), "qw");
    // The controllers are locals declared after the host and are destroyed before it, so the
    // window has to let go of them first.
    host.window().setRootViewController(nullptr);
}

// A paste is taken as the field's keyboard could type it: a pad refuses it whole when it holds
// anything the pad has no key for. A field at its length takes no more, typed or pasted.
TEST_F(FieldFixture, PasteObeysTheKeyboardAndTypingStopsAtTheMaximumLength)
{
    struct Case {
        KeyboardType keyboard;
        // Zero means no limit. The limit counts characters, not bytes: with 3, "行情中心" is kept as
        // "行情中", although each of these takes three bytes in UTF-8.
        size_t maxLength;
        const char* typed;
        const char* pasted;
        const char* shown;
    } cases[] = {
        { KeyboardType::NumberPad, 0, "", "99.5x", "" },
        { KeyboardType::NumberPad, 0, "1", "995", "1995" },
        { KeyboardType::NumberPad, 0, "1", "2\n3", "1" },
        { KeyboardType::PhonePad, 0, "", "+86 138-0013", "" },
        { KeyboardType::PhonePad, 0, "", "+86138*0013#", "+86138*0013#" },
        { KeyboardType::NumberPad, 11, "1380013800", "1234", "13800138001" },
        { KeyboardType::NumberPad, 11, "13800138000", "5", "13800138000" },
        { KeyboardType::Default, 6, "abcdefgh", "", "abcdef" },
        { KeyboardType::Default, 3, "行情中心", "", "行情中" },
        { KeyboardType::Default, 5, "abc", "defg", "abcde" },
    };
    for (const Case& c : cases) {
        other->setText("");
        other->setKeyboardType(c.keyboard);
        other->setMaxLength(c.maxLength);
        host.tap(other);
        ASSERT_TRUE(other->isEditing());
        // A paste that fits the keyboard but not the length is cut, not refused: with a limit of
        // 11, "1380013800" has room for one more, so "1234" adds just its "1".
        host.typeText(c.typed);
        if (*c.pasted)
            host.paste(c.pasted);
        EXPECT_EQ(other->text(), c.shown) << c.typed << " + " << c.pasted;
        // Editing has to end between cases, so that the next tap begins afresh with that case's
        // keyboard type and limit.
        other->resignFirstResponder();
        host.step();
    }
}
