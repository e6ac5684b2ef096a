/*
 * Draws one of two images, normal or highlighted, placed in the view's bounds by its content mode.
 * The setters only store state and request a redraw; drawRect() makes the choice and computes the
 * target rectangle each time.
 */
#include "UI/ImageView.h"

#include "Graphics/Context.h"

#include <algorithm>

namespace ui {

ImageView::ImageView(const Rect& frame) : View(frame)
{
    setUserInteractionEnabled(false);
    setOpaque(false);
}

// Takes the image's size as its frame, at the origin. A later setImage() leaves the frame alone.
ImageView::ImageView(const gfx::Image& image) : ImageView(Rect { { 0, 0 }, image.size() })
{
    m_image = image;
}

void ImageView::setImage(const gfx::Image& image)
{
    m_image = image;
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(const gfx::Image& image)
{
    m_highlightedImage = image;
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    setNeedsDisplay();
}

Size ImageView::sizeThatFits(Size) const
{
    return m_image.size();
}

void ImageView::drawRect(const Rect&)
{
    gfx::Context* c = gfx::Context::current();
    // Without a highlighted image, the normal one stays in use while highlighted.
    const gfx::Image& image = m_highlighted && !m_highlightedImage.isNull() ? m_highlightedImage : m_image;
    if (!c || image.isNull())
        return;
    const Rect b = bounds();
    Size s = image.size();
    Rect target = b;
    switch (contentMode()) {
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        // An image without area would divide by zero below, so the target stays the full bounds.
        if (s.width <= 0 || s.height <= 0)
            break;
        // A 200x100 image in a 100x100 view gets k = 0.5 for fit, giving 100x50 at y 25, and k = 1
        // for fill, giving 200x100 from x -50.
        double k = contentMode() == ContentMode::ScaleAspectFit ? std::min(b.width() / s.width, b.height() / s.height)
                                                                : std::max(b.width() / s.width, b.height() / s.height);
        target = { b.midX() - s.width * k / 2, b.midY() - s.height * k / 2, s.width * k, s.height * k };
        break;
    }
    case ContentMode::Center: target = { b.midX() - s.width / 2, b.midY() - s.height / 2, s.width, s.height }; break;
    case ContentMode::Top: target = { b.midX() - s.width / 2, b.y(), s.width, s.height }; break;
    case ContentMode::Bottom: target = { b.midX() - s.width / 2, b.maxY() - s.height, s.width, s.height }; break;
    case ContentMode::Left: target = { b.x(), b.midY() - s.height / 2, s.width, s.height }; break;
    case ContentMode::Right: target = { b.maxX() - s.width, b.midY() - s.height / 2, s.width, s.height }; break;
    // Modes not listed stretch the image over the whole bounds.
    default: break;
    }
    c->drawImage(image, target);
}

} // namespace ui
