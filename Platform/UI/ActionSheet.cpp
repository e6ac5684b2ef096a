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

constexpr double kPadding = 8;
constexpr double kSide = 20;
constexpr double kButtonHeight = 44;
constexpr double kButtonGap = 8;
// 13 lines of it (twelve line breaks) give the 216 points a picker needs.
const Font kTitleFont = Font::systemFont(13);

std::vector<ActionSheet*>& liveSheets()
{
    static std::vector<ActionSheet*> sheets;
    return sheets;
}

} // namespace

ActionSheetDelegate::~ActionSheetDelegate()
{
    ActionSheet::delegateGone(this);
}

void ActionSheet::delegateGone(ActionSheetDelegate* delegate)
{
    for (ActionSheet* sheet : liveSheets())
        if (sheet->m_delegate == delegate)
            sheet->m_delegate = nullptr;
}

ActionSheet::ActionSheet(std::string title, ActionSheetDelegate* delegate, std::string cancelButtonTitle,
                         std::string destructiveButtonTitle, std::vector<std::string> otherButtonTitles)
    : View(Rect { 0, 0, Screen::kWidth, 100 }), m_title(std::move(title)), m_delegate(delegate)
{
    liveSheets().push_back(this);
    setOpaque(false);
    auto label = std::make_unique<Label>();
    label->setBackgroundColor(Color::clear());
    label->setTextColor(Color::white(0.85));
    label->setFont(kTitleFont);
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(0);
    m_titleLabel = addSubview(std::move(label));
    m_titleLabel->setText(m_title);
    if (!cancelButtonTitle.empty()) {
        m_cancelIndex = 0;
        m_buttonTitles.push_back(std::move(cancelButtonTitle));
    }
    if (!destructiveButtonTitle.empty()) {
        m_destructiveIndex = int(m_buttonTitles.size());
        m_buttonTitles.push_back(std::move(destructiveButtonTitle));
    }
    for (auto& other : otherButtonTitles)
        m_buttonTitles.push_back(std::move(other));
    rebuildButtons();
}

ActionSheet::~ActionSheet()
{
    std::erase(liveSheets(), this);
}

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
    Weak<View> alive(raw);
    if (raw->m_delegate)
        raw->m_delegate->willPresentActionSheet(*raw);
    raw->place();
    raw->m_visible = true;
    window->presentModal(std::move(sheet));
    if (alive && raw->m_delegate)
        raw->m_delegate->didPresentActionSheet(*raw);
    return alive ? raw : nullptr;
}

std::vector<ActionSheet*> ActionSheet::shownSheets()
{
    std::vector<ActionSheet*> out;
    if (Window* window = Window::keyWindow())
        for (View* view : window->modals())
            if (auto* sheet = dynamic_cast<ActionSheet*>(view); sheet && sheet->m_visible)
                out.push_back(sheet);
    return out;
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

int ActionSheet::addButtonWithTitle(const std::string& title)
{
    m_buttonTitles.push_back(title);
    rebuildButtons();
    if (m_visible)
        place();
    return int(m_buttonTitles.size()) - 1;
}

std::string ActionSheet::buttonTitleAtIndex(int index) const
{
    return index >= 0 && index < numberOfButtons() ? m_buttonTitles[size_t(index)] : std::string();
}

int ActionSheet::firstOtherButtonIndex() const
{
    int first = std::max(m_cancelIndex, m_destructiveIndex) + 1;
    return first < numberOfButtons() ? first : -1;
}

Button* ActionSheet::buttonAtIndex(int index) const
{
    return index >= 0 && size_t(index) < m_buttons.size() ? m_buttons[size_t(index)] : nullptr;
}

void ActionSheet::rebuildButtons()
{
    for (Button* button : m_buttons)
        (void)button->removeFromSuperview();
    m_buttons.clear();
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto button = std::make_unique<Button>(ButtonType::Custom);
        button->setTitle(m_buttonTitles[size_t(i)]);
        button->setFont(Font::boldSystemFont(19));
        button->setTitleColor(i == m_cancelIndex || i == m_destructiveIndex ? Color::whiteColor() : Color::black());
        button->setTag(i + 1);
        button->addTarget(this, [this, i](Control&) { userClickedButton(i); }, ControlEventTouchUpInside);
        m_buttons.push_back(addSubview(std::move(button)));
    }
    setNeedsLayout();
}

double ActionSheet::titleBottom() const
{
    if (m_title.empty())
        return kPadding;
    const double inner = bounds().width() - 2 * kSide;
    return kPadding + kTitleFont.sizeOf(m_title, inner).height + kPadding;
}

double ActionSheet::contentHeight() const
{
    const double rows = double(m_buttons.size());
    return std::ceil(titleBottom() + rows * (kButtonHeight + kButtonGap) + kPadding + 4);
}

void ActionSheet::layoutSubviews()
{
    const double inner = bounds().width() - 2 * kSide;
    m_titleLabel->setHidden(m_title.empty());
    if (!m_title.empty())
        m_titleLabel->setFrame({ kSide, kPadding, inner, titleBottom() - 2 * kPadding });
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
        m_buttons[size_t(index)]->setFrame({ kSide, y, inner, kButtonHeight });
        y += kButtonHeight + kButtonGap;
    }
    // A title or button change while shown: keep the panel on the bottom edge.
    if (m_visible && std::abs(bounds().height() - contentHeight()) > 0.5)
        place();
    setNeedsDisplay();
}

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
        const Rect f = button->frame().insetBy(0.5, 0.5);
        Color face = Color::white(0.96);
        if (int(i) == m_cancelIndex)
            face = Color::white(0.2);
        else if (int(i) == m_destructiveIndex)
            face = Color::rgb(0xc8302a);
        if (button->isHighlighted())
            face = Color::rgb(0x3a6fd8);
        c->beginPath();
        c->addRoundedRect(f, 8);
        c->setFillColor(face);
        c->setStrokeColor(Color::black().withAlpha(0.7));
        c->fillAndStrokePath();
    }
}

void ActionSheet::userClickedButton(int index)
{
    close(index, true);
}

void ActionSheet::dismissWithClickedButtonIndex(int index, bool)
{
    close(index, false);
}

void ActionSheet::close(int index, bool clicked)
{
    if (!m_visible || m_closing)
        return;
    m_closing = true;
    DeletionGuard guard;
    // Kept alive through the callbacks; freed when this function returns.
    ViewPtr keep;
    if (Window* w = Window::keyWindow())
        keep = w->dismissModal(this);
    m_visible = false;
    if (clicked) {
        if (m_delegate)
            m_delegate->clickedButtonAtIndex(*this, index);
        if (onClick)
            onClick(*this, index);
    }
    if (m_delegate)
        m_delegate->willDismissWithButtonIndex(*this, index);
    if (m_delegate)
        m_delegate->didDismissWithButtonIndex(*this, index);
    if (onDismiss)
        onDismiss(*this, index);
    m_closing = false;
}

} // namespace ui
