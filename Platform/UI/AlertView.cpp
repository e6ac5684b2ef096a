/*
 * Builds, measures, places and paints a modal alert. The constructor makes the labels and buttons,
 * show() lays the alert out, turns it to the interface orientation and hands it to the key window,
 * and later changes to the text or the accessory room ask for a new layout. contentHeight() and
 * layoutSubviews() use the same paddings and font measurements, so a change to one must be matched
 * in the other. The button faces are painted by the alert's own drawRect() from the frames that
 * layout gave them.
 */
#include "UI/AlertView.h"

#include "Core/Log.h"
#include "Graphics/Context.h"
#include "UI/Application.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "UI/ScrollView.h"
#include "UI/Window.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ui {

namespace {

constexpr double kWidth = 284;
constexpr double kAlertPadding = 16;
constexpr double kAlertButtonHeight = 43;
constexpr double kAlertButtonGap = 8;
// Kept clear above and below an alert that fills the screen.
constexpr double kScreenMargin = 10;
const Font kAlertTitleFont = Font::boldSystemFont(18);
const Font kMessageFont = Font::systemFont(16);

} // namespace

AlertViewDelegate::~AlertViewDelegate()
{
    AlertView::delegateGone(this);
}

AlertView::AlertView(std::string title, std::string message, AlertViewDelegate* delegate, std::string cancelButtonTitle,
                     std::vector<std::string> otherButtonTitles)
    : ButtonPanel(Rect { 0, 0, kWidth, 120 }, delegate), m_title(std::move(title)), m_message(std::move(message))
{
    setOpaque(false);
    auto label = [](const Font& font) {
        auto l = std::make_unique<Label>();
        l->setBackgroundColor(Color::clear());
        l->setTextColor(Color::whiteColor());
        l->setFont(font);
        l->setTextAlignment(TextAlignment::Center);
        l->setNumberOfLines(0);
        l->setShadowColor(Color::black().withAlpha(0.6));
        return l;
    };
    m_titleLabel = addSubview(label(kAlertTitleFont));
    m_titleLabel->setText(m_title);
    auto scroller = std::make_unique<ScrollView>();
    scroller->setBackgroundColor(Color::clear());
    scroller->setOpaque(false);
    scroller->setClipsToBounds(true);
    // The message's own scroller: it scrolls when the text does not fit on the screen.
    m_messageLabel = addSubview(std::move(scroller))->addSubview(label(kMessageFont));
    m_messageLabel->setText(m_message);
    if (!cancelButtonTitle.empty()) {
        m_cancelIndex = 0;
        m_buttonTitles.push_back(std::move(cancelButtonTitle));
    }
    for (auto& other : otherButtonTitles)
        m_buttonTitles.push_back(std::move(other));
    // Comes last because the titles, with the cancel title in front, have to be complete first.
    rebuildButtons();
}

AlertView::~AlertView() = default;

AlertView* AlertView::show(std::unique_ptr<AlertView> alert)
{
    Window* window = Window::keyWindow();
    // The parameter owns the alert, so on this path it is destroyed on return and the caller must
    // not keep a pointer to it.
    if (!alert || !window) {
        base::log::system("alert not shown: no window");
        return nullptr;
    }
    AlertView* raw = alert.get();
    base::log::system("qel: alert %s", raw->m_title.c_str());
    DeletionGuard guard;
    // The delegate's callbacks and the presentation may end the alert, so it is watched from here
    // on and null is returned if it has gone.
    Weak<View> alive(raw);
    if (raw->m_delegate)
        raw->m_delegate->willPresentAlertView(*raw);
    // Laid out after willPresentAlertView(), so that text the delegate changes there is measured
    // too, and before centring, because layout may resize the box.
    raw->setNeedsLayout();
    raw->layoutIfNeeded();
    Rect wb = window->bounds();
    raw->setCenter({ wb.midX(), wb.midY() });
    // Upright for the user whichever way the interface is turned.
    switch (Application::Instance().statusBarOrientation()) {
    case InterfaceOrientationLandscapeRight: raw->setTransform(Transform::rotation(M_PI / 2)); break;
    case InterfaceOrientationLandscapeLeft: raw->setTransform(Transform::rotation(-M_PI / 2)); break;
    case InterfaceOrientationPortraitUpsideDown: raw->setTransform(Transform::rotation(M_PI)); break;
    default: raw->setTransform(Transform::identity()); break;
    }
    raw->m_visible = true;
    // Ownership passes to the window here; from now on raw may be used only while alive holds.
    window->presentModal(std::move(alert));
    if (alive && raw->m_delegate)
        raw->m_delegate->didPresentAlertView(*raw);
    return alive ? raw : nullptr;
}

void AlertView::setTitle(const std::string& title)
{
    m_title = title;
    m_titleLabel->setText(title);
    setNeedsLayout();
}

void AlertView::setMessage(const std::string& message)
{
    m_message = message;
    m_messageLabel->setText(message);
    setNeedsLayout();
}

int AlertView::firstOtherButtonIndex() const
{
    // With a cancel button the others start at 1, otherwise at 0. An alert with just a cancel
    // button gives 1 < 1, which fails, so the answer is -1.
    int first = m_cancelIndex == 0 ? 1 : 0;
    return first < numberOfButtons() ? first : -1;
}

void AlertView::styleButton(Button& button, int)
{
    button.setFont(Font::boldSystemFont(17));
}

void AlertView::setAccessoryHeight(double height)
{
    m_accessoryHeight = std::max(0.0, height);
    setNeedsLayout();
}

double AlertView::contentHeight() const
{
    // The height the alert would like, before any limit from the screen. With a title 22 tall, a
    // message 40 tall, no accessory and two buttons: 16 + 28 + 46 + 8 + 51 + 8 = 157.
    const double inner = kWidth - 2 * kAlertPadding;
    double h = kAlertPadding;
    if (!m_title.empty())
        h += kAlertTitleFont.sizeOf(m_title, inner).height + 6;
    if (!m_message.empty())
        h += kMessageFont.sizeOf(m_message, inner).height + 6;
    h += 8 + m_accessoryHeight;
    // Exactly two buttons share a row; any other number is stacked, one to a row.
    const bool sideBySide = m_buttons.size() == 2;
    size_t rows = sideBySide ? 1 : m_buttons.size();
    // Each row brings a gap with it, and the one below the last row is taken back, leaving just
    // the padding at the bottom.
    h += rows * (kAlertButtonHeight + kAlertButtonGap) + kAlertPadding - kAlertButtonGap;
    return std::ceil(h);
}

namespace {

// The tallest an alert may be on the key window, upright as it is shown.
double heightAvailable()
{
    const Window* window = Window::keyWindow();
    const Rect wb = window ? window->bounds() : Rect { 0, 0, 320, 480 };
    switch (Application::Instance().statusBarOrientation()) {
    case InterfaceOrientationLandscapeRight:
    // Lying sideways, the alert's height runs along the window's width: a window 320 wide leaves
    // 300.
    case InterfaceOrientationLandscapeLeft: return wb.width() - 2 * kScreenMargin;
    default: return wb.height() - 2 * kScreenMargin;
    }
}

} // namespace

void AlertView::layoutSubviews()
{
    const double inner = kWidth - 2 * kAlertPadding;
    const double wanted = contentHeight();
    // A message too long for the screen scrolls between the title and the buttons, which stay
    // on the screen so the alert can always be answered.
    const double height = std::min(wanted, std::floor(heightAvailable()));
    // What the message has to give up. If 600 is wanted on an upright window 480 tall, the height
    // is 460 and the cut 140, so a message 400 tall shows 260 and scrolls the rest.
    const double cut = wanted - height;
    auto* scroller = static_cast<ScrollView*>(m_messageLabel->superview());
    if (std::abs(bounds().height() - height) > 0.5 || bounds().width() != kWidth) {
        // The centre is put back after the resize so that the alert stays where show() placed it.
        Point c = center();
        setBounds({ 0, 0, kWidth, height });
        setCenter(c);
    }
    double y = kAlertPadding;
    if (!m_title.empty()) {
        double h = kAlertTitleFont.sizeOf(m_title, inner).height;
        m_titleLabel->setFrame({ kAlertPadding, y, inner, h });
        y += h + 6;
    }
    m_titleLabel->setHidden(m_title.empty());
    if (!m_message.empty()) {
        const double h = kMessageFont.sizeOf(m_message, inner).height;
        const double shown = std::max(0.0, h - cut);
        scroller->setFrame({ kAlertPadding, y, inner, shown });
        scroller->setContentSize({ inner, h });
        scroller->setScrollEnabled(cut > 0);
        m_messageLabel->setFrame({ 0, 0, inner, h });
        y += shown + 6;
    }
    scroller->setHidden(m_message.empty());
    m_messageLabel->setHidden(m_message.empty());
    // Buttons are placed up from the bottom edge, so the accessory room ends up as the space
    // between the message and the buttons.
    double by = height - kAlertPadding - kAlertButtonHeight;
    if (m_buttons.size() == 2) {
        double w = (inner - kAlertButtonGap) / 2;
        m_buttons[0]->setFrame({ kAlertPadding, by, w, kAlertButtonHeight });
        m_buttons[1]->setFrame({ kAlertPadding + w + kAlertButtonGap, by, w, kAlertButtonHeight });
    } else {
        // Stacked, the cancel button last.
        std::vector<Button*> order = m_buttons;
        // Turns [cancel, A, B] into [A, B, cancel]. This is a local copy; m_buttons keeps its
        // order, on which the button indices rest.
        if (m_cancelIndex == 0 && order.size() > 1)
            std::rotate(order.begin(), order.begin() + 1, order.end());
        // Runs from the last button to the first, stepping 51 up each time.
        for (size_t i = order.size(); i-- > 0;) {
            order[i]->setFrame({ kAlertPadding, by, inner, kAlertButtonHeight });
            by -= kAlertButtonHeight + kAlertButtonGap;
        }
    }
    setNeedsDisplay();
}

void AlertView::drawRect(const Rect&)
{
    gfx::Context* c = gfx::Context::current();
    if (!c)
        return;
    const Rect box = bounds().insetBy(1, 1);
    c->save();
    c->beginPath();
    c->addRoundedRect(box, 10);
    c->clipToPath();
    const std::array<gfx::GradientStop, 2> stops { { { 0, Color::rgba(0.16, 0.22, 0.38, 0.94) },
                                                     { 1, Color::rgba(0.05, 0.08, 0.18, 0.94) } } };
    c->drawLinearGradient(stops, { 0, box.minY() }, { 0, box.maxY() });
    // The clip is dropped before the outline is drawn, since a stroke lies half outside its path
    // and would lose that half.
    c->restore();
    c->setStrokeColor(Color::white(1, 0.8));
    c->setLineWidth(2);
    c->beginPath();
    c->addRoundedRect(box, 10);
    c->strokePath();
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        // Half a unit in, so that the outer edge of the 1-wide outline falls on the button's
        // frame.
        Rect f = m_buttons[i]->frame().insetBy(0.5, 0.5);
        c->beginPath();
        c->addRoundedRect(f, 6);
        const bool cancel = int(i) == m_cancelIndex && m_buttons.size() > 1;
        c->setFillColor(cancel ? Color::white(0.25, 0.6) : Color::white(1, 0.22));
        c->setStrokeColor(Color::white(1, 0.45));
        c->setLineWidth(1);
        c->fillAndStrokePath();
    }
}

} // namespace ui
