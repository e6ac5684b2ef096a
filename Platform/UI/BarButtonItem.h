#pragma once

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
    ~BarButtonItem();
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
    void setWidth(double width) { m_width = width; }
    void setAction(Action action) { m_action = std::move(action); }
    View* customView() const { return m_customRaw; }

    void trigger();

private:
    friend class NavigationBar;

    std::string m_title;
    BarButtonItemStyle m_style { BarButtonItemStyle::Bordered };
    Action m_action;
    int m_tag { 0 };
    bool m_enabled { true };
    double m_width { 0 };
    ViewPtr m_customView;   // here while not on a bar
    View* m_customRaw { nullptr };
    class NavigationBar* m_bar { nullptr };
};

} // namespace ui
