/*
 * Builds bar items from text, an image, a custom view or blank space, and passes later edits on to
 * the bar that shows them. Setters store the value first and then call changed(), so a bar that
 * reads the item back in itemChanged() finds the new state.
 */
#include "UI/BarButtonItem.h"

#include "UI/NavigationBar.h"
#include "UI/Toolbar.h"

namespace ui {

BarButtonItem::BarButtonItem(std::string title, BarButtonItemStyle style, Action action)
    : m_title(std::move(title)), m_style(style), m_action(std::move(action))
{
}

BarButtonItem::BarButtonItem(ViewPtr customView) : m_customView(std::move(customView))
{
    // Read from the member, because the parameter has already been moved from and is null here.
    m_customRaw = m_customView.get();
}

BarButtonItem::BarButtonItem(gfx::Image image, BarButtonItemStyle style, Action action)
    : m_style(style), m_action(std::move(action)), m_image(std::move(image))
{
}

std::unique_ptr<BarButtonItem> BarButtonItem::flexibleSpace()
{
    // A null action leaves the function empty, so trigger() does nothing on a spacer.
    auto item = std::make_unique<BarButtonItem>(std::string {}, BarButtonItemStyle::Plain, nullptr);
    item->m_space = Space::Flexible;
    return item;
}

std::unique_ptr<BarButtonItem> BarButtonItem::fixedSpace(double width)
{
    auto item = std::make_unique<BarButtonItem>(std::string {}, BarButtonItemStyle::Plain, nullptr);
    item->m_space = Space::Fixed;
    item->m_width = width;
    return item;
}

void BarButtonItem::changed()
{
    // Both pointers are null while the item is on no bar; edits are then just stored.
    if (m_bar)
        m_bar->itemChanged();
    if (m_toolbar)
        m_toolbar->itemChanged();
}

void BarButtonItem::setImage(const gfx::Image& image)
{
    m_image = image;
    changed();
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
    changed();
}

void BarButtonItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    changed();
}

void BarButtonItem::trigger()
{
    if (m_enabled && m_action)
        m_action(*this);
}

} // namespace ui
