/*
 * Declares a view that holds a normal and a highlighted picture with a flag for the highlighted
 * state, and overrides the fitting size and the drawing.
 */
#pragma once

#include "Graphics/Image.h"
#include "UI/View.h"

namespace ui {

// An image drawn over the bounds (stretched by default, caps kept).
class ImageView : public View {
public:
    explicit ImageView(const Rect& frame = {});
    explicit ImageView(const gfx::Image& image);

    // The reference is to the view's own member, so it must not outlive the view.
    const gfx::Image& image() const { return m_image; }
    void setImage(const gfx::Image& image);
    const gfx::Image& highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(const gfx::Image& image);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    Size sizeThatFits(Size size) const override;

protected:
    void drawRect(const Rect& rect) override;

private:
    gfx::Image m_image;
    gfx::Image m_highlightedImage;
    bool m_highlighted { false };
};

} // namespace ui
