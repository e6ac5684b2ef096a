/*
 * Shows notices one at a time in a single clipped text line, driven by a repeating timer. An
 * arriving XML document is read from the shared engine and parsed through the delegate callbacks
 * into scrollInfo; setDataInfo then takes mode and timing from the first notice and restarts the
 * timer. At a tick, showDataInfo puts the notice at sel into the label, moves sel on and starts
 * the entry effect, and a one-shot timer later starts the matching exit. The exit delay is looked
 * up from the switch interval, so the speed table and slideOutDelay have to change together. When
 * there is no notice to show, a tick shows the welcome text instead if the shared bnodata flag is
 * set.
 */
#include "Market/CustomClasses/ScrollTextView.h"

#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Graphics/Image.h"
#include "Market/DataProvider/DataEngine.h"
#include "UI/ImageView.h"
#include "UI/Label.h"
#include "UI/Screen.h"
#include "Util/Gdip.h"
#include "Util/Util.h"

#include <cmath>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr int kTickerFontSize = 16;
constexpr double kWelcomeWidth = 300;
constexpr double kLeftRestX = 5;
constexpr const char* kWelcome = "岚汀证券%@欢迎您";
constexpr const char* kWhite = "FFFFFF";

// White space, line ends and control characters, also the no-break and ideographic spaces.
size_t blankAt(std::string_view s, size_t i)
{
    // Without the unsigned cast, UTF-8 bytes from 0x80 up could be negative and pass the <= 0x20
    // test as blanks.
    const auto c = static_cast<unsigned char>(s[i]);
    if (c <= 0x20 || c == 0x7f)
        return 1;
    if (s.substr(i, 2) == "\xC2\xA0")
        return 2;
    if (s.substr(i, 3) == "\xE3\x80\x80")
        return 3;
    return 0;
}

// Mirror of blankAt for the blank that ends just before end; the multi-byte spaces are compared
// whole, because their last byte alone does not identify them.
size_t blankBefore(std::string_view s, size_t end)
{
    if (end >= 1 && blankAt(s, end - 1) == 1)
        return 1;
    if (end >= 2 && s.substr(end - 2, 2) == "\xC2\xA0")
        return 2;
    if (end >= 3 && s.substr(end - 3, 3) == "\xE3\x80\x80")
        return 3;
    return 0;
}

// The result is a view into the caller's bytes, so it lives no longer than they do. For a space,
// an ideographic space, "A" and a line end (6 bytes), begin moves to 1 and then 4, end moves to 5,
// and "A" remains. Input of nothing but blanks gives an empty view.
std::string_view trimmed(std::string_view s)
{
    size_t begin = 0, end = s.size();
    while (begin < end)
        if (size_t n = blankAt(s, begin))
            begin += n;
        else
            break;
    while (end > begin)
        if (size_t n = blankBefore(s, end))
            end -= n;
        else
            break;
    return s.substr(begin, end - begin);
}

// Puts the broker name in place of the %@ marker. The marker must stay in kWelcome: without it
// find gives npos, and at + 2 would wrap round to 1.
std::string welcomeText(const std::string& broker)
{
    const std::string_view text = kWelcome;
    const size_t at = text.find("%@");
    std::string welcome(text.substr(0, at));
    welcome += broker;
    welcome += text.substr(at + 2);
    return welcome;
}

} // namespace

bool ScrollTextView::bnodata = false;

ScrollTextView::ScrollTextView(const gfx::Rect& frame, ui::ViewController* controller) : ViewBase(frame, controller)
{
    fontsize = kTickerFontSize;
    bViewUpdate = true;
    sel = 0;
    fAlphaVal = 0;
    // No speed has been read yet, so this first timer runs at kDefaultSwitchSpeed.
    restartTimer();
    setBackgroundColor(gfx::Color::clear());

    auto background = std::make_unique<ui::ImageView>(gfx::Image::named("BG_ScrollView.png").stretchable(0, 0));
    background->setFrame({ 0, 0, ui::Screen::applicationFrame().width(), frame.height() });
    imgView = addSubview(std::move(background));

    // The window is added after the background, so it lies over it. It clips the label, which is
    // how a notice can wait out of sight just outside the line.
    auto window = std::make_unique<ui::View>(gfx::Rect { 0, 0, frame.width(), frame.height() });
    window->setClipsToBounds(true);
    window->setBackgroundColor(gfx::Color::clear());
    boundsView = addSubview(std::move(window));
    scrollLabel = boundsView->addSubview(std::make_unique<ui::Label>());
    scrollLabel->setBackgroundColor(gfx::Color::clear());
    scrollLabel->setTextColor(gfx::Color::whiteColor());
    scrollLabel->setFont(Util::GetSysFont2(fontsize));
}

ScrollTextView::~ScrollTextView() = default;

// nSwitchSpeed stays 0 until a notice brings a known speed; falling back here keeps a zero period
// away from the repeating timer.
double ScrollTextView::switchInterval() const
{
    return nSwitchSpeed > 0 ? nSwitchSpeed : kDefaultSwitchSpeed;
}

// The interval is read once, when the timer is scheduled, so a new nSwitchSpeed takes effect only
// after another call. The callback captures this and must not run after the view is gone.
void ScrollTextView::restartTimer()
{
    timer = base::RunLoop::main().scheduleTimer(switchInterval(), true, [this](base::Timer&) { handleTimer(); });
}

// Gives the label the size that the slides later read back from its frame, and puts it at its
// resting place.
void ScrollTextView::drawRect(const gfx::Rect& r)
{
    const double H = Util::GetSysFontHeight2(fontsize);
    // Centres the line one unit low: with a view height of 30 and a line height of 20, top is (30
    // - 20) / 2 + 1 = 6. The window is exactly one line high, so a label moved by its own height
    // is fully clipped.
    const double top = std::floor((bounds().height() - H) / 2 + 1);
    boundsView->setFrame({ r.x(), r.y() + top, r.width(), H });
    scrollLabel->setFrame({ r.x(), r.y(), r.width(), H });
    scrollLabel->setBackgroundColor(gfx::Color::clear());
    scrollLabel->setTextColor(gfx::Color::whiteColor());
    scrollLabel->setFont(Util::GetSysFont2(fontsize));
}

// The argument is not used; the bytes come from the engine. An empty document stops the notices by
// clearing bViewUpdate but leaves scrollInfo as it was.
void ScrollTextView::responseScrollWML(void*)
{
    const std::vector<uint8_t>& document = DataEngine::Instance().scrolldata;
    if (document.empty()) {
        bViewUpdate = false;
        return;
    }
    parseXMLData(document.data(), document.size());
    setDataInfo();
}

// Nothing is drawn here. The welcome waits for a tick of a ticker that has no notices to show or
// has its updating switched off.
void ScrollTextView::responseNoData()
{
    bnodata = true;
    restartTimer();
}

void ScrollTextView::reset()
{
    if (!scrollInfo.empty())
        restartTimer();
}

void ScrollTextView::handleTimer()
{
    showDataInfo();
}

// Drops text and state left from an earlier parse before starting. A failure is only logged:
// notices completed before the error stay in scrollInfo, and the old list survives if no wml
// element was reached.
void ScrollTextView::parseXMLData(const uint8_t* data, size_t length)
{
    fnd::XmlParser parser(std::string_view(reinterpret_cast<const char*>(data), length));
    parser.setDelegate(this);
    m_inNotice = false;
    currentStringValue.clear();
    if (!parser.parse())
        base::log::system("获取xml数据失败");
}

void ScrollTextView::didStartElement(std::string_view name, const fnd::XmlAttributes& attributes)
{
    if (name == "wml") {
        scrollInfo.clear();
    } else if (name == "tlt") {
        // Each notice is one record, so a missing attribute cannot put the lists out of step.
        m_pending = {};
        // An empty type or speed matches no known value, so the setters keep the mode and timing
        // already in force.
        m_pending.type = attributes.value("t").value_or("");
        m_pending.speed = attributes.value("s").value_or("");
        m_pending.color = attributes.value("c").value_or(kWhite);
        m_inNotice = true;
    }
}

// Text may arrive in several runs. They are trimmed separately and joined without a separator, so
// "ab " followed by " cd" becomes "abcd".
void ScrollTextView::foundCharacters(std::string_view text)
{
    const std::string_view run = trimmed(text);
    if (run.empty())
        return;
    if (currentStringValue.empty())
        currentStringValue.reserve(100);
    currentStringValue += run;
}

void ScrollTextView::didEndElement(std::string_view name)
{
    // A notice without text is left out.
    if (name == "tlt" && m_inNotice && !currentStringValue.empty()) {
        m_pending.text = currentStringValue;
        scrollInfo.push_back(std::move(m_pending));
    }
    if (name == "tlt")
        m_inNotice = false;
    // Cleared at the end of whichever element closes, so its text is not carried into the next
    // notice.
    currentStringValue.clear();
}

// Applies a freshly parsed list. The first notice is shown at once instead of after a full
// interval.
void ScrollTextView::setDataInfo()
{
    if (scrollInfo.empty()) {
        bViewUpdate = false;
        return;
    }
    setScrollType(scrollInfo.front().type);
    setScrollSpeed(scrollInfo.front().speed);  // after the type: the slide length depends on it
    // The alpha goes into the colour that showDataInfo builds, so it must be back at 1 first; a
    // fade may have left it near 0. The timer is restarted after the speed is set, because it
    // reads the interval.
    fAlphaVal = 1.0f;
    restartTimer();
    bViewUpdate = true;
    sel = 0;
    showDataInfo();
}

// An unknown type leaves nType unchanged. For a fade the first text is placed in the label
// straight away.
void ScrollTextView::setScrollType(const std::string& type)
{
    if (type == "0" || type == "1" || type == "2") {
        nType = type[0] - '0';
    } else if (type == "3") {
        nType = 3;
        if (!scrollInfo.empty())
            scrollLabel->setText(scrollInfo.front().text);
    }
}

// Switch speeds are in seconds; slide lengths are in tenths of a second for up and down and in
// eighths for left. Speed "1" gives an interval of 11 s with a slide of 30 / 10 = 3 s upwards or
// 35 / 8 = 4.375 s to the left. An unknown speed changes neither value.
void ScrollTextView::setScrollSpeed(const std::string& speed)
{
    struct Row {
        const char* s;
        int switchSpeed, upDown, leftFade;
    };
    static constexpr Row kSpeeds[] { { "0", 9, 20, 20 }, { "1", 11, 30, 35 }, { "2", 13, 40, 48 } };
    for (const Row& row : kSpeeds)
        if (speed == row.s) {
            nSwitchSpeed = row.switchSpeed;
            nScrollSpeed = nType == 1 || nType == 2 ? row.upDown : row.leftFade;
        }
}

gfx::Color ScrollTextView::getColorByColorVal(const std::string& text) const
{
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    char* end = nullptr;
    // strtoul would accept a sign, so the first character must be a hex digit; otherwise end stays
    // null and the error branch is taken. Parsing stops at the first character that is not hex,
    // and digits beyond the low 24 bits are masked off: "80FF8000" gives FF8000.
    const unsigned long value = std::isxdigit(static_cast<unsigned char>(*begin)) ? std::strtoul(begin, &end, 16) : 0;
    if (end == nullptr || end == begin) {
        base::log::system("--convert Hex color to rgb is error\n");
        return gfx::Color::black().withAlpha(fAlphaVal);
    }
    return gfx::Color::rgb(static_cast<uint32_t>(value & 0xffffff)).withAlpha(fAlphaVal);
}

void ScrollTextView::showDataInfo()
{
    if (bViewUpdate && !scrollInfo.empty()) {
        // sel is public and the list can be replaced by a shorter one, so the index is checked
        // before use.
        if (sel < 0 || size_t(sel) >= scrollInfo.size())
            sel = 0;
        const ScrollNotice& notice = scrollInfo[size_t(sel)];
        scrollLabel->setText(notice.text);
        m_shownColor = getColorByColorVal(notice.color);
        scrollLabel->setTextColor(m_shownColor);
        // From here sel names the notice for the next tick: with three notices it runs 0, 1, 2, 0.
        // A single notice is simply shown again.
        if (size_t(++sel) >= scrollInfo.size())
            sel = 0;
        switch (nType) {
        case 1: scrollToUpIn(); break;
        case 2: scrollToDownIn(); break;
        case 0: scrollToLeftIn(); break;
        case 3: dspGradualIn(); break;
        default: break;
        }
        return;
    }
    if (!bnodata)
        return;
    // Cleared before showing, so one empty answer brings the welcome once, in whichever ticker
    // gets here first.
    bnodata = false;
    const std::string text = welcomeText(DataEngine::Instance().ProName);
    scrollLabel->setText(text);
    const double H = Util::GetSysFontHeight2(fontsize);
    scrollLabel->setFrame({ double(Gdip::getCenterX(text, scrollLabel->font())), 0, kWelcomeWidth, H });
}

// The start frame is set before the animation begins, so the label jumps there; the end frame is
// set inside the block and is the change that gets animated.
void ScrollTextView::slide(const char* name, double duration, gfx::Rect from, gfx::Rect to)
{
    scrollLabel->setFrame(from);
    ui::View::beginAnimations(name, nullptr);
    ui::View::setAnimationDuration(duration);
    ui::View::setAnimationCurve(ui::AnimationCurve::Linear);
    ui::View::setAnimationDelegate(this);
    ui::View::setAnimationRepeatAutoreverses(false);
    ui::View::setAnimationRepeatCount(1);
    scrollLabel->setFrame(to);
    ui::View::commitAnimations();
}

// Runs step once after delay seconds, counted from the start of the entry effect and not from its
// end.
void ScrollTextView::scheduleOut(double delay, void (ScrollTextView::*step)())
{
    m_stepTimer = base::RunLoop::main().afterDelay(delay, [this, step] { (this->*step)(); });
}

// Seconds from the start of the entry to the start of the exit. For up and down the exit ends just
// as the next notice enters: at interval 11 it starts at 8 s and lasts 30 / 10 = 3 s.
double ScrollTextView::slideOutDelay(bool left) const
{
    switch (int(switchInterval())) {
    case 9: return 7;
    case 13: return left ? 8 : 9;
    default: return left ? 7 : 8;
    }
}

namespace {

gfx::Rect withY(gfx::Rect r, double y) { return { r.x(), y, r.width(), r.height() }; }
gfx::Rect withX(gfx::Rect r, double x) { return { x, r.y(), r.width(), r.height() }; }

} // namespace

// Positions are relative to the clipping window: y equal to the height is just below it, 0 is at
// rest, and minus the height is just above it.
void ScrollTextView::scrollToUpIn()
{
    const gfx::Rect f = scrollLabel->frame();
    slide("ToUpAnimation", nScrollSpeed / 10.0, withY(f, f.height()), withY(f, 0));
    scheduleOut(slideOutDelay(false), &ScrollTextView::scrollToUpOut);
}

void ScrollTextView::scrollToUpOut()
{
    const gfx::Rect f = scrollLabel->frame();
    slide("ToUpAnimation", nScrollSpeed / 10.0, withY(f, 0), withY(f, -f.height()));
}

void ScrollTextView::scrollToDownIn()
{
    const gfx::Rect f = scrollLabel->frame();
    slide("ToDownAnimation", nScrollSpeed / 10.0, withY(f, -f.height()), withY(f, 0));
    scheduleOut(slideOutDelay(false), &ScrollTextView::scrollToDownOut);
}

void ScrollTextView::scrollToDownOut()
{
    const gfx::Rect f = scrollLabel->frame();
    slide("ToDownAnimation", nScrollSpeed / 10.0, withY(f, 0), withY(f, f.height()));
}

// With a label 320 wide the entry runs from x = 320 to 5, and the exit from 5 to -315.
void ScrollTextView::scrollToLeftIn()
{
    const gfx::Rect f = scrollLabel->frame();
    slide("ToLeftAnimation", nScrollSpeed / 8.0, withX(f, f.width()), withX(f, kLeftRestX));
    scheduleOut(slideOutDelay(true), &ScrollTextView::scrollToLeftOut);
}

void ScrollTextView::scrollToLeftOut()
{
    const gfx::Rect f = scrollLabel->frame();
    slide("ToLeftAnimation", nScrollSpeed / 8.0, withX(f, kLeftRestX), withX(f, kLeftRestX - f.width()));
}

void ScrollTextView::applyAlpha()
{
    // Steps of a tenth in float do not land on 0 and 1 exactly.
    m_shownColor = m_shownColor.withAlpha(std::clamp(double(fAlphaVal), 0.0, 1.0));
    scrollLabel->setTextColor(m_shownColor);
}

// Alpha is zeroed and applied before the first fade step, so the new text does not flash at full
// strength.
void ScrollTextView::dspGradualIn()
{
    fAlphaVal = 0;
    timerOut.invalidate();  // a fade-out still under way would fight the new fade-in
    showInfoIn();
    applyAlpha();
    // The fade-out begins 2 s before the next tick and needs about ten steps of 0.1 s, so it is
    // over before the next notice.
    scheduleOut(switchInterval() - 2, &ScrollTextView::dspGradualOut);
}

void ScrollTextView::dspGradualOut()
{
    showInfoOut();
}

void ScrollTextView::showInfoIn()
{
    timerIn = base::RunLoop::main().scheduleTimer(kFadeStep, true, [this](base::Timer&) { setCoverViewAlphaAscending(); });
}

// Both fades write fAlphaVal, so the fade-in timer is stopped before the fade-out timer starts.
void ScrollTextView::showInfoOut()
{
    timerIn.invalidate();
    timerOut = base::RunLoop::main().scheduleTimer(kFadeStep, true, [this](base::Timer&) { setCoverViewAlphaDescending(); });
}

// One step of the fade-in, about ten in all. The timer is stopped by the first tick that finds the
// alpha at 1 or more, not by the step that reaches it.
void ScrollTextView::setCoverViewAlphaAscending()
{
    if (fAlphaVal < 1.0f) {
        fAlphaVal = static_cast<float>(double(fAlphaVal) + 0.1);
        applyAlpha();
    } else {
        timerIn.invalidate();
    }
}

void ScrollTextView::setCoverViewAlphaDescending()
{
    if (fAlphaVal > 0.0f) {
        fAlphaVal = static_cast<float>(double(fAlphaVal) - 0.1);
        applyAlpha();
    } else {
        timerOut.invalidate();
    }
}
