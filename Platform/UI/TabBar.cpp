/*
 * Divides the bar's width evenly among the items it owns, draws each with its image, title and
 * badge, and selects one when a touch begins and ends on it. Drawing and hit testing both take
 * their rectangles from frameForItem(). Each item points back to its bar through m_bar, which
 * setItems() sets and clears, so that an item can ask for a redraw and setSelectedItem() can tell
 * its own items from others.
 */
#include "UI/TabBar.h"

#include "Graphics/Context.h"
#include "Graphics/Font.h"

#include <array>

namespace ui {

TabBar::TabBar(const Rect& frame) : View(frame)
{
}

TabBar::~TabBar()
{
    for (auto& item : m_items)
        item->m_bar = nullptr;
}

std::vector<TabBarItem*> TabBar::items() const
{
    std::vector<TabBarItem*> out;
    for (auto& item : m_items)
        out.push_back(item.get());
    return out;
}

void TabBar::setItems(std::vector<std::unique_ptr<TabBarItem>> items, bool)
{
    for (auto& item : m_items)
        item->m_bar = nullptr;
    m_items = std::move(items);
    // Null entries are dropped first, as the loops here dereference every item.
    std::erase(m_items, nullptr);
    for (auto& item : m_items)
        item->m_bar = this;
    // Both point into the old list and would dangle; a touch under way therefore selects nothing
    // at its lift.
    m_selected = m_pressed = nullptr;
    setNeedsDisplay();
}

void TabBar::setSelectedItem(TabBarItem* item)
{
    // Null passes and clears the selection; an item of another bar, or of none, is ignored.
    if (item && item->m_bar != this)
        return;
    m_selected = item;
    setNeedsDisplay();
}

Rect TabBar::frameForItem(const TabBarItem* item) const
{
    const Rect b = bounds();
    // Five items on 320 get 64 each, so the third starts at 128. The empty check avoids a division
    // by zero.
    const double width = m_items.empty() ? 0 : b.width() / double(m_items.size());
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == item)
            return { double(i) * width, 0, width, b.height() };
    return Rect::null();
}

TabBarItem* TabBar::itemAt(Point point) const
{
    for (auto& item : m_items)
        if (frameForItem(item.get()).contains(point))
            return item.get();
    return nullptr;
}

void TabBar::touchesBegan(const Touches& touches, const Event&)
{
    m_pressed = touches.empty() ? nullptr : itemAt(touches.front()->locationInView(this));
}

void TabBar::touchesEnded(const Touches& touches, const Event&)
{
    TabBarItem* item = touches.empty() ? nullptr : itemAt(touches.front()->locationInView(this));
    const bool same = item && item == m_pressed;
    m_pressed = nullptr;
    // Disabled items can be pressed but are turned away here, at the lift.
    if (!same || !item->isEnabled())
        return;
    m_selected = item;
    setNeedsDisplay();
    // Comes last, because the delegate may replace the items, and item would then be gone.
    if (m_delegate)
        m_delegate->didSelectItem(*this, *item);
}

void TabBar::drawRect(const Rect&)
{
    gfx::Context* c = gfx::Context::current();
    if (!c)
        return;
    const Rect b = bounds();
    const std::array<gfx::GradientStop, 2> stops { { { 0, Color::white(0.22) }, { 1, Color::white(0.02) } } };
    c->save();
    c->clipToRect(b);
    c->drawLinearGradient(stops, { 0, 0 }, { 0, b.height() });
    c->restore();
    const gfx::Font font = gfx::Font::boldSystemFont(10);
    for (auto& item : m_items) {
        const Rect f = frameForItem(item.get());
        const bool selected = item.get() == m_selected;
        if (selected) {
            c->setFillColor(Color::white(1, 0.15));
            c->beginPath();
            c->addRoundedRect(f.insetBy(2, 2), 4);
            c->fillPath();
        }
        if (!item->image().isNull()) {
            const Size s = item->image().size();
            // Sixteen points are kept for the title. Larger images shrink in proportion: 60 by 40
            // in a bar 49 high becomes 49.5 by 33; smaller ones are not enlarged.
            const double h = std::min(s.height, f.height() - 16);
            const double w = s.height > 0 ? s.width * h / s.height : 0;
            c->drawImage(item->image(), { f.midX() - w / 2, f.y() + 3, w, h });
        }
        Color ink = selected ? Color::whiteColor() : Color::white(0.6);
        if (!item->isEnabled())
            ink = ink.withAlpha(0.4);
        c->setFillColor(ink);
        const double textTop = item->image().isNull() ? f.midY() - font.lineHeight() / 2 : f.maxY() - font.lineHeight() - 1;
        c->drawText(item->title(), Rect { f.x(), textTop, f.width(), font.lineHeight() }, font, gfx::TextAlignment::Center);
        if (!item->badgeValue().empty()) {
            const Rect badge { f.maxX() - 24, 1, 20, 16 };
            c->setFillColor(Color::rgb(0xe02020));
            c->fillEllipse(badge);
            c->setFillColor(Color::whiteColor());
            c->drawText(item->badgeValue(), badge, font, gfx::TextAlignment::Center);
        }
    }
}

} // namespace ui
