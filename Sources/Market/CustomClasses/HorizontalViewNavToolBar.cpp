/*
 * Lays out the top bar's buttons and labels once, in the constructor, and afterwards only changes
 * their text, colour or visibility. Taps pass to the attached receiver; without one they do
 * nothing. Two notifications show and hide the spinner, and a repeating timer rewrites the clock.
 * Both call back into this object, so the destructor has to end them.
 */
#include "Market/CustomClasses/HorizontalViewNavToolBar.h"

#include "Core/NotificationCenter.h"
#include "Core/RunLoop.h"
#include "Foundation/Dates.h"
#include "Graphics/Image.h"
#include "Market/CustomClasses/HViewNavToolBarOperation.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/DataProvider/DataEngine.h"
#include "UI/ActivityIndicatorView.h"
#include "UI/Button.h"
#include "UI/ImageView.h"
#include "UI/Label.h"
#include "Util/ColorConstant.h"
#include "Util/Gdip.h"

#include <ctime>

namespace {

constexpr int kBarFontSize = 14;
constexpr double kTitleWidth = 70;

// The device's own zone, as its local time shows.
int localOffset(double seconds)
{
    // The offset is taken for the given moment, so a daylight saving change is followed. A zone
    // eight hours east of UTC gives 28800 seconds.
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local {};
    localtime_r(&t, &local);
    return static_cast<int>(local.tm_gmtoff);
}

std::unique_ptr<ui::Label> makeLabel(const gfx::Rect& frame, const gfx::Font& font, gfx::Color color)
{
    auto label = std::make_unique<ui::Label>(frame);
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setFont(font);
    label->setTextColor(color);
    return label;
}

} // namespace

std::function<double()> HorizontalViewNavToolBar::wallClock = [] { return fnd::Dates::now(); };

HorizontalViewNavToolBar::HorizontalViewNavToolBar(const gfx::Rect& frame, ui::ViewController* controller)
    : ViewBase(frame, controller)
{
    // Set before the children are made, since their fonts read it.
    fontsize = kBarFontSize;
    const double w = frame.width(), h = frame.height();
    const gfx::Color plane = *ColorConstant::Instance().getColorWith("clrPlane");
    const gfx::Color white = gfx::Color::whiteColor();
    setBackgroundColor(gfx::Color::black());

    auto background = std::make_unique<ui::ImageView>(gfx::Image::named("BG_32H.png").stretchable(0, 0));
    background->setFrame({ 0, 0, w, kHeight });
    addSubview(std::move(background));

    // Centred in height: a 38-point bar puts the 32-point button at y 3.
    auto sw = ui::Button::create(ui::ButtonType::Custom, { 2, (h - 32) / 2, 42, 32 });
    sw->setBackgroundImage(gfx::Image::named("Btn_W45H32.png"));
    sw->setFont(gfx::Font::boldSystemFont(fontsize));
    sw->setTitleColor(white);
    sw->addTarget(this, [this](ui::Control& s) { swichBtnAction(static_cast<ui::Button*>(&s)); },
                  ui::ControlEventTouchUpInside);
    switchBtn = addSubview(std::move(sw));

    auto pageButton = [&](const gfx::Rect& r, const char* image, int tag) {
        auto b = ui::Button::create(ui::ButtonType::Custom, r);
        b->setBackgroundColor(gfx::Color::clear());
        b->setImage(gfx::Image::named(image));
        b->setTag(tag);
        b->addTarget(this, [this](ui::Control& s) { pageBtnAction(static_cast<ui::Button*>(&s)); },
                     ui::ControlEventTouchUpInside);
        return addSubview(std::move(b));
    };
    // The page buttons, name and clock are placed from the right edge and the price figures from
    // the left. In a bar 568 wide the previous button begins at 349, past the 270 where the last
    // figure's label ends.
    prevPage = pageButton({ w - 219, 0, 30, h }, "Left_TR.png", 1);
    nextPage = pageButton({ w - 64, 0, 30, h }, "Right_TR.png", 2);

    // The clock ends at the bar's right edge: a wider label would run 3 points past the window.
    lTime = addSubview(makeLabel({ w - 41, 0, 41, h }, gfx::Font::boldSystemFont(fontsize), white));
    lTitle = addSubview(makeLabel({ w - 199, 0, 140, h }, gfx::Font::boldSystemFont(15), white));
    lPrice = addSubview(makeLabel({ 46, 0, 93, h }, gfx::Font::boldSystemFont(20), plane));
    lZd = addSubview(makeLabel({ 137, 0, 63, h }, gfx::Font::boldSystemFont(fontsize), plane));
    lZf = addSubview(makeLabel({ 200, 0, 70, h }, gfx::Font::boldSystemFont(fontsize), plane));

    auto spinner = std::make_unique<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::White);
    spinner->setCenter({ w - 20, h / 2 });
    // The spinner is started here once and then only hidden or shown, so the request callbacks
    // need not start or stop it. It is centred over the clock.
    spinner->startAnimating();
    spinner->setHidden(true);
    activityView = addSubview(std::move(spinner));

    // Fills the clock at once, as the timer first fires one interval later. It needs lTime, made
    // above.
    handleTimer();

    auto& center = base::NotificationCenter::defaultCenter();
    // Registered after the views exist, because the callbacks use activityView.
    center.addObserver(this, kRequestNotification, [this](const base::Notification&) { localRequsetCallBack(); });
    center.addObserver(this, kResponseNotification, [this](const base::Notification&) { localResponseCallback(); });
    timer = base::RunLoop::main().scheduleTimer(kClockInterval, true, [this](base::Timer&) { handleTimer(); });
}

HorizontalViewNavToolBar::~HorizontalViewNavToolBar()
{
    base::NotificationCenter::defaultCenter().removeObserver(this);
    timer.invalidate();
}

void HorizontalViewNavToolBar::setSwitchBtnTitle(const std::string& title)
{
    switchBtn->setTitle(title);
}

void HorizontalViewNavToolBar::setNavTitle(const std::string& name, const std::string& code)
{
    // Measured in the same 15-point bold font that lTitle is given; change both together, or the
    // trimmed name no longer keeps to its width.
    std::string text = Gdip::getDspStringEX(name, gfx::Font::boldSystemFont(15), static_cast<int>(kTitleWidth));
    text += ' ';
    text += code;
    lTitle->setText(text);
}

void HorizontalViewNavToolBar::setPriceString(const std::string& text, const gfx::Color* clr)
{
    setColoredText(lPrice, text, clr);
}

void HorizontalViewNavToolBar::setZDString(const std::string& text, const gfx::Color* clr)
{
    setColoredText(lZd, text, clr);
}

void HorizontalViewNavToolBar::setZFString(const std::string& text, const gfx::Color* clr)
{
    setColoredText(lZf, text, clr);
}

void HorizontalViewNavToolBar::setHiddenPageFlipBtn(bool hidden)
{
    prevPage->setHidden(hidden);
    nextPage->setHidden(hidden);
}

void HorizontalViewNavToolBar::setActivityViewHidden(bool hidden)
{
    activityView->setHidden(hidden);
}

void HorizontalViewNavToolBar::clearViewData()
{
    // Only the quote figures are emptied; name, code and clock stay.
    lPrice->setText({});
    lZd->setText({});
    lZf->setText({});
}

void HorizontalViewNavToolBar::swichBtnAction(ui::Button* sender)
{
    if (operation)
        operation->HViewNavToolBarSwitchAction(sender);
}

void HorizontalViewNavToolBar::pageBtnAction(ui::Button* sender)
{
    if (operation)
        operation->HViewNavToolBarPageAction(sender);
}

bool HorizontalViewNavToolBar::ownerShown() const
{
    // The cast gives null for no owner or another kind of controller, which counts as not shown.
    auto* screen = dynamic_cast<ViewBaseController*>(ownerController);
    return screen && screen->isviewupdate;
}

void HorizontalViewNavToolBar::localRequsetCallBack()
{
    // The notification is not addressed to one bar, so each reacts only while its own screen is
    // shown.
    if (ownerShown())
        activityView->setHidden(false);
}

void HorizontalViewNavToolBar::localResponseCallback()
{
    // Requests are not counted: one response hides the spinner, however many requests came before.
    if (ownerShown())
        activityView->setHidden(true);
}

void HorizontalViewNavToolBar::handleTimer()
{
    if (!lTime)
        return;
    // One reading serves both the time and its zone offset, so they belong to the same moment. The
    // display can lag the clock by up to one timer interval.
    double now = wallClock();
    lTime->setText(fnd::Dates::format(now, "HH:mm", localOffset(now)));
}
