#pragma once

#include "UI/BarButtonItem.h"
#include "UI/NavigationBar.h"

#include <memory>
#include <vector>

namespace ui {

class Button;

// A bar of items laid out left to right: buttons (bordered or plain, title or image), custom
// views, fixed and flexible spaces. The bar owns its items.
class Toolbar : public View {
public:
    explicit Toolbar(const Rect& frame = {});
    ~Toolbar() override;

    std::vector<BarButtonItem*> items() const;
    void setItems(std::vector<std::unique_ptr<BarButtonItem>> items, bool animated = false);
    BarStyle barStyle() const { return m_barStyle; }
    void setBarStyle(BarStyle style);
    Color tintColor() const { return m_tint; }
    void setTintColor(Color tint);
    // The button showing item, once laid out (null for spaces and custom views).
    Button* buttonForItem(const BarButtonItem* item);

    Size sizeThatFits(Size size) const override;

protected:
    void layoutSubviews() override;
    void drawRect(const Rect& rect) override;

private:
    friend class BarButtonItem;
    void itemChanged();
    void rebuild();
    double naturalWidth(const BarButtonItem& item) const;

    std::vector<std::unique_ptr<BarButtonItem>> m_items;
    std::vector<View*> m_views;  // per item: its button, its custom view, or null for a space
    BarStyle m_barStyle { BarStyle::Default };
    Color m_tint { Color::clear() };
};

} // namespace ui
