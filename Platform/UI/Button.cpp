/*
 * Draws and lays out a push button whose title, colours and images are kept in maps keyed by
 * control state. Setters write into a map and call stateChanged(), which refreshes the label and
 * asks for layout and drawing. Layout places the label, a subview, while drawRect paints the face
 * and images itself. Both rely on imageRect() and alignedShift(), so image and title line up as
 * one group.
 */
#include "UI/Button.h"

#include "Graphics/Context.h"
#include "UI/Label.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ui {

namespace {
const Color kRoundedTitle = Color::rgba(0.196, 0.310, 0.522, 1);
}

Button::Button(ButtonType type, const Rect& frame) : Control(frame), m_type(type)
{
    auto label = std::make_unique<Label>();
    label->setBackgroundColor(Color::clear());
    label->setTextAlignment(TextAlignment::Center);
    label->setFont(Font::boldSystemFont(15));
    label->setLineBreakMode(LineBreakMode::MiddleTruncation);
    // The view tree owns the label from here on; the member just refers to it. This has to come
    // before any call that reaches stateChanged(), which uses the label.
    m_titleLabel = addSubview(std::move(label));
    if (type == ButtonType::RoundedRect) {
        m_titleColors[ControlStateNormal] = kRoundedTitle;
        // A highlighted rounded button swaps its white face for a gradient, hence the separate
        // title colour. The other types set no highlighted colour and fall back to the normal one.
        m_titleColors[ControlStateHighlighted] = Color::whiteColor();
    } else {
        m_titleColors[ControlStateNormal] = Color::whiteColor();
    }
    m_titleColors[ControlStateDisabled] = Color::white(0.5, 0.8);
    if (type == ButtonType::InfoLight || type == ButtonType::InfoDark || type == ButtonType::DetailDisclosure
        || type == ButtonType::ContactAdd) {
        // Only the width is tested: a frame of 0 by 40 also becomes 22 by 22, while one with a
        // width keeps its size.
        if (frame.size.width == 0)
            setFrame({ frame.origin, { 22, 22 } });
    }
    setOpaque(false);
}

std::unique_ptr<Button> Button::create(ButtonType type, const Rect& frame)
{
    return std::make_unique<Button>(type, frame);
}

// Finds the value for a combination of state bits. An exact entry wins, then the entries for the
// single bits are tried, then normal, then the caller's fallback. With titles for normal and
// selected alone, highlighted plus selected gives the selected title. A stored empty title or null
// image counts as found and stops the search.
template <class T>
T Button::lookup(const std::map<unsigned, T>& values, unsigned state, T fallback)
{
    if (auto it = values.find(state); it != values.end())
        return it->second;
    // Highlighted-and-selected falls back to selected, then to normal.
    if (state & ControlStateDisabled)
        if (auto it = values.find(ControlStateDisabled); it != values.end())
            return it->second;
    if (state & ControlStateHighlighted)
        if (auto it = values.find(ControlStateHighlighted); it != values.end())
            return it->second;
    if (state & ControlStateSelected)
        if (auto it = values.find(ControlStateSelected); it != values.end())
            return it->second;
    if (auto it = values.find(ControlStateNormal); it != values.end())
        return it->second;
    return fallback;
}

void Button::setTitle(const std::string& title, unsigned state)
{
    m_titles[state] = title;
    stateChanged();
}

std::string Button::title(unsigned state) const
{
    return lookup(m_titles, state, std::string());
}

void Button::setTitleColor(Color color, unsigned state)
{
    m_titleColors[state] = color;
    stateChanged();
}

Color Button::titleColor(unsigned state) const
{
    return lookup(m_titleColors, state, Color::whiteColor());
}

void Button::setImage(const gfx::Image& image, unsigned state)
{
    m_images[state] = image;
    stateChanged();
}

gfx::Image Button::image(unsigned state) const
{
    return lookup(m_images, state, gfx::Image());
}

void Button::setBackgroundImage(const gfx::Image& image, unsigned state)
{
    m_backgrounds[state] = image;
    stateChanged();
}

gfx::Image Button::backgroundImage(unsigned state) const
{
    return lookup(m_backgrounds, state, gfx::Image());
}

void Button::setFont(const gfx::Font& font)
{
    // The font is not kept per state, so no lookup is needed, but the title's width and height
    // depend on it and the label must be placed again.
    m_titleLabel->setFont(font);
    setNeedsLayout();
}

void Button::stateChanged()
{
    m_titleLabel->setText(currentTitle());
    m_titleLabel->setTextColor(titleColor(state()));
    setNeedsLayout();
    setNeedsDisplay();
}

// The proposed size is ignored. Image and title sit side by side, so widths add up while the
// taller one sets the height. A rounded button with a 50 by 18 title, a 20 by 20 image and no
// insets gives 50 + 20 + 20 = 90 by 37, the minimum height for that type.
Size Button::sizeThatFits(Size) const
{
    Size title = m_titleLabel->font().sizeOf(currentTitle());
    Size image = this->image(state()).size();
    double w = title.width + image.width + m_contentInsets.left + m_contentInsets.right;
    double h = std::max(title.height, image.height) + m_contentInsets.top + m_contentInsets.bottom;
    if (m_type == ButtonType::RoundedRect) {
        w += 20;
        h = std::max(h, 37.0);
    }
    return { w, h };
}

// Turns the width left over beside image and title into the group's offset from the left edge of
// the content: none, all or half of it.
double Button::alignedShift(double spare) const
{
    switch (m_contentAlignment) {
    case ContentHorizontalAlignment::Left: return 0;
    case ContentHorizontalAlignment::Right: return spare;
    case ContentHorizontalAlignment::Center: break;
    }
    return spare / 2;
}

// Where the image goes, in the button's coordinates, or the null rect without an image. In a
// content width of 100 with a 20 wide image and a 40 wide title, 40 is spare: centred, the image
// starts at 20 and the title at 40; right-aligned, they start at 40 and 60.
Rect Button::imageRect() const
{
    const Rect b = bounds();
    Rect content { b.x() + m_contentInsets.left, b.y() + m_contentInsets.top,
                   b.width() - m_contentInsets.left - m_contentInsets.right,
                   b.height() - m_contentInsets.top - m_contentInsets.bottom };
    gfx::Image img = image(state());
    if (img.isNull())
        return Rect::null();
    Size size = img.size();
    // Each side is limited on its own, so an image too large for the content is squeezed rather
    // than scaled in proportion.
    size.width = std::min(size.width, content.width());
    size.height = std::min(size.height, content.height());
    std::string t = currentTitle();
    // The image takes its width first and the title gets at most the rest, never less than zero.
    double titleWidth = t.empty() ? 0 : std::min(m_titleLabel->font().widthOf(t), std::max(0.0, content.width() - size.width));
    double x = content.x() + alignedShift(content.width() - size.width - titleWidth);
    double y = content.y() + (content.height() - size.height) / 2;
    // Image insets move the image without resizing it: left 4 and right 0 shift it by 4, while
    // equal values cancel out.
    return { x + m_imageInsets.left - m_imageInsets.right, y + m_imageInsets.top - m_imageInsets.bottom, size.width,
             size.height };
}

// Sets the label's text and colour again from the current state, then places it right of the
// image. The content rect and the shift must be worked out as in imageRect(), or the two would
// drift apart.
void Button::layoutSubviews()
{
    const Rect b = bounds();
    Rect content { b.x() + m_contentInsets.left, b.y() + m_contentInsets.top,
                   b.width() - m_contentInsets.left - m_contentInsets.right,
                   b.height() - m_contentInsets.top - m_contentInsets.bottom };
    std::string t = currentTitle();
    m_titleLabel->setText(t);
    m_titleLabel->setTextColor(titleColor(state()));
    m_titleLabel->setHidden(t.empty());
    Rect image = imageRect();
    double imageWidth = image.isNull() ? 0 : image.width();
    // Rounded up so that a fractional text width does not leave the label slightly too narrow,
    // which would make it truncate.
    double titleWidth = std::min(std::ceil(m_titleLabel->font().widthOf(t)), std::max(0.0, content.width() - imageWidth));
    double x = content.x() + alignedShift(content.width() - imageWidth - titleWidth) + imageWidth;
    double h = std::ceil(m_titleLabel->font().lineHeight());
    Rect title { x, content.y() + (content.height() - h) / 2, titleWidth, h };
    // As with the image, title insets shift the label and leave its size alone.
    m_titleLabel->setFrame({ title.x() + m_titleInsets.left - m_titleInsets.right,
                             title.y() + m_titleInsets.top - m_titleInsets.bottom, title.width(), title.height() });
}

// Paints from back to front: the face or disc of the type, the background image over the full
// bounds, the image, then the touch glow. The title is left to the label.
void Button::drawRect(const Rect&)
{
    gfx::Context* c = gfx::Context::current();
    if (!c)
        return;
    const Rect b = bounds();
    const bool highlighted = isHighlighted();
    if (m_type == ButtonType::RoundedRect) {
        // The inset leaves room for the outline, which reaches half a point outside the face.
        Rect face = b.insetBy(1, 1);
        c->beginPath();
        c->addRoundedRect(face, 9);
        if (highlighted) {
            // The clip holds the gradient inside the rounded corners. It must be undone before the
            // outline is stroked, or the outer half of the line would be cut off.
            c->save();
            c->clipToPath();
            const std::array<gfx::GradientStop, 2> stops { { { 0, Color::rgb(0x4b8ef5) }, { 1, Color::rgb(0x1a5fd6) } } };
            c->drawLinearGradient(stops, { 0, face.minY() }, { 0, face.maxY() });
            c->restore();
        } else {
            c->setFillColor(Color::whiteColor());
            c->fillPath();
        }
        c->setStrokeColor(Color::white(0.55));
        c->setLineWidth(1);
        // The path is built anew because the one above went into the clip or the fill.
        c->beginPath();
        c->addRoundedRect(face, 9);
        c->strokePath();
    } else if (m_type != ButtonType::Custom) {
        // An 18 point disc around the centre; in the default 22 by 22 frame it runs from 2 to 20
        // both ways.
        Rect disc = Rect { b.midX() - 9, b.midY() - 9, 18, 18 };
        c->setFillColor(m_type == ButtonType::InfoDark ? Color::white(0.2) : Color::whiteColor());
        c->fillEllipse(disc);
        c->setFillColor(m_type == ButtonType::InfoDark ? Color::whiteColor() : Color::rgb(0x2a5db0));
        const char* glyph = m_type == ButtonType::ContactAdd ? "+" : m_type == ButtonType::DetailDisclosure ? ">" : "i";
        // Moves the text down by half the height the line leaves free, which centres the glyph in
        // the disc.
        c->drawText(glyph, disc.offsetBy(0, (18 - Font::boldSystemFont(14).lineHeight()) / 2), Font::boldSystemFont(14),
                    TextAlignment::Center, LineBreakMode::Clip);
    }
    gfx::Image background = backgroundImage(state());
    if (!background.isNull())
        c->drawImage(background, b);
    gfx::Image img = image(state());
    if (!img.isNull()) {
        c->drawImage(img, imageRect());
        if (highlighted && m_adjustsImage && image(ControlStateHighlighted).isNull()) {
            c->setFillColor(Color::black().withAlpha(0.3));
            c->fillRect(imageRect());
        }
    }
    if (highlighted && m_showsTouch) {
        // The glow has a fixed size around the centre, so on a 22 point button it spans -9 to 31,
        // beyond the bounds.
        Rect glow { b.midX() - 20, b.midY() - 20, 40, 40 };
        c->setFillColor(Color::whiteColor().withAlpha(0.45));
        c->fillEllipse(glow);
    }
}

} // namespace ui
