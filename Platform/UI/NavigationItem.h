/*
 * Stores one screen's title, title view, buttons and back title. The setters pass changes on to
 * the bar in m_bar, while the navigation controller, as a friend, writes the back title directly
 * when it builds a stack.
 */
#pragma once

#include "UI/BarButtonItem.h"
#include "UI/View.h"

#include <memory>
#include <string>

namespace ui {

class NavigationBar;

// What the navigation bar shows for one controller.
class NavigationItem {
public:
    NavigationItem() = default;
    ~NavigationItem();
    // Not copyable: a copy would carry the same bar pointer and report to that bar when destroyed.
    NavigationItem(const NavigationItem&) = delete;
    NavigationItem& operator=(const NavigationItem&) = delete;

    const std::string& title() const { return m_title; }
    void setTitle(const std::string& title);
    View* titleView() const { return m_titleRaw; }
    View* setTitleView(ViewPtr view);
    BarButtonItem* leftBarButtonItem() const { return m_left.get(); }
    BarButtonItem* setLeftBarButtonItem(std::unique_ptr<BarButtonItem> item);
    BarButtonItem* rightBarButtonItem() const { return m_right.get(); }
    BarButtonItem* setRightBarButtonItem(std::unique_ptr<BarButtonItem> item);
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);
    // The title of the controller beneath, as it was when this one was pushed.
    const std::string& backButtonTitle() const { return m_backTitle; }

private:
    friend class NavigationBar;
    friend class NavigationController;
    void changed();

    std::string m_title;
    ViewPtr m_titleView;
    // Kept beside the owning pointer, so titleView() does not depend on who holds the view at the
    // moment.
    View* m_titleRaw { nullptr };
    std::unique_ptr<BarButtonItem> m_left;
    std::unique_ptr<BarButtonItem> m_right;
    bool m_hidesBackButton { false };
    std::string m_backTitle;
    // Not owned. While it is null the setters only store.
    NavigationBar* m_bar { nullptr };
};

} // namespace ui
