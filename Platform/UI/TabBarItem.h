/*
 * Holds the data for one bar entry, with a back pointer that lets its setters request a redraw.
 */
#pragma once

#include "Graphics/Image.h"

#include <string>

namespace ui {

class TabBar;

// One entry of a tab bar: a title under an image, and a tag.
class TabBarItem {
public:
    TabBarItem(std::string title, gfx::Image image, int tag);

    const std::string& title() const { return m_title; }
    void setTitle(const std::string& title);
    const gfx::Image& image() const { return m_image; }
    void setImage(const gfx::Image& image);
    int tag() const { return m_tag; }
    // The tag is not drawn, so no redraw is asked for.
    void setTag(int tag) { m_tag = tag; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    const std::string& badgeValue() const { return m_badge; }
    void setBadgeValue(const std::string& badge);

private:
    friend class TabBar;
    void changed();

    std::string m_title;
    gfx::Image m_image;
    int m_tag;
    bool m_enabled { true };
    std::string m_badge;
    // Set and cleared by the bar that owns this item; null outside a bar.
    TabBar* m_bar { nullptr };
};

} // namespace ui
