/*
 * Builds a modal panel of title and buttons, sizes it to its content, sets it along the
 * interface's bottom edge and paints it. The constructor fixes the button order and the indexes
 * that layout, title colours and painting all compare against. Showing it tells the delegate,
 * places the sheet and hands ownership to the key window. Height follows from the title's wrapped
 * height and the number of buttons, so the width has to be set before anything is measured. Layout
 * places the sheet again when a change while shown alters that height.
 */
#include "UI/ActionSheet.h"

#include "Core/Log.h"
#include "Graphics/Context.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "UI/Screen.h"
#include "UI/Window.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ui {

namespace {

constexpr double kSheetPadding = 8;
constexpr double kSide = 20;
// A row takes 44 + 8 = 52 points; contentHeight() and layoutSubviews() must both step by this sum.
constexpr double kSheetButtonHeight = 44;
constexpr double kSheetButtonGap = 8;
// 13 lines of it (twelve line breaks) give the 216 points a picker needs.
const Font kSheetTitleFont = Font::systemFont(13);

} // namespace

ActionSheetDelegate::~ActionSheetDelegate()
{
    ActionSheet::delegateGone(this);
}

// The height of 100 is provisional until place() measures the content. An empty cancel or
// destructive title adds no button, while the other titles are added even when empty.
ActionSheet::ActionSheet(std::string title, ActionSheetDelegate* delegate, std::string cancelButtonTitle,
                         std::string destructiveButtonTitle, std::vector<std::string> otherButtonTitles)
    : ButtonPanel(Rect { 0, 0, Screen::kWidth, 100 }, delegate), m_title(std::move(title))
{
    setOpaque(false);
    auto label = std::make_unique<Label>();
    label->setBackgroundColor(Color::clear());
    label->setTextColor(Color::white(0.85));
    label->setFont(kSheetTitleFont);
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(0);
    m_titleLabel = addSubview(std::move(label));
    m_titleLabel->setText(m_title);
    if (!cancelButtonTitle.empty()) {
        m_cancelIndex = 0;
        m_buttonTitles.push_back(std::move(cancelButtonTitle));
    }
    if (!destructiveButtonTitle.empty()) {
        // The position it is about to take: 1 after a cancel button, 0 without one.
        m_destructiveIndex = int(m_buttonTitles.size());
        m_buttonTitles.push_back(std::move(destructiveButtonTitle));
    }
    for (auto& other : otherButtonTitles)
        m_buttonTitles.push_back(std::move(other));
    // Comes after the titles and both indexes are set, because styleButton() chooses colours by
    // index.
    rebuildButtons();
}

ActionSheet::~ActionSheet() = default;

ActionSheet* ActionSheet::showInView(std::unique_ptr<ActionSheet> sheet, View* view)
{
    (void)view;  // the sheet covers the whole interface's bottom whatever view it is shown in
    Window* window = Window::keyWindow();
    if (!sheet || !window) {
        base::log::system("action sheet not shown: no window");
        return nullptr;
    }
    ActionSheet* raw = sheet.get();
    if (raw->m_visible)
        return raw;
    DeletionGuard guard;
    // A delegate may close the sheet from within a callback, so the raw pointer is used after
    // presenting only while this reference still holds.
    Weak<View> alive(raw);
    if (raw->m_delegate)
        raw->m_delegate->willPresentActionSheet(*raw);
    // Follows willPresentActionSheet(), so a title the delegate changes there is included in the
    // measured height.
    raw->place();
    raw->m_visible = true;
    window->presentModal(std::move(sheet));
    if (alive && raw->m_delegate)
        raw->m_delegate->didPresentActionSheet(*raw);
    return alive ? raw : nullptr;
}

void ActionSheet::place()
{
    // Along the bottom of the interface, which may be turned inside the portrait window.
    const Rect screen = Screen::bounds();
    setBounds({ 0, 0, screen.width(), bounds().height() });  // the title wraps in this width
    const double height = contentHeight();
    Screen::placeInInterface(*this, { 0, screen.height() - height, screen.width(), height });
    setNeedsLayout();
}

void ActionSheet::setTitle(const std::string& title)
{
    m_title = title;
    m_titleLabel->setText(title);
    if (m_visible)
        place();
    setNeedsLayout();
}

void ActionSheet::setActionSheetStyle(ActionSheetStyle style)
{
    m_style = style;
    setNeedsDisplay();
}

// With cancel at 0, destructive at 1 and four buttons this gives 2; with just those two, 2 < 2
// fails and the result is -1.
int ActionSheet::firstOtherButtonIndex() const
{
    int first = std::max(m_cancelIndex, m_destructiveIndex) + 1;
    return first < numberOfButtons() ? first : -1;
}

// White suits the dark and red faces drawRect() paints for these two indexes, black the light face
// of the others.
void ActionSheet::styleButton(Button& button, int index)
{
    button.setFont(Font::boldSystemFont(19));
    button.setTitleColor(index == m_cancelIndex || index == m_destructiveIndex ? Color::whiteColor() : Color::black());
}

// Where the first button starts: padding, wrapped title, padding. A 320-point sheet wraps the
// title in 280.
double ActionSheet::titleBottom() const
{
    if (m_title.empty())
        return kSheetPadding;
    const double inner = bounds().width() - 2 * kSide;
    return kSheetPadding + kSheetTitleFont.sizeOf(m_title, inner).height + kSheetPadding;
}

// Three buttons and no title give 8 + 3 × 52 + 8 + 4 = 176. The 4 is the extra space above the
// cancel button, reserved even when there is none.
double ActionSheet::contentHeight() const
{
    const double rows = double(m_buttons.size());
    return std::ceil(titleBottom() + rows * (kSheetButtonHeight + kSheetButtonGap) + kSheetPadding + 4);
}

// Since place() requests another layout, the half-point comparison with contentHeight() is what
// ends the cycle once the height fits.
void ActionSheet::layoutSubviews()
{
    const double inner = bounds().width() - 2 * kSide;
    m_titleLabel->setHidden(m_title.empty());
    if (!m_title.empty())
        m_titleLabel->setFrame({ kSide, kSheetPadding, inner, titleBottom() - 2 * kSheetPadding });
    // The destructive button first, then the others, the cancel button last.
    std::vector<int> order;
    if (m_destructiveIndex >= 0)
        order.push_back(m_destructiveIndex);
    for (int i = 0; i < numberOfButtons(); ++i)
        if (i != m_cancelIndex && i != m_destructiveIndex)
            order.push_back(i);
    if (m_cancelIndex >= 0)
        order.push_back(m_cancelIndex);
    double y = titleBottom();
    for (int index : order) {
        if (index == m_cancelIndex && order.size() > 1)
            y += 4;  // set apart from the choices
        m_buttons[size_t(index)]->setFrame({ kSide, y, inner, kSheetButtonHeight });
        y += kSheetButtonHeight + kSheetButtonGap;
    }
    // A title or button change while shown: keep the panel on the bottom edge.
    if (m_visible && std::abs(bounds().height() - contentHeight()) > 0.5)
        place();
    // drawRect() paints the faces from the buttons' frames, so moved buttons need a repaint.
    setNeedsDisplay();
}

// Paints the button faces as well as the background. Automatic and Default share the blue
// gradient, and BlackOpaque alone has full alpha.
void ActionSheet::drawRect(const Rect&)
{
    gfx::Context* c = gfx::Context::current();
    if (!c)
        return;
    const Rect b = bounds();
    const bool black = m_style == ActionSheetStyle::BlackOpaque || m_style == ActionSheetStyle::BlackTranslucent;
    const double alpha = m_style == ActionSheetStyle::BlackOpaque ? 1 : 0.9;
    const Color top = black ? Color::white(0.25, alpha) : Color::rgba(0.30, 0.36, 0.48, alpha);
    const Color bottom = black ? Color::white(0.02, alpha) : Color::rgba(0.10, 0.13, 0.22, alpha);
    const std::array<gfx::GradientStop, 2> stops { { { 0, top }, { 1, bottom } } };
    c->save();
    c->clipToRect(b);
    c->drawLinearGradient(stops, { 0, b.minY() }, { 0, b.maxY() });
    c->restore();
    c->setStrokeColor(Color::white(1, 0.35));
    c->setLineWidth(1);
    c->strokeLine({ b.minX(), b.minY() + 0.5 }, { b.maxX(), b.minY() + 0.5 });
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const Button* button = m_buttons[i];
        // Half a point in, the one-point outline stays within the button's frame.
        const Rect f = button->frame().insetBy(0.5, 0.5);
        Color face = Color::white(0.96);
        if (int(i) == m_cancelIndex)
            face = Color::white(0.2);
        else if (int(i) == m_destructiveIndex)
            face = Color::rgb(0xc8302a);
        // Tested last, so a pressed button turns blue even if it is the cancel or destructive one.
        if (button->isHighlighted())
            face = Color::rgb(0x3a6fd8);
        c->beginPath();
        c->addRoundedRect(f, 8);
        c->setFillColor(face);
        c->setStrokeColor(Color::black().withAlpha(0.7));
        c->fillAndStrokePath();
    }
}

} // namespace ui
