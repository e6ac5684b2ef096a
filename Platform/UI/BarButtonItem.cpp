#include "UI/BarButtonItem.h"

#include "UI/NavigationBar.h"

namespace ui {

BarButtonItem::BarButtonItem(std::string title, BarButtonItemStyle style, Action action)
    : m_title(std::move(title)), m_style(style), m_action(std::move(action))
{
}

BarButtonItem::BarButtonItem(ViewPtr customView) : m_customView(std::move(customView))
{
    m_customRaw = m_customView.get();
}

BarButtonItem::~BarButtonItem()
{
    // A custom view lent to a bar is the bar's to drop.
    if (m_customRaw && !m_customView && m_customRaw->superview())
        m_customRaw->removeFromSuperview();
}

void BarButtonItem::setTitle(const std::string& title)
{
    m_title = title;
    if (m_bar)
        m_bar->itemChanged();
}

void BarButtonItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (m_bar)
        m_bar->itemChanged();
}

void BarButtonItem::trigger()
{
    if (m_enabled && m_action)
        m_action(*this);
}

} // namespace ui
