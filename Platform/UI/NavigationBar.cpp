/*
 * Shows one navigation item at a time by borrowing its custom views and making buttons for the
 * rest. The cycle is to give back what the current item lent, switch or keep the item, then
 * rebuild and lay out. While an item is shown, it and its button items point back to this bar, and
 * their custom views are owned by the bar as subviews. Layout places the buttons before the title,
 * which gets the room that is left. Drawing paints the background and the shapes behind the made
 * buttons.
 */
#include "UI/NavigationBar.h"

#include "Graphics/Context.h"
#include "UI/BarButtonItem.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "UI/NavigationItem.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ui {

namespace {
constexpr double kBarButtonHeight = 30;
constexpr double kBarMargin = 5;
constexpr double kMaxButtonWidth = 110;
constexpr double kMinButtonWidth = 40;
const Font kBarTitleFont = Font::boldSystemFont(20);
const Font kButtonFont = Font::boldSystemFont(12);
} // namespace

NavigationBar::NavigationBar(const Rect& frame) : View(frame)
{
    setAutoresizingMask(FlexibleWidth);
    auto title = std::make_unique<Label>();
    title->setBackgroundColor(Color::clear());
    title->setTextColor(Color::whiteColor());
    title->setFont(kBarTitleFont);
    title->setTextAlignment(TextAlignment::Center);
    title->setAdjustsFontSizeToFitWidth(true);
    title->setMinimumFontSize(14);
    title->setShadowColor(Color::black().withAlpha(0.5));
    m_title = addSubview(std::move(title));
}

NavigationBar::~NavigationBar()
{
    // Hands custom views back to the item before the subviews are destroyed, and clears the item's
    // pointers to this bar.
    returnBorrowed();
}

void NavigationBar::setBarStyle(BarStyle style)
{
    m_style = style;
    setNeedsDisplay();
}

void NavigationBar::setTintColor(Color color)
{
    m_tint = color;
    setNeedsDisplay();
}

void NavigationBar::showItem(NavigationItem* item, bool showBack)
{
    // This must come before m_item changes, since the views are returned to the item that m_item
    // names.
    returnBorrowed();
    m_item = item;
    m_showBack = showBack;
    rebuild();
}

void NavigationBar::itemChanged()
{
    returnBorrowed();
    rebuild();
}

void NavigationBar::itemGone(NavigationItem* item)
{
    if (m_item != item)
        return;
    // The item must still be alive here, because returning the views writes into it.
    returnBorrowed();
    m_item = nullptr;
    rebuild();
}

void NavigationBar::returnBorrowed()
{
    // Borrowing happens just while an item is set, so without one there is nothing to return.
    if (!m_item)
        return;
    // Custom views go back to their items, the made buttons are dropped.
    if (m_titleCustom && m_titleCustom->superview() == this)
        m_item->m_titleView = m_titleCustom->removeFromSuperview();
    if (BarButtonItem* left = m_item->m_left.get()) {
        // A view that has since moved to another parent is left there; the check takes back just
        // what still sits in this bar.
        if (m_leftCustom && m_leftCustom->superview() == this)
            left->m_customView = m_leftCustom->removeFromSuperview();
        left->m_bar = nullptr;
    }
    if (BarButtonItem* right = m_item->m_right.get()) {
        if (m_rightCustom && m_rightCustom->superview() == this)
            right->m_customView = m_rightCustom->removeFromSuperview();
        right->m_bar = nullptr;
    }
    m_item->m_bar = nullptr;
    // Clearing these pointers keeps layout from placing views that the bar no longer holds.
    m_titleCustom = m_leftCustom = m_rightCustom = nullptr;
    for (Button** button : { &m_back, &m_left, &m_right })
        if (*button) {
            (*button)->removeFromSuperview();
            *button = nullptr;
        }
}

Button* NavigationBar::makeButton(const std::string& title, bool back)
{
    auto button = std::make_unique<Button>(ButtonType::Custom);
    button->setTitle(title);
    button->setFont(kButtonFont);
    button->setTitleColor(Color::whiteColor());
    button->setTitleColor(Color::white(0.7), ControlStateHighlighted);
    // The back button has 14 points on its left instead of 8, to clear the 11 point arrow tip that
    // drawRect draws there.
    button->setContentEdgeInsets({ 0, back ? 14.0 : 8.0, 0, 8 });
    // A long title keeps its start: the previous screen's name reads from its beginning.
    button->titleLabel()->setLineBreakMode(LineBreakMode::TailTruncation);
    button->setTag(back ? -1 : 0);
    return addSubview(std::move(button));
}

// Expects returnBorrowed to have run: otherwise the old buttons would stay as subviews with no
// pointer left to remove them.
void NavigationBar::rebuild()
{
    m_title->setText({});
    m_title->setHidden(true);
    if (!m_item) {
        setNeedsLayout();
        return;
    }
    NavigationItem& item = *m_item;
    item.m_bar = this;
    if (item.m_titleView) {
        // The pointer is taken before the move below, which leaves the item's own pointer empty.
        m_titleCustom = item.m_titleView.get();
        addSubview(std::move(item.m_titleView));
    } else {
        m_title->setText(item.m_title);
        m_title->setHidden(false);
    }
    auto place = [this](BarButtonItem* barItem, View*& custom, Button*& button) {
        if (!barItem)
            return;
        barItem->m_bar = this;
        // A custom view wins over the title. The button pointer then stays null, so drawRect puts
        // no shape behind it.
        if (barItem->m_customView) {
            custom = barItem->m_customView.get();
            addSubview(std::move(barItem->m_customView));
            return;
        }
        button = makeButton(barItem->m_title, false);
        button->setEnabled(barItem->m_enabled);
        button->addTarget(this, [barItem](Control&) { barItem->trigger(); }, ControlEventTouchUpInside);
    };
    place(item.m_left.get(), m_leftCustom, m_left);
    place(item.m_right.get(), m_rightCustom, m_right);
    // A left item takes the back button's place, so m_back and m_left are not set together.
    if (!item.m_left && m_showBack && !item.m_hidesBackButton) {
        // A screen without a title leaves the back button its usual word; nothing English reaches the
        // screen.
        const std::string& title = item.m_backTitle.empty() ? std::string("返回") : item.m_backTitle;
        m_back = makeButton(title, true);
        m_back->addTarget(this, [this](Control&) {
            // Looked up at the touch, so an action set after the button was made still works.
            if (m_backAction)
                m_backAction();
        }, ControlEventTouchUpInside);
    }
    setNeedsLayout();
    setNeedsDisplay();
}

void NavigationBar::layoutSubviews()
{
    const Rect b = bounds();
    double leftEdge = kBarMargin, rightEdge = b.width() - kBarMargin;
    // A title view keeps its width in the middle of the bar; the buttons end a margin short of it.
    const double titleViewHalf = m_titleCustom ? m_titleCustom->frame().width() / 2 : 0;
    // The room for a button is half the bar less half the title view and two margins, held between
    // 40 and 110. On a 320 point bar, no title view gives 150, so 110; a title view of 160 gives
    // 70; one of 300 gives 0, so 40.
    const double widest = std::min(kMaxButtonWidth, std::max(kMinButtonWidth, b.midX() - titleViewHalf - 2 * kBarMargin));
    auto buttonWidth = [widest](Button* button) {
        // The extra 22 matches the back button's side insets of 14 and 8. Text 38.3 wide makes a
        // button of 39 + 22 = 61, if that much is allowed.
        return std::min(widest, std::ceil(kButtonFont.widthOf(button->title())) + 22);
    };
    if (Button* left = m_back ? m_back : m_left) {
        double w = buttonWidth(left);
        left->setFrame({ kBarMargin, (b.height() - kBarButtonHeight) / 2, w, kBarButtonHeight });
        leftEdge = kBarMargin + w + kBarMargin;
    } else if (m_leftCustom) {
        // Custom views keep their own size and are just moved into place.
        Rect f = m_leftCustom->frame();
        m_leftCustom->setFrame({ kBarMargin, (b.height() - f.height()) / 2, f.width(), f.height() });
        leftEdge = kBarMargin + f.width() + kBarMargin;
    }
    if (m_right) {
        double w = buttonWidth(m_right);
        m_right->setFrame({ b.width() - kBarMargin - w, (b.height() - kBarButtonHeight) / 2, w, kBarButtonHeight });
        rightEdge = b.width() - kBarMargin - w - kBarMargin;
    } else if (m_rightCustom) {
        Rect f = m_rightCustom->frame();
        m_rightCustom->setFrame({ b.width() - kBarMargin - f.width(), (b.height() - f.height()) / 2, f.width(), f.height() });
        rightEdge = b.width() - kBarMargin - f.width() - kBarMargin;
    }
    if (m_titleCustom) {
        Rect f = m_titleCustom->frame();
        m_titleCustom->setCenter({ b.midX(), b.midY() });
        (void)f;
    }
    // The title stays centred on the bar while it fits between the buttons.
    double half = std::min(b.midX() - leftEdge, rightEdge - b.midX());
    // The half width is set by the nearer side. On a 320 point bar with a 70 point back button and
    // nothing on the right, the edges are 80 and 315, so the title runs from 80 to 240. Under 40
    // it gives up centring and takes the whole gap: a custom left view 150 wide leaves it 160 to
    // 315.
    if (half < 40)
        m_title->setFrame({ leftEdge, 0, std::max(0.0, rightEdge - leftEdge), b.height() });
    else
        m_title->setFrame({ b.midX() - half, 0, 2 * half, b.height() });
    setNeedsDisplay();  // the button shapes are part of the bar's drawing
}

void NavigationBar::drawRect(const Rect&)
{
    gfx::Context* c = gfx::Context::current();
    if (!c)
        return;
    const Rect b = bounds();
    Color top = Color::rgb(0xb0bccd), bottom = Color::rgb(0x6d83a2);
    // The black styles ignore the tint, which counts for the default style alone.
    if (m_style != BarStyle::Default) {
        top = Color::rgb(0x3a3a3a);
        bottom = Color::rgb(0x050505);
    } else if (!m_tint.isClear()) {
        // Blends a colour towards white: with k at 0.75 a channel of 0.2 becomes 0.15 + 0.25 =
        // 0.4.
        auto mix = [](Color a, double k) { return Color { a.r * k + (1 - k), a.g * k + (1 - k), a.b * k + (1 - k), 1 }; };
        top = mix(m_tint, 0.75);
        bottom = m_tint.withAlpha(1);
        // A nearly black tint gets a fixed dark grey top in place of the paler blend.
        if (m_tint.r + m_tint.g + m_tint.b < 0.3)
            top = Color::rgb(0x3a3a3a);
    }
    const std::array<gfx::GradientStop, 2> stops { { { 0, top }, { 1, bottom } } };
    // Saving and restoring keeps the clip from reaching the drawing that follows.
    c->save();
    c->clipToRect(b);
    c->drawLinearGradient(stops, { 0, b.minY() }, { 0, b.maxY() });
    c->restore();
    c->setFillColor(Color::black().withAlpha(0.6));
    c->fillRect({ b.x(), b.maxY() - 1, b.width(), 1 });
    auto frameButton = [c](Button* button, bool back) {
        if (!button)
            return;
        // Half a point inwards, so that a one point stroke along the path stays inside the
        // button's frame.
        Rect f = button->frame().insetBy(0.5, 0.5);
        c->beginPath();
        if (back) {
            const double r = 4, tip = 11;
            // Starts at the arrow's point, halfway down the left side, and goes clockwise: up to
            // the top edge 11 points in, round the two right corners, then back along the bottom.
            c->moveTo({ f.minX(), f.midY() });
            c->lineTo({ f.minX() + tip, f.minY() });
            c->addArc({ f.maxX() - r, f.minY() + r }, r, -M_PI / 2, 0, false);
            c->addArc({ f.maxX() - r, f.maxY() - r }, r, 0, M_PI / 2, false);
            c->lineTo({ f.minX() + tip, f.maxY() });
            c->closePath();
        } else {
            c->addRoundedRect(f, 5);
        }
        c->setFillColor(Color::white(0, 0.25));
        c->setStrokeColor(Color::white(0, 0.6));
        c->fillAndStrokePath();
    };
    // Missing buttons are null and skipped.
    frameButton(m_back, true);
    frameButton(m_left, false);
    frameButton(m_right, false);
}

} // namespace ui
