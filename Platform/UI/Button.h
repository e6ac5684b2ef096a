/*
 * Declares a control whose look depends on its state. The title, title colour, image and
 * background each live in a map keyed by a mask of ControlState bits, and the mask to look up
 * comes from Control::state(). Touches and actions stay with Control, which calls stateChanged
 * when a flag changes; this class overrides that along with layout and drawing. Changing the
 * alignment or an inset asks for a new layout instead of placing anything at once.
 */
#pragma once

#include "Graphics/Font.h"
#include "Graphics/Image.h"
#include "UI/Control.h"

#include <map>
#include <memory>
#include <string>

namespace ui {

class Label;

enum class ButtonType { Custom, RoundedRect, DetailDisclosure, InfoLight, InfoDark, ContactAdd };

enum class ContentHorizontalAlignment { Center, Left, Right };

struct EdgeInsets {
    double top { 0 }, left { 0 }, bottom { 0 }, right { 0 };
};

// A push button: title, title colour, image and background image per state (falling back to
// the normal state), drawn centred; rounded-rect buttons draw their own white face.
class Button : public Control {
public:
    explicit Button(ButtonType type = ButtonType::Custom, const Rect& frame = {});
    // Gives the caller sole ownership, ready to be moved into a parent with addSubview.
    static std::unique_ptr<Button> create(ButtonType type, const Rect& frame = {});

    ButtonType buttonType() const { return m_type; }
    void setTitle(const std::string& title, unsigned state = ControlStateNormal);
    std::string title(unsigned state = ControlStateNormal) const;
    // state() may combine bits: a button both highlighted and selected looks up key 1 | 4 = 5.
    std::string currentTitle() const { return title(state()); }
    void setTitleColor(Color color, unsigned state = ControlStateNormal);
    Color titleColor(unsigned state = ControlStateNormal) const;
    void setImage(const gfx::Image& image, unsigned state = ControlStateNormal);
    gfx::Image image(unsigned state = ControlStateNormal) const;
    void setBackgroundImage(const gfx::Image& image, unsigned state = ControlStateNormal);
    gfx::Image backgroundImage(unsigned state = ControlStateNormal) const;
    Label* titleLabel() const { return m_titleLabel; }
    void setFont(const gfx::Font& font);
    bool showsTouchWhenHighlighted() const { return m_showsTouch; }
    void setShowsTouchWhenHighlighted(bool shows) { m_showsTouch = shows; }
    bool adjustsImageWhenHighlighted() const { return m_adjustsImage; }
    void setAdjustsImageWhenHighlighted(bool adjusts) { m_adjustsImage = adjusts; }
    ContentHorizontalAlignment contentHorizontalAlignment() const { return m_contentAlignment; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment alignment) { m_contentAlignment = alignment; setNeedsLayout(); }
    void setContentEdgeInsets(EdgeInsets insets) { m_contentInsets = insets; setNeedsLayout(); }
    void setTitleEdgeInsets(EdgeInsets insets) { m_titleInsets = insets; setNeedsLayout(); }
    void setImageEdgeInsets(EdgeInsets insets) { m_imageInsets = insets; setNeedsLayout(); }

    Size sizeThatFits(Size size) const override;

protected:
    void drawRect(const Rect& rect) override;
    void layoutSubviews() override;
    // Control changes its flag before calling this, so state() already gives the new value here.
    void stateChanged() override;

private:
    // Shared by maps of different value types; the result is returned by value, so callers hold no
    // reference into the map.
    template <class T>
    static T lookup(const std::map<unsigned, T>& values, unsigned state, T fallback);
    Rect imageRect() const;
    // Where the title and image start within the spare width of the content.
    double alignedShift(double spare) const;

    ButtonType m_type;
    // The keys of these four maps are whole state masks, 0 being the normal state.
    std::map<unsigned, std::string> m_titles;
    std::map<unsigned, Color> m_titleColors;
    std::map<unsigned, gfx::Image> m_images;
    std::map<unsigned, gfx::Image> m_backgrounds;
    // A plain pointer that owns nothing; null until it is set.
    Label* m_titleLabel { nullptr };
    bool m_showsTouch { false };
    ContentHorizontalAlignment m_contentAlignment { ContentHorizontalAlignment::Center };
    bool m_adjustsImage { true };
    EdgeInsets m_contentInsets;
    EdgeInsets m_titleInsets;
    EdgeInsets m_imageInsets;
};

} // namespace ui
