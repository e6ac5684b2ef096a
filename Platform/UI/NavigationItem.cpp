/*
 * Holds what the bar shows for one controller and tells the bar, if m_bar is set, when a setter
 * changes it. Title and back button flag only report the change; the view and button setters first
 * make the bar return what it borrowed, then replace the object and have the bar rebuilt.
 */
#include "UI/NavigationItem.h"

#include "UI/NavigationBar.h"

namespace ui {

NavigationItem::~NavigationItem()
{
    if (m_bar)
        m_bar->itemGone(this);
}

void NavigationItem::changed()
{
    if (m_bar)
        m_bar->itemChanged();
}

void NavigationItem::setTitle(const std::string& title)
{
    m_title = title;
    changed();
}

View* NavigationItem::setTitleView(ViewPtr view)
{
    NavigationBar* bar = m_bar;
    if (bar)
        bar->returnBorrowed();
    m_titleView = std::move(view);
    m_titleRaw = m_titleView.get();
    if (bar)
        bar->rebuild();
    return m_titleRaw;
}

BarButtonItem* NavigationItem::setLeftBarButtonItem(std::unique_ptr<BarButtonItem> item)
{
    NavigationBar* bar = m_bar;
    if (bar)
        bar->returnBorrowed();
    // Assigning frees the old item, so the bar must have let go of it first.
    m_left = std::move(item);
    if (bar)
        bar->rebuild();
    return m_left.get();
}

BarButtonItem* NavigationItem::setRightBarButtonItem(std::unique_ptr<BarButtonItem> item)
{
    NavigationBar* bar = m_bar;
    if (bar)
        bar->returnBorrowed();
    m_right = std::move(item);
    if (bar)
        bar->rebuild();
    return m_right.get();
}

void NavigationItem::setHidesBackButton(bool hides)
{
    m_hidesBackButton = hides;
    changed();
}

} // namespace ui
