/*
 * Stores an item's contents and, after each change made here, has the bar that holds it redraw
 * through changed(); an item in no bar just keeps the value.
 */
#include "UI/TabBarItem.h"

#include "UI/TabBar.h"

namespace ui {

TabBarItem::TabBarItem(std::string title, gfx::Image image, int tag)
    : m_title(std::move(title)), m_image(std::move(image)), m_tag(tag)
{
}

void TabBarItem::changed()
{
    if (m_bar)
        m_bar->setNeedsDisplay();
}

void TabBarItem::setTitle(const std::string& title)
{
    m_title = title;
    changed();
}

void TabBarItem::setImage(const gfx::Image& image)
{
    m_image = image;
    changed();
}

void TabBarItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    changed();
}

void TabBarItem::setBadgeValue(const std::string& badge)
{
    m_badge = badge;
    changed();
}

} // namespace ui
