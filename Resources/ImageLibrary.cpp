#include "Resources/ImageLibrary.h"

#include "Graphics/Context.h"
#include "Graphics/Image.h"

#include <array>
#include <cmath>

namespace res {

namespace {

using gfx::Color;
using gfx::Context;
using gfx::Font;
using gfx::Point;
using gfx::Rect;

// The dark theme: near-black bars, a warm gold accent, red rise and green fall.
const Color kBarTop = Color::rgb(0x3a3a3a);
const Color kBarBottom = Color::rgb(0x151515);
const Color kEdge = Color::rgb(0x555555);
const Color kAccent = Color::rgb(0xd5ac59);
const Color kText = Color::rgb(0xe8e8e8);
const Color kRise = Color::rgb(0xff3b30);

void barGradient(Context& c, const Rect& r, Color top, Color bottom)
{
    const std::array<gfx::GradientStop, 2> stops { { { 0, top }, { 1, bottom } } };
    c.save();
    c.clipToRect(r);
    c.drawLinearGradient(stops, { r.x(), r.y() }, { r.x(), r.maxY() });
    c.restore();
}

void roundedButton(Context& c, const Rect& r, Color top, Color bottom)
{
    Rect inner = r.insetBy(1.5, 1.5);
    const std::array<gfx::GradientStop, 2> stops { { { 0, top }, { 1, bottom } } };
    c.save();
    c.beginPath();
    c.addRoundedRect(inner, 4);
    c.clipToPath();
    c.drawLinearGradient(stops, { r.x(), inner.y() }, { r.x(), inner.maxY() });
    c.restore();
    c.setStrokeColor(kEdge);
    c.setLineWidth(1);
    c.beginPath();
    c.addRoundedRect(inner, 4);
    c.strokePath();
}

void caption(Context& c, const Rect& r, const char* text, Color color, double size)
{
    Font font("Helvetica-Bold", size);
    c.setFillColor(color);
    c.drawText(text, Rect { r.x(), r.midY() - font.lineHeight() / 2, r.width(), font.lineHeight() }, font,
               gfx::TextAlignment::Center, gfx::LineBreakMode::Clip);
}

// A filled triangle pointing left, right, up or down inside r.
void triangle(Context& c, const Rect& r, char direction, Color color)
{
    c.setFillColor(color);
    c.beginPath();
    switch (direction) {
    case 'l':
        c.moveTo({ r.maxX(), r.minY() });
        c.lineTo({ r.minX(), r.midY() });
        c.lineTo({ r.maxX(), r.maxY() });
        break;
    case 'r':
        c.moveTo({ r.minX(), r.minY() });
        c.lineTo({ r.maxX(), r.midY() });
        c.lineTo({ r.minX(), r.maxY() });
        break;
    case 'u':
        c.moveTo({ r.minX(), r.maxY() });
        c.lineTo({ r.midX(), r.minY() });
        c.lineTo({ r.maxX(), r.maxY() });
        break;
    default:
        c.moveTo({ r.minX(), r.minY() });
        c.lineTo({ r.midX(), r.maxY() });
        c.lineTo({ r.maxX(), r.minY() });
        break;
    }
    c.closePath();
    c.fillPath();
}

Rect centredSquare(const Rect& r, double fraction)
{
    double side = std::min(r.width(), r.height()) * fraction;
    return { r.midX() - side / 2, r.midY() - side / 2, side, side };
}

void toolButton(Context& c, const Rect& r, const char* text)
{
    roundedButton(c, r.insetBy(1, 1), Color::rgb(0x4a4a4a), Color::rgb(0x1e1e1e));
    caption(c, r, text, kText, std::min(14.0, r.height() * 0.5));
}

void installBars()
{
    gfx::Image::registerNamed("seperator.png", { 320, 27 }, [](Context& c, const Rect& r, const gfx::Image&) {
        barGradient(c, r, kBarTop, kBarBottom);
        c.setFillColor(kAccent.withAlpha(0.8));
        c.fillRect({ r.x(), r.y(), r.width(), 1 });
        c.setFillColor(Color::black());
        c.fillRect({ r.x(), r.maxY() - 1, r.width(), 1 });
    });
    gfx::Image::registerNamed("BG_32H.png", { 320, 32 }, [](Context& c, const Rect& r, const gfx::Image&) {
        barGradient(c, r, Color::rgb(0x2e2e2e), Color::rgb(0x0c0c0c));
        c.setFillColor(kEdge);
        c.fillRect({ r.x(), r.maxY() - 1, r.width(), 1 });
    });
}

void installButtons()
{
    gfx::Image::registerNamed("refresh_H20.png", { 73, 27 }, [](Context& c, const Rect& r, const gfx::Image&) {
        toolButton(c, r, "刷新");
    });
    gfx::Image::registerNamed("zx_H20.png", { 51, 27 }, [](Context& c, const Rect& r, const gfx::Image&) {
        toolButton(c, r, "自选");
    });
    gfx::Image::registerNamed("addSelect_H20.png", { 73, 27 }, [](Context& c, const Rect& r, const gfx::Image&) {
        toolButton(c, r, "加自选");
    });
    gfx::Image::registerNamed("delSelect_H20.png", { 73, 27 }, [](Context& c, const Rect& r, const gfx::Image&) {
        toolButton(c, r, "删自选");
    });
}

void installArrows()
{
    gfx::Image::registerNamed("Left_TR.png", { 45, 30 }, [](Context& c, const Rect& r, const gfx::Image&) {
        triangle(c, centredSquare(r, 0.45), 'l', kText);
    });
    gfx::Image::registerNamed("Right_TR.png", { 45, 30 }, [](Context& c, const Rect& r, const gfx::Image&) {
        triangle(c, centredSquare(r, 0.45), 'r', kText);
    });
    for (auto [name, direction] : { std::pair { "pageUp.png", 'u' }, std::pair { "pageDown.png", 'd' } }) {
        gfx::Image::registerNamed(name, { 32, 32 }, [direction](Context& c, const Rect& r, const gfx::Image&) {
            Rect disc = centredSquare(r, 0.9);
            c.setFillColor(Color::black().withAlpha(0.55));
            c.fillEllipse(disc);
            c.setStrokeColor(kAccent);
            c.setLineWidth(1.5);
            c.strokeEllipse(disc.insetBy(0.75, 0.75));
            triangle(c, centredSquare(r, 0.4), direction, kAccent);
        });
    }
    gfx::Image::registerNamed("close.png", { 25, 25 }, [](Context& c, const Rect& r, const gfx::Image&) {
        Rect disc = centredSquare(r, 0.92);
        c.setFillColor(Color::rgb(0x2a2a2a));
        c.fillEllipse(disc);
        c.setStrokeColor(kText);
        c.setLineWidth(std::max(1.5, disc.width() * 0.1));
        c.setLineCap(gfx::LineCap::Round);
        Rect x = centredSquare(r, 0.4);
        c.strokeLine({ x.minX(), x.minY() }, { x.maxX(), x.maxY() });
        c.strokeLine({ x.maxX(), x.minY() }, { x.minX(), x.maxY() });
    });
    for (auto [name, on] : { std::pair { "checkon.png", true }, std::pair { "checkoff.png", false } }) {
        gfx::Image::registerNamed(name, { 20, 20 }, [on](Context& c, const Rect& r, const gfx::Image&) {
            Rect box = centredSquare(r, 0.8);
            c.setStrokeColor(kText);
            c.setLineWidth(1.5);
            c.beginPath();
            c.addRoundedRect(box, 3);
            c.strokePath();
            if (!on)
                return;
            c.setStrokeColor(kRise);
            c.setLineWidth(2);
            c.beginPath();
            c.moveTo({ box.minX() + box.width() * 0.2, box.midY() });
            c.lineTo({ box.minX() + box.width() * 0.45, box.maxY() - box.height() * 0.2 });
            c.lineTo({ box.maxX() - box.width() * 0.15, box.minY() + box.height() * 0.2 });
            c.strokePath();
        });
    }
}

} // namespace

void installImages()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    installBars();
    installButtons();
    installArrows();
}

} // namespace res
