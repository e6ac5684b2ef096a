/*
 * Holds what a navigation bar or toolbar needs to show one item, and the action to run when it is
 * triggered. The item and its bar refer to each other: the bar classes are friends that reach the
 * private links, and the item calls back through those links when its title, image or enabled flag
 * changes.
 */
#pragma once

#include "Graphics/Image.h"
#include "UI/View.h"

#include <functional>
#include <string>

namespace ui {

enum class BarButtonItemStyle { Plain, Bordered, Done };

// A button of a navigation bar or toolbar: a bordered text button or a custom view.
class BarButtonItem {
public:
    using Action = std::function<void(BarButtonItem& sender)>;

    BarButtonItem(std::string title, BarButtonItemStyle style, Action action);
    explicit BarButtonItem(ViewPtr customView);
    BarButtonItem(gfx::Image image, BarButtonItemStyle style, Action action);
    // Toolbar spacers: a flexible one shares the free width, a fixed one takes its width.
    static std::unique_ptr<BarButtonItem> flexibleSpace();
    static std::unique_ptr<BarButtonItem> fixedSpace(double width);
    ~BarButtonItem();
    // Not copyable: the destructor can take the custom view off its superview, so a destroyed copy
    // would pull the view from under the other item.
    BarButtonItem(const BarButtonItem&) = delete;
    BarButtonItem& operator=(const BarButtonItem&) = delete;

    const std::string& title() const { return m_title; }
    void setTitle(const std::string& title);
    BarButtonItemStyle style() const { return m_style; }
    void setStyle(BarButtonItemStyle style) { m_style = style; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    double width() const { return m_width; }
    // Stores the value without calling changed(), as setStyle does, so the bar is not told.
    void setWidth(double width) { m_width = width; }
    void setAction(Action action) { m_action = std::move(action); }
    View* customView() const { return m_customRaw; }
    const gfx::Image& image() const { return m_image; }
    void setImage(const gfx::Image& image);
    bool isFlexibleSpace() const { return m_space == Space::Flexible; }
    bool isFixedSpace() const { return m_space == Space::Fixed; }

    void trigger();

private:
    // Nothing in this class assigns m_bar or m_toolbar; that is left to these friends.
    friend class NavigationBar;
    friend class Toolbar;
    enum class Space { None, Flexible, Fixed };
    void changed();

    std::string m_title;
    BarButtonItemStyle m_style { BarButtonItemStyle::Bordered };
    Action m_action;
    int m_tag { 0 };
    bool m_enabled { true };
    double m_width { 0 };
    ViewPtr m_customView;   // here while not on a bar
    // Still points at the custom view after m_customView has been moved out; null for text, image
    // and spacer items.
    View* m_customRaw { nullptr };
    class NavigationBar* m_bar { nullptr };
    class Toolbar* m_toolbar { nullptr };
    gfx::Image m_image;
    Space m_space { Space::None };
};

} // namespace ui
