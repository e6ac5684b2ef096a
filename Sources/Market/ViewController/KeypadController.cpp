/*
 * Draws a keypad with a digit and a letter page, collects the typed text and looks up the security
 * it names. showKeySet builds one button per table entry and ties it to a handler by its Action.
 * Typing keys extend s_text, which is copied to the display; a full-length code is looked up at
 * once, and the done key takes what the display shows. Index keys, typing and done meet in lookUp,
 * which sends the request. When a chart is to open, lookUp raises the navigator's auto-switch
 * flag, which is lowered when no data comes or the screen leaves the stack.
 */
#include "Market/ViewController/KeypadController.h"

#include "Foundation/Text.h"
#include "Graphics/Image.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/SearBtn.h"
#include "UI/AlertView.h"
#include "UI/BarButtonItem.h"
#include "UI/NavigationController.h"
#include "UI/NavigationItem.h"
#include "UI/Screen.h"
#include "UI/TextField.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

// What a key does when tapped; None marks a key that is drawn but gets no handler.
enum class Action { Append, Index, Delete, Swap, Done, None };

// One key of a page. The index is unique across both pages, which lets keyWithIndex find a key by
// number; the text is what an Append key adds.
struct Key {
    int index;
    const char* text;
    const char* image;
    Action action;
};

// Row by row, left to right, as the keys stand on the screen.
constexpr Key kDigitKeys[] = {
    { 15, "03", "03.png", Action::Index },    { 1, "1", "1.png", Action::Append },
    { 2, "2", "2.png", Action::Append },      { 3, "3", "3.png", Action::Append },
    { 16, "04", "04.png", Action::Index },    { 4, "4", "4.png", Action::Append },
    { 5, "5", "5.png", Action::Append },      { 6, "6", "6.png", Action::Append },
    { 17, "600", "600.png", Action::Append }, { 7, "7", "7.png", Action::Append },
    { 8, "8", "8.png", Action::Append },      { 9, "9", "9.png", Action::Append },
    { 18, "000", "000.png", Action::Append }, { 0, "0", "0.png", Action::Append },
    { 11, ".", "dot.png", Action::None },     { 12, "delete", "del.png", Action::Delete },
    { 19, "300", "300.png", Action::Append }, { 13, "00", "00.png", Action::Append },
    { 14, "alpha", "toA.png", Action::Swap }, { 20, "done", "done.png", Action::Done },
};
// Four columns by five rows, the exact room for the 20 digit keys. The tables are indexed by
// position without a check, so an extra key needs another row here.
constexpr double kDigitX[] = { 1, 81, 161, 241 };
constexpr double kDigitY[] = { 3, 58, 113, 168, 223 };
constexpr gfx::Size kDigitKey { 78, 55 };

constexpr const char* kLetterImages[] = { "A.png", "B.png", "C.png", "D.png", "E.png", "F.png", "G.png",
                                          "H.png", "I.png", "J.png", "K.png", "L.png", "M.png", "N.png",
                                          "O.png", "P.png", "Q.png", "R.png", "S.png", "T.png", "U.png",
                                          "V.png", "W.png", "X.png", "Y.png", "Z.png" };
// Five columns by six rows for the 30 letter keys; a further key would need a seventh row.
constexpr double kLetterX[] = { 1, 65, 129, 193, 257 };
constexpr double kLetterY[] = { 1, 49, 95, 141, 187, 233 };
constexpr gfx::Size kLetterKey { 62, 46 };

constexpr const char* kLetters[] = { "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                     "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z" };

// The letter set: "A" to "W" fill the first rows, then ".", delete, "X" to "Z", digits, done.
std::vector<Key> letterKeys()
{
    std::vector<Key> keys;
    // Letters take the indexes 21 to 46, "A" to "Z", though "X" to "Z" stand after the dot and
    // delete keys.
    auto letter = [&](int i) { keys.push_back({ 21 + i, kLetters[i], kLetterImages[i], Action::Append }); };
    for (int i = 0; i < 23; ++i)
        letter(i);
    keys.push_back({ 47, ".", "alpha_dot.png", Action::None });
    keys.push_back({ 48, "a_del", "alpha_del.png", Action::Delete });
    for (int i = 23; i < 26; ++i)
        letter(i);
    keys.push_back({ 49, "toNum", "toNum.png", Action::Swap });
    keys.push_back({ 50, "a_done", "alpha_done.png", Action::Done });
    return keys;
}

const gfx::Color kGroupedBackground = gfx::Color::rgb(0xc5ccd4);

std::string upper(std::string text)
{
    // The unsigned char parameter matters: toupper is undefined for negative char values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

std::vector<std::string> accessCodesSetting()
{
    std::vector<std::string> codes;
    // Unset: the two codes the keypad has always known; set empty: none.
    const char* value = std::getenv("QEL_KEYPAD_ACCESS_CODES");
    // Split by hand: a string stream here would be the program's first, and set up the
    // streams' locale on the way to the first request.
    std::string_view list = value ? value : KeypadController::kDefaultAccessCodes;
    while (!list.empty()) {
        // Without a further comma the entry runs to the end of the list.
        const size_t comma = std::min(list.find(','), list.size());
        // Empty entries are skipped and spaces are kept: "ab,,cd" gives "AB" and "CD".
        if (comma > 0)
            codes.push_back(upper(std::string(list.substr(0, comma))));
        // Steps over the entry and its comma; the cap keeps the last entry, which has no comma,
        // from running past the end.
        list.remove_prefix(std::min(comma + 1, list.size()));
    }
    return codes;
}

} // namespace

KeypadController::KeypadController() : accessCodes(accessCodesSetting()) {}

void KeypadController::loadSelfView()
{
    const gfx::Rect frame = ui::Screen::applicationFrame();
    auto root = std::make_unique<ui::View>(frame);
    root->setBackgroundColor(kGroupedBackground);
    // Taken before setView moves the ownership away.
    containView = root.get();
    setView(std::move(root));

    auto display = std::make_unique<ui::TextField>(gfx::Rect { 20, 50, 280, 30 });
    display->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    display->setTextAlignment(gfx::TextAlignment::Center);
    display->setPlaceholder("请输入查询代码...");
    display->setUsesSystemKeyboard(false);
    display->setUserInteractionEnabled(false);
    displayTF = containView->addSubview(std::move(display));

    // Down to the foot of the screen under the navigation bar, not past it.
    const double keyboardHeight = std::min(290.0, frame.height() - 44 - 134);
    // The keyboard gets its full 290 points from a frame height of 468 on; at 460 it gets 282.
    keyboard = containView->addSubview(std::make_unique<ui::View>(gfx::Rect { 0, 134, frame.width(), keyboardHeight }));
    showKeySet(KeySet::Digits);

    navigationItem().setLeftBarButtonItem(
        std::make_unique<ui::BarButtonItem>("返回", ui::BarButtonItemStyle::Bordered, [this](ui::BarButtonItem&) { cancel(); }));
}

// Replaces the visible page with a newly built one. Afterwards exactly one of keyPadView1 (digits)
// and keyPadView2 (letters) is set, and changeKeypad and keyWithIndex rely on that to know the
// page.
void KeypadController::showKeySet(KeySet set)
{
    // Walks a copy of the list, since each removal changes the original.
    for (ui::View* old : std::vector<ui::View*>(keyboard->subviews()))
        (void)old->removeFromSuperview();
    keyPadView1 = keyPadView2 = nullptr;
    auto pad = std::make_unique<ui::View>(gfx::Rect { 0, 0, keyboard->bounds().width(), 275 });
    pad->setBackgroundColor(gfx::Color::whiteColor());

    const bool digits = set == KeySet::Digits;
    const std::vector<Key> keys = digits ? std::vector<Key>(std::begin(kDigitKeys), std::end(kDigitKeys)) : letterKeys();
    const size_t columns = digits ? std::size(kDigitX) : std::size(kLetterX);
    const gfx::Size size = digits ? kDigitKey : kLetterKey;
    for (size_t i = 0; i < keys.size(); ++i) {
        const Key& k = keys[i];
        // Position 5 on the digit page is column 1, row 1: key "4" at (81, 58).
        const double x = digits ? kDigitX[i % columns] : kLetterX[i % columns];
        const double y = digits ? kDigitY[i / columns] : kLetterY[i / columns];
        auto button = std::make_unique<SearBtn>(gfx::Rect { x, y, size.width, size.height }, k.index, k.text, digits ? 1 : 2);
        button->setImage(gfx::Image::named(k.image));
        SearBtn* key = button.get();
        // The action is copied into the handler because keys, which k refers to, ends with this
        // method; the button pointer stays good as long as the button that holds the handler.
        auto act = [this, key, action = k.action](ui::Control&) {
            switch (action) {
            case Action::Append: buttonClickAtIndex(*key); break;
            case Action::Index: buttonSHSZClick(*key); break;
            case Action::Delete: deleteChar(*key); break;
            case Action::Swap: changeKeypad(*key); break;
            case Action::Done: doneButton(*key); break;
            case Action::None: break;
            }
        };
        if (k.action != Action::None)
            button->addTarget(this, act, ui::ControlEventTouchUpInside);
        pad->addSubview(std::move(button));
    }
    ui::View* shown = keyboard->addSubview(std::move(pad));
    (digits ? keyPadView1 : keyPadView2) = shown;
}

SearBtn* KeypadController::keyWithIndex(int index) const
{
    ui::View* pad = keyPadView1 ? keyPadView1 : keyPadView2;
    if (!pad)
        return nullptr;
    // The cast passes over subviews that are not keys.
    for (ui::View* view : pad->subviews())
        if (auto* key = dynamic_cast<SearBtn*>(view); key && key->index == index)
            return key;
    return nullptr;
}

// Left (not covered by the chart its lookup opens): no lookup of it waits any more.
void KeypadController::viewDidDisappear(bool animated)
{
    ScreenNavigator& registry = ScreenNavigator::current();
    ui::NavigationController* stack = registry.NavController();
    // While this screen is still in the stack, a chart may be about to use the flag, so it is left
    // alone.
    if (!stack || !_isfindVBCinNav(stack, this))
        registry.setNeedAutoSwitch(false);
    ViewBaseController::viewDidDisappear(animated);
}

void KeypadController::viewWillAppear(bool animated)
{
    ViewBaseController::viewWillAppear(animated);
    // Display and s_text are emptied together, so the next key starts a new code.
    if (displayTF)
        displayTF->setText("");
    s_text.clear();
}

void KeypadController::showNavigationBar()
{
    if (ui::NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(false);
}

bool KeypadController::isAccessCode(const std::string& text) const
{
    // The stored codes are upper case already, so the comparison ignores case.
    const std::string code = upper(text);
    return std::find(accessCodes.begin(), accessCodes.end(), code) != accessCodes.end();
}

// Sends one lookup for the code, replacing whatever was queued. With openChart the flag is raised
// before the request leaves, so the answer finds it set.
void KeypadController::lookUp(const std::string& code, bool openChart)
{
    // Ten bytes hold the eight characters of an index code such as "SH000001" with the terminator.
    char buffer[10];
    fnd::safeCopy(buffer, code);
    DataEngine& engine = DataEngine::Instance();
    engine.clearRequestQueue();
    if (openChart)
        ScreenNavigator::current().setNeedAutoSwitch(true);
    engine.requestSecuritySData(buffer);
}

void KeypadController::buttonClickAtIndex(SearBtn& key)
{
    // A key may add several characters at once, as "600" or "00" do.
    s_text += key.btnText;
    const bool show = queryType == 1 ? querySecurityProcessClick() : queryStockProcessClick();
    if (show)
        displayTF->setText(s_text);
}

// Judges s_text after each key. Too long: everything is wiped and false tells the caller not to
// write the display. Too short, or an access code: it is shown without a lookup. Exactly
// kCodeLength: it is looked up right away, with no need for the done key.
bool KeypadController::checkTyped(bool stockMode)
{
    // Reached when a key adds more than fits: "600" with two places left is one too many.
    if (s_text.size() > kCodeLength) {
        displayTF->setText("");
        s_text.clear();
        return false;
    }
    if (s_text.size() < kCodeLength || isAccessCode(s_text))
        return true;
    lookUp(s_text, stockMode);
    if (stockMode)
        showNavigationBar();
    return true;
}

bool KeypadController::queryStockProcessClick()
{
    return checkTyped(true);
}

bool KeypadController::querySecurityProcessClick()
{
    return checkTyped(false);
}

void KeypadController::buttonSHSZClick(SearBtn& key)
{
    // The index keys open the chart whatever queryType is, and leave the typed text as it was.
    lookUp(key.btnText == "03" ? "SH000001" : "SZ399001", true);
}

void KeypadController::deleteChar(SearBtn&)
{
    // Removes one character, so a "600" typed with one key takes three presses to delete.
    if (!s_text.empty())
        s_text.pop_back();
    displayTF->setText(s_text);
}

void KeypadController::changeKeypad(SearBtn&)
{
    // The typed text is not part of the page, so it survives the change and codes can mix letters
    // and digits.
    showKeySet(keyPadView1 ? KeySet::Letters : KeySet::Digits);
}

void KeypadController::doneButton(SearBtn&)
{
    const std::string text = displayTF->text();
    showNavigationBar();
    if (queryType == 1)
        querySecurityDonBtn(text);
    else
        queryStockDoneBtn(text);
}

void KeypadController::done(const std::string& text, bool stockMode)
{
    // A true result means the text has been dealt with, and no lookup follows.
    if (queryNormalStock(text))
        return;
    DataEngine& engine = DataEngine::Instance();
    (stockMode ? engine.nMinViewPageNumber : engine.nFuturesMinViewPageNumber) = 0;
    // The page number is reset before the lookup, so the chart it opens starts on page 0.
    lookUp(text, stockMode);
}

void KeypadController::queryStockDoneBtn(const std::string& text)
{
    done(text, true);
}

void KeypadController::querySecurityDonBtn(const std::string& text)
{
    done(text, false);
}

void KeypadController::cancel()
{
    ScreenNavigator::current().popView(true);
}

void KeypadController::responseNoData()
{
    // An empty answer that arrives while another screen is showing must not raise the alert there.
    if (!isviewupdate)
        return;
    // Nothing will open: the toolbars, which wait while a lookup is out, work again.
    ScreenNavigator::current().setNeedAutoSwitch(false);
    ui::AlertView::show(std::make_unique<ui::AlertView>("注意", "无此代码!", nullptr, "确定"));
    displayTF->setText("");
    s_text.clear();
}
