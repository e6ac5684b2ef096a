#pragma once

#include "UI/TabBarItem.h"
#include "UI/View.h"

#include <memory>
#include <vector>

namespace ui {

class TabBar;

class TabBarDelegate {
public:
    virtual ~TabBarDelegate() = default;
    // Also when the tapped item is already the selected one.
    virtual void didSelectItem(TabBar& bar, TabBarItem& item) { (void)bar, (void)item; }
};

// A row of items at the bottom of a screen; the bar owns them. One (or none) is selected.
class TabBar : public View {
public:
    explicit TabBar(const Rect& frame = {});
    ~TabBar() override;

    TabBarDelegate* delegate() const { return m_delegate; }
    void setDelegate(TabBarDelegate* delegate) { m_delegate = delegate; }
    std::vector<TabBarItem*> items() const;
    void setItems(std::vector<std::unique_ptr<TabBarItem>> items, bool animated = false);
    TabBarItem* selectedItem() const { return m_selected; }
    // From code: no delegate call. Null selects none.
    void setSelectedItem(TabBarItem* item);
    Rect frameForItem(const TabBarItem* item) const;

    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;

protected:
    void drawRect(const Rect& rect) override;

private:
    TabBarItem* itemAt(Point point) const;

    TabBarDelegate* m_delegate { nullptr };
    std::vector<std::unique_ptr<TabBarItem>> m_items;
    TabBarItem* m_selected { nullptr };
    TabBarItem* m_pressed { nullptr };
};

} // namespace ui
