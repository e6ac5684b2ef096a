/*
 * Builds the images of a code keypad from gradients, outlines and text. installKeypadImages lists
 * the keys and passes each to registerKey, which gives gfx::Image a name, a size and a drawing
 * function. That function paints the key face first, then either a centred caption or the
 * backspace mark on top of it. Caption and mark scale with the height of the rectangle being
 * drawn, while insets, corner radii and line widths are fixed.
 */
#include "Resources/KeypadImages.h"

#include "Graphics/Context.h"
#include "Graphics/Image.h"

#include <array>
#include <string>

namespace res {

namespace {

using gfx::Color;
using gfx::Context;
using gfx::Rect;

const Color kKeyTop = Color::rgb(0xfbfbfb);
const Color kKeyBottom = Color::rgb(0xd9dce1);
const Color kKeyEdge = Color::rgb(0x9aa1ab);
const Color kCaption = Color::rgb(0x1c1c1e);
const Color kActionTop = Color::rgb(0x6e9be0);
const Color kActionBottom = Color::rgb(0x2f66c2);
const Color kIndexCaption = Color::rgb(0xc0392b);

enum class Face { Plain, Action };

void keyFace(Context& c, const Rect& r, Face face)
{
    // The inset keeps the outer half of the outline's stroke inside the image and leaves a thin
    // margin around the key.
    const Rect key = r.insetBy(1.5, 1.5);
    const bool action = face == Face::Action;
    const std::array<gfx::GradientStop, 2> stops { { { 0, action ? kActionTop : kKeyTop },
                                                     { 1, action ? kActionBottom : kKeyBottom } } };
    c.save();
    c.beginPath();
    c.addRoundedRect(key, 6);
    c.clipToPath();
    c.drawLinearGradient(stops, { key.x(), key.y() }, { key.x(), key.maxY() });
    c.restore();
    // The outline waits until restore() has lifted the clip, which would cut off the outer half of
    // the stroke.
    c.setStrokeColor(kKeyEdge);
    c.setLineWidth(1);
    c.beginPath();
    c.addRoundedRect(key, 6);
    c.strokePath();
}

void keyCaption(Context& c, const Rect& r, const std::string& text, Color color, double size)
{
    gfx::Font font("Helvetica-Bold", size);
    c.setFillColor(color);
    // The box is exactly one line high and centred on midY, which does the vertical centring; the
    // alignment only centres across.
    c.drawText(text, Rect { r.x(), r.midY() - font.lineHeight() / 2, r.width(), font.lineHeight() }, font,
               gfx::TextAlignment::Center, gfx::LineBreakMode::Clip);
}

// A backspace: a pentagon pointing left with a cross in it.
void deleteMark(Context& c, const Rect& r, Color color)
{
    // On a key 55 high, h is 18.7 and w is 29.92. The tip runs h / 2 across and h / 2 down, so its
    // edges slant at 45 degrees.
    const double h = r.height() * 0.34, w = h * 1.6;
    const Rect box { r.midX() - w / 2, r.midY() - h / 2, w, h };
    c.setStrokeColor(color);
    c.setLineWidth(1.6);
    c.beginPath();
    c.moveTo({ box.minX(), box.midY() });
    c.lineTo({ box.minX() + h / 2, box.minY() });
    c.lineTo({ box.maxX(), box.minY() });
    c.lineTo({ box.maxX(), box.maxY() });
    c.lineTo({ box.minX() + h / 2, box.maxY() });
    c.closePath();
    c.strokePath();
    // Centres the cross on the rectangular part, right of the tip, not on the whole outline.
    const double cx = box.minX() + h / 2 + (w - h / 2) / 2, d = h * 0.22;
    c.strokeLine({ cx - d, box.midY() - d }, { cx + d, box.midY() + d });
    c.strokeLine({ cx + d, box.midY() - d }, { cx - d, box.midY() + d });
}

struct KeyImage {
    std::string name;
    std::string caption;
    Face face;
    Color color;
    bool deleteKey;
};

void registerKey(const KeyImage& k, gfx::Size size)
{
    // Captures a copy of k, because the caller's temporary ends with the call.
    gfx::Image::registerNamed(k.name, size, [k](Context& c, const Rect& r, const gfx::Image&) {
        keyFace(c, r, k.face);
        if (k.deleteKey) {
            deleteMark(c, r, kCaption);
            return;
        }
        // size() counts bytes, not characters: a Chinese character takes three in UTF-8, so "上证"
        // counts 6 and gets the smaller font, as "ABC" does. On a key 55 high that is 19.8 against
        // 24.75 for "00".
        const double size = k.caption.size() > 2 ? r.height() * 0.36 : r.height() * 0.45;
        keyCaption(c, r, k.caption, k.color, size);
    });
}

} // namespace

void installKeypadImages()
{
    constexpr gfx::Size digit { 78, 55 }, letter { 62, 46 };
    for (char d = '0'; d <= '9'; ++d)
        registerKey({ std::string(1, d) + ".png", std::string(1, d), Face::Plain, kCaption, false }, digit);
    for (const char* text : { "00", "000", "300", "600" })
        registerKey({ std::string(text) + ".png", text, Face::Plain, kCaption, false }, digit);
    registerKey({ "03.png", "上证", Face::Plain, kIndexCaption, false }, digit);
    registerKey({ "04.png", "深证", Face::Plain, kIndexCaption, false }, digit);
    registerKey({ "dot.png", ".", Face::Plain, kCaption, false }, digit);
    registerKey({ "del.png", "", Face::Plain, kCaption, true }, digit);
    registerKey({ "toA.png", "ABC", Face::Action, Color::whiteColor(), false }, digit);
    registerKey({ "done.png", "确定", Face::Action, Color::whiteColor(), false }, digit);
    for (char l = 'A'; l <= 'Z'; ++l)
        registerKey({ std::string(1, l) + ".png", std::string(1, l), Face::Plain, kCaption, false }, letter);
    // Dot, delete and done come in both key sizes; the alpha_ prefix keeps their names apart.
    registerKey({ "alpha_dot.png", ".", Face::Plain, kCaption, false }, letter);
    registerKey({ "alpha_del.png", "", Face::Plain, kCaption, true }, letter);
    registerKey({ "toNum.png", "123", Face::Action, Color::whiteColor(), false }, letter);
    registerKey({ "alpha_done.png", "确定", Face::Action, Color::whiteColor(), false }, letter);
}

} // namespace res
