/*
 * Registers the interface's pictures by name, pairing each one here with a nominal size and a
 * closure that draws it. The closures share the theme colours and a few helpers: barGradient and
 * roundedButton fill backgrounds, caption centres text, and triangle and centredSquare build the
 * arrows. They work from the rectangle they are handed, mostly in fractions of it, so a shape
 * follows that rectangle while some line widths and corner radii stay fixed. installImages is the
 * single entry point; it runs the install functions once, including those for the keypad, menu and
 * home pictures, and later calls do nothing.
 */
#include "Resources/ImageLibrary.h"

#include "Resources/HomeIcons.h"

#include "Graphics/Context.h"
#include "Graphics/Image.h"
#include "Resources/KeypadImages.h"
#include "Resources/MenuImages.h"

#include <algorithm>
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
// Together with kBarTop this shades the "seperator.png" bar; other bars pass their own pair of
// colours to barGradient.
const Color kBarBottom = Color::rgb(0x151515);
// The outline of every roundedButton, and the bottom line of "BG_32H.png".
const Color kEdge = Color::rgb(0x555555);
const Color kAccent = Color::rgb(0xd5ac59);
const Color kText = Color::rgb(0xe8e8e8);
// Red stands for a rise here, not a fall: it colours the splash's rising candles and the buy
// plate, and also the tick and the number badge.
const Color kRise = Color::rgb(0xff3b30);

// Shades r from top to bottom. The gradient is given only a start and an end point, so the clip
// bounds it to r, and the save and restore pair keeps that clip from reaching the caller's later
// drawing. The colours may carry alpha, as the Level-2 plates do.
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

// Centres one line of text in r: the alignment does it across, and the text box starting half a
// line height above the middle does it down. The box is as tall as the font's line and not as r,
// so a large font in a low r reaches past it equally above and below.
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
    // The tip lies at the middle of one edge and the base fills the opposite edge, so the shape
    // takes r's proportions and need not be equilateral. Every letter other than l, r and u falls
    // to the default and points down. The fill colour stays set afterwards.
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

// The square is measured from the shorter side, so it fits in r for any fraction up to 1. For 45
// by 30 and 0.45 the side is 13.5 and the corner lies at 15.75, 8.25.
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
        // Both hairlines go over the finished gradient; drawn before it they would be covered.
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

// These buttons differ only in name, width and label. Their common height of 27 gives all of them
// the same text size, because toolButton takes it from the height alone.
void installButtons()
{
    gfx::Image::registerNamed("refresh_H20.png", { 73, 27 }, [](Context& c, const Rect& r, const gfx::Image&) {
        toolButton(c, r, "刷新");
    });
    gfx::Image::registerNamed("zx_H20.png", { 51, 27 }, [](Context& c, const Rect& r, const gfx::Image&) {
        toolButton(c, r, "自选");
    });
    gfx::Image::registerNamed("fundMoney_H20.png", { 73, 27 }, [](Context& c, const Rect& r, const gfx::Image&) {
        toolButton(c, r, "货币基金");
    });
    gfx::Image::registerNamed("fundStock_H20.png", { 73, 27 }, [](Context& c, const Rect& r, const gfx::Image&) {
        toolButton(c, r, "开放基金");
    });
    gfx::Image::registerNamed("UnderlyingStock_H20.png", { 73, 27 }, [](Context& c, const Rect& r, const gfx::Image&) {
        toolButton(c, r, "标的股");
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
    // The closure copies the direction into a capture of its own. The pairs belong to a list that
    // ends with the loop, so a reference to one would dangle whenever the closure runs later.
    for (auto [name, direction] : { std::pair { "pageUp.png", 'u' }, std::pair { "pageDown.png", 'd' } }) {
        gfx::Image::registerNamed(name, { 32, 32 }, [direction = direction](Context& c, const Rect& r, const gfx::Image&) {
            Rect disc = centredSquare(r, 0.9);
            c.setFillColor(Color::black().withAlpha(0.55));
            c.fillEllipse(disc);
            c.setStrokeColor(kAccent);
            c.setLineWidth(1.5);
            // The ring is 1.5 wide, so an inset of half that puts its outer edge exactly on the
            // disc's edge.
            c.strokeEllipse(disc.insetBy(0.75, 0.75));
            triangle(c, centredSquare(r, 0.4), direction, kAccent);
        });
    }
    // The hint that turning the phone shows the chart sideways.
    gfx::Image::registerNamed("VtoHViewImage.png", { 120, 85 }, [](Context& c, const Rect& r, const gfx::Image&) {
        roundedButton(c, r.insetBy(2, 2), Color::rgb(0x3a3a3a).withAlpha(0.85), Color::rgb(0x111111).withAlpha(0.85));
        const double h = r.height();
        // The arrow takes the height from 14% to 50% and the text from 52% to 92%, so they cannot
        // meet. At 120 by 85 the arrow is 33.6 by 30.6 and the text reaches its limit of 16, as
        // 22% of the height would be 18.7.
        triangle(c, { r.x() + r.width() * 0.36, r.y() + h * 0.14, r.width() * 0.28, h * 0.36 }, 'r', kAccent);
        caption(c, { r.x(), r.y() + h * 0.52, r.width(), h * 0.4 }, "横屏查看", kText, std::min(16.0, h * 0.22));
    });
    gfx::Image::registerNamed("close.png", { 25, 25 }, [](Context& c, const Rect& r, const gfx::Image&) {
        Rect disc = centredSquare(r, 0.92);
        c.setFillColor(Color::rgb(0x2a2a2a));
        c.fillEllipse(disc);
        c.setStrokeColor(kText);
        // A tenth of the disc, 2.3 at the nominal 25, but not below 1.5, so that the cross stays
        // visible when the image is drawn small.
        c.setLineWidth(std::max(1.5, disc.width() * 0.1));
        c.setLineCap(gfx::LineCap::Round);
        // The cross spans 40% of r against the disc's 92%, which leaves room for the round caps
        // that extend each stroke by half its width.
        Rect x = centredSquare(r, 0.4);
        c.strokeLine({ x.minX(), x.minY() }, { x.maxX(), x.maxY() });
        c.strokeLine({ x.maxX(), x.minY() }, { x.minX(), x.maxY() });
    });
    // The account screens' telephone button: a handset on a green disc.
    gfx::Image::registerNamed("Tel.png", { 25, 25 }, [](Context& c, const Rect& r, const gfx::Image&) {
        Rect disc = centredSquare(r, 0.92);
        c.setFillColor(Color::rgb(0x2e8b3e));
        c.fillEllipse(disc);
        const double s = disc.width();
        c.setStrokeColor(kText);
        // The handset is a single thick curve: it starts at the upper left, bulges towards the
        // lower left and ends at the lower right, and the round caps form its two ends. All points
        // are fractions of the disc, so it scales with it.
        c.setLineWidth(std::max(2.0, s * 0.16));
        c.setLineCap(gfx::LineCap::Round);
        c.beginPath();
        c.moveTo({ disc.x() + s * 0.3, disc.y() + s * 0.28 });
        c.curveTo({ disc.x() + s * 0.2, disc.y() + s * 0.55 }, { disc.x() + s * 0.45, disc.y() + s * 0.8 },
                     { disc.x() + s * 0.72, disc.y() + s * 0.7 });
        c.strokePath();
    });
    // A dotted divider, stretched to its length.
    gfx::Image::registerNamed("pointLine.png", { 155, 2 }, [](Context& c, const Rect& r, const gfx::Image&) {
        c.setFillColor(Color::rgb(0x8a8a8a));
        // Dots are 2 long with gaps of 2 whatever the length, so a longer r gets more dots and not
        // longer ones. A width of 155 gives 39, the last starting at 152.
        for (double x = r.x(); x < r.maxX(); x += 4)
            c.fillRect({ x, r.y(), 2, r.height() });
    });
    // The maker's mark between the login page's dividers.
    gfx::Image::registerNamed("logo.png", { 22, 22 }, [](Context& c, const Rect& r, const gfx::Image&) {
        Rect disc = centredSquare(r, 0.95);
        c.setFillColor(kAccent);
        c.fillEllipse(disc);
        caption(c, disc, "澄", Color::rgb(0x151515), disc.height() * 0.62);
    });
    // One closure serves both states. The flag is copied into it, since the pairs do not outlive
    // the loop.
    for (auto [name, on] : { std::pair { "checkon.png", true }, std::pair { "checkoff.png", false } }) {
        gfx::Image::registerNamed(name, { 20, 20 }, [on = on](Context& c, const Rect& r, const gfx::Image&) {
            Rect box = centredSquare(r, 0.8);
            c.setStrokeColor(kText);
            c.setLineWidth(1.5);
            c.beginPath();
            c.addRoundedRect(box, 3);
            c.strokePath();
            // Both states share the box, and the unticked one ends here. The tick then runs from
            // the left through a low corner to the upper right; in a 16-unit box those points are
            // 3.2, 8 then 7.2, 12.8 then 13.6, 3.2.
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

// An arrow to an edge: a triangle with a bar on the side it points to.
void edgeArrow(Context& c, const Rect& r, char direction)
{
    Rect box = centredSquare(r, 0.5);
    // The bar is 16% of the box but at least 1.5 thick. In a 27-unit image the box is 13.5 and the
    // bar 2.16. The triangle gives up two bar heights, one for the bar and one for the gap between
    // them, and keeps 9.18.
    const double bar = std::max(1.5, box.height() * 0.16);
    c.setFillColor(kAccent);
    if (direction == 'u') {
        c.fillRect({ box.x(), box.y(), box.width(), bar });
        triangle(c, { box.x(), box.y() + bar * 2, box.width(), box.height() - bar * 2 }, 'u', kAccent);
    } else {
        c.fillRect({ box.x(), box.maxY() - bar, box.width(), bar });
        triangle(c, { box.x(), box.y(), box.width(), box.height() - bar * 2 }, 'd', kAccent);
    }
}

void installNavigation()
{
    // With edge set, the button means first or last and gets the arrow with a bar; otherwise it
    // gets a plain triangle for a single step.
    struct Move {
        const char* name;
        char direction;
        bool edge;
    };
    for (Move m : { Move { "toFirst.png", 'u', true }, Move { "toUp.png", 'u', false }, Move { "toDown.png", 'd', false },
                    Move { "toLast.png", 'd', true } }) {
        // Captured by value, because m is gone once the loop moves on.
        gfx::Image::registerNamed(m.name, { 27, 27 }, [m](Context& c, const Rect& r, const gfx::Image&) {
            roundedButton(c, r, Color::rgb(0x4a4a4a), Color::rgb(0x1e1e1e));
            if (m.edge)
                edgeArrow(c, r, m.direction);
            else
                triangle(c, centredSquare(r, 0.42), m.direction, kAccent);
        });
    }
    struct PullArrow {
        const char* name;
        char direction;
        gfx::Size size;
    };
    // The pull-to-page arrow: a shaft and a head filling the strip's arrow box; the little ones
    // go with the narrow strips of the trade list.
    for (PullArrow a : { PullArrow { "upArrow.png", 'u', { 25, 40 } }, PullArrow { "downArrow.png", 'd', { 25, 40 } },
                         PullArrow { "upArrow_little.png", 'u', { 12, 24 } },
                         PullArrow { "downArrow_little.png", 'd', { 12, 24 } } }) {
        gfx::Image::registerNamed(a.name, a.size, [direction = a.direction](Context& c, const Rect& r, const gfx::Image&) {
            // At 25 by 40 this box starts at 5, 6 and measures 15 by 28; the shaft and the head
            // both stay within it.
            Rect box { r.x() + r.width() * 0.2, r.y() + r.height() * 0.15, r.width() * 0.6, r.height() * 0.7 };
            c.setFillColor(kText);
            // The shaft is 60% of the box and the head 45%, so they overlap by 5% and no seam
            // shows. For an up arrow in the 28-high box the head covers 6 to 18.6 and the shaft
            // 17.2 to 34. A down arrow mirrors this, with its shaft starting at the top.
            c.fillRect({ box.midX() - box.width() * 0.15, box.y() + (direction == 'u' ? box.height() * 0.4 : 0),
                         box.width() * 0.3, box.height() * 0.6 });
            Rect head = direction == 'u' ? Rect { box.x(), box.y(), box.width(), box.height() * 0.45 }
                                         : Rect { box.x(), box.maxY() - box.height() * 0.45, box.width(), box.height() * 0.45 };
            triangle(c, head, direction, kText);
        });
    }
    // The navigation bar's search item: a magnifying glass.
    gfx::Image::registerNamed("NavSearch.png", { 30, 30 }, [](Context& c, const Rect& r, const gfx::Image&) {
        const Rect lens { r.x() + r.width() * 0.22, r.y() + r.height() * 0.2, r.width() * 0.4, r.height() * 0.4 };
        c.setStrokeColor(kText);
        c.setLineWidth(std::max(1.5, r.width() * 0.08));
        c.beginPath();
        c.addEllipse(lens);
        c.strokePath();
        c.beginPath();
        // On the diagonal a circle's rim lies at about 0.854 of its box, so starting the handle at
        // 0.85 joins it to the lens without crossing the glass.
        c.moveTo({ lens.x() + lens.width() * 0.85, lens.y() + lens.height() * 0.85 });
        c.lineTo({ r.x() + r.width() * 0.8, r.y() + r.height() * 0.8 });
        c.strokePath();
    });
    for (auto [name, direction] : { std::pair { "PrevK.png", 'l' }, std::pair { "NextK.png", 'r' } }) {
        gfx::Image::registerNamed(name, { 40, 40 }, [direction = direction](Context& c, const Rect& r, const gfx::Image&) {
            Rect disc = centredSquare(r, 0.8);
            c.setFillColor(Color::black().withAlpha(0.5));
            c.fillEllipse(disc);
            c.setStrokeColor(kText.withAlpha(0.8));
            c.setLineWidth(1.5);
            c.strokeEllipse(disc.insetBy(0.75, 0.75));
            // A triangle's centre of mass lies a sixth of its width towards its base, so centring
            // its box makes it look off. One unit towards the tip makes up for part of that.
            triangle(c, centredSquare(r, 0.32).offsetBy(direction == 'l' ? -1 : 1, 0), direction, kText);
        });
    }
    gfx::Image::registerNamed("menuIcon.png", { 80, 8 }, [](Context& c, const Rect& r, const gfx::Image&) {
        Rect grip { r.midX() - r.width() * 0.2, r.y() + r.height() * 0.25, r.width() * 0.4, r.height() * 0.5 };
        c.setFillColor(kAccent);
        c.beginPath();
        // A radius of half the height turns the bar's ends into half circles. At 80 by 8 the grip
        // is 32 by 4 with a radius of 2.
        c.addRoundedRect(grip, grip.height() / 2);
        c.fillPath();
    });
    // The home screen's title mark: a gold badge with a rising line.
    gfx::Image::registerNamed("only.png", { 22, 22 }, [](Context& c, const Rect& r, const gfx::Image&) {
        Rect badge = centredSquare(r, 0.92);
        c.setFillColor(kAccent);
        c.beginPath();
        c.addRoundedRect(badge, badge.width() * 0.22);
        c.fillPath();
        // A tenth of the badge serves as the grid for the line. Since y grows downwards, going
        // from 7 to 5, back to 6 and on to 3 reads as a climb with one dip.
        const double u = badge.width() / 10;
        c.setStrokeColor(Color::rgb(0x1a1a1a));
        c.setLineWidth(std::max(1.0, u * 1.2));
        c.beginPath();
        c.moveTo({ badge.x() + 2 * u, badge.y() + 7 * u });
        c.lineTo({ badge.x() + 4 * u, badge.y() + 5 * u });
        c.lineTo({ badge.x() + 6 * u, badge.y() + 6 * u });
        c.lineTo({ badge.x() + 8 * u, badge.y() + 3 * u });
        c.strokePath();
    });
}

void installBackgrounds()
{
    gfx::Image::registerNamed("BG_ScrollView.png", { 320, 27 }, [](Context& c, const Rect& r, const gfx::Image&) {
        barGradient(c, r, Color::rgb(0x202020), Color::rgb(0x080808));
    });
    gfx::Image::registerNamed("BG_W55H32.png", { 55, 32 }, [](Context& c, const Rect& r, const gfx::Image&) {
        roundedButton(c, r, Color::rgb(0x3c3c3c), Color::rgb(0x141414));
    });
    // The landscape charts' switch button: its title ("K线", "分时") is drawn over the middle,
    // so the background keeps it plain.
    gfx::Image::registerNamed("Btn_W45H32.png", { 45, 32 }, [](Context& c, const Rect& r, const gfx::Image&) {
        roundedButton(c, r, Color::rgb(0x5a4a2a), Color::rgb(0x2a200e));
    });
    gfx::Image::registerNamed("Edit_H20.png", { 51, 27 }, [](Context& c, const Rect& r, const gfx::Image&) {
        toolButton(c, r, "编辑");
    });
    gfx::Image::registerNamed("UP-86.png", { 315, 86 }, [](Context& c, const Rect& r, const gfx::Image&) {
        c.save();
        c.beginPath();
        c.addRoundedRect(r.insetBy(1, 1), 8);
        c.clipToPath();
        // barGradient fills a plain rectangle; the rounded clip set above, still in force here, is
        // what cuts its corners. Restoring before this call would leave them square.
        barGradient(c, r, Color::rgb(0x34302a), Color::rgb(0x141210));
        c.restore();
        c.setStrokeColor(kAccent.withAlpha(0.6));
        c.setLineWidth(1);
        c.beginPath();
        // Half a unit further in than the fill, so the 1-wide border's outer edge meets the fill's
        // edge at 1 from r.
        c.addRoundedRect(r.insetBy(1.5, 1.5), 8);
        c.strokePath();
    });
    // The number badge of the illustrated market menus.
    gfx::Image::registerNamed("Number.png", { 40, 40 }, [](Context& c, const Rect& r, const gfx::Image&) {
        // Just the disc: the digit is not part of this image.
        c.setFillColor(kRise);
        c.fillEllipse(centredSquare(r, 0.8));
    });
}

// The market tab bar's icons (line drawings in the accent colour) and the list screens' strip
// buttons.
void installListScreens()
{
    using Icon = void (*)(Context&, const Rect&);
    // The draw functions are lambdas without captures, which convert to plain function pointers
    // and so can sit in a constexpr table. They set no line width and, apart from a call to
    // triangle, no colour; the closure that calls them has done so already. The rectangle they
    // receive is already inset by a tenth on every side.
    struct Tab {
        const char* name;
        Icon draw;
    };
    static constexpr Tab kTabs[] = {
        { "rank.png",
          [](Context& c, const Rect& r) {
              for (int i = 0; i < 3; ++i) {
                  // Bars of 35%, 60% and 85% of the height, measured up from the bottom edge so
                  // that they share a base line.
                  const double h = r.height() * (0.35 + 0.25 * i);
                  c.fillRect({ r.x() + r.width() * (0.12 + 0.28 * i), r.maxY() - h, r.width() * 0.2, h });
              }
          } },
        { "globalMarket.png",
          [](Context& c, const Rect& r) {
              const Rect globe = centredSquare(r, 0.9);
              c.strokeEllipse(globe);
              // Narrowing the circle by 30% on each side leaves an ellipse 40% as wide and equally
              // high, which reads as the globe's meridians; the straight line after it is the
              // equator.
              c.strokeEllipse(globe.insetBy(globe.width() * 0.3, 0));
              c.strokeLine({ globe.x(), globe.midY() }, { globe.maxX(), globe.midY() });
          } },
        // The stock pools' groups: one leap, two leaps, an energy bolt.
        { "qy1.png",
          [](Context& c, const Rect& r) {
              c.beginPath();
              c.moveTo({ r.x(), r.maxY() });
              c.lineTo({ r.x() + r.width() * 0.45, r.y() + r.height() * 0.45 });
              c.lineTo({ r.x() + r.width() * 0.6, r.y() + r.height() * 0.6 });
              c.lineTo({ r.maxX(), r.y() });
              c.strokePath();
              triangle(c, { r.maxX() - r.width() * 0.35, r.y(), r.width() * 0.35, r.height() * 0.35 }, 'u', kAccent);
          } },
        { "qy2.png",
          [](Context& c, const Rect& r) {
              for (int i = 0; i < 2; ++i) {
                  // The second chevron starts 40% lower, which is one chevron's height, so its
                  // peak is level with the feet of the first.
                  const double y = r.y() + r.height() * (0.1 + 0.4 * i);
                  c.beginPath();
                  c.moveTo({ r.x() + r.width() * 0.1, y + r.height() * 0.4 });
                  c.lineTo({ r.midX(), y });
                  c.lineTo({ r.maxX() - r.width() * 0.1, y + r.height() * 0.4 });
                  c.strokePath();
              }
          } },
        { "nlc.png",
          [](Context& c, const Rect& r) {
              // Six corners, with closePath drawing the last side back to the top. The steps at
              // 55% and 40% of the height give the bolt its kink.
              c.beginPath();
              c.moveTo({ r.x() + r.width() * 0.6, r.y() });
              c.lineTo({ r.x() + r.width() * 0.2, r.y() + r.height() * 0.55 });
              c.lineTo({ r.x() + r.width() * 0.5, r.y() + r.height() * 0.55 });
              c.lineTo({ r.x() + r.width() * 0.4, r.maxY() });
              c.lineTo({ r.x() + r.width() * 0.8, r.y() + r.height() * 0.4 });
              c.lineTo({ r.x() + r.width() * 0.5, r.y() + r.height() * 0.4 });
              c.closePath();
              c.fillPath();
          } },
        { "bk.png",
          [](Context& c, const Rect& r) {
              const double w = r.width() * 0.42, h = r.height() * 0.42;
              // The remainder picks the column and the quotient the row, so i = 3 lands at the
              // lower right. A step of 54% with cells of 42% leaves a gap of 12%.
              for (int i = 0; i < 4; ++i)
                  c.fillRect({ r.x() + (i % 2) * r.width() * 0.54 + 1, r.y() + (i / 2) * r.height() * 0.54 + 1, w, h });
          } },
        { "statistics.png",
          [](Context& c, const Rect& r) {
              c.beginPath();
              c.moveTo({ r.x(), r.maxY() - r.height() * 0.2 });
              c.lineTo({ r.x() + r.width() * 0.35, r.y() + r.height() * 0.45 });
              c.lineTo({ r.x() + r.width() * 0.6, r.y() + r.height() * 0.65 });
              c.lineTo({ r.maxX(), r.y() + r.height() * 0.1 });
              c.strokePath();
              c.strokeLine({ r.x(), r.maxY() }, { r.maxX(), r.maxY() });
          } },
        { "mline.png",
          [](Context& c, const Rect& r) {
              c.beginPath();
              c.moveTo({ r.x(), r.y() + r.height() * 0.6 });
              c.lineTo({ r.x() + r.width() * 0.3, r.y() + r.height() * 0.3 });
              c.lineTo({ r.x() + r.width() * 0.55, r.y() + r.height() * 0.5 });
              c.lineTo({ r.maxX(), r.y() + r.height() * 0.15 });
              c.strokePath();
              for (int i = 0; i < 5; ++i) {
                  // The remainder repeats the heights 10%, 15%, 20%, 10%, 15%. The tallest bar
                  // stops at 80% of the way down, below the line's lowest point at 60%.
                  const double h = r.height() * (0.1 + 0.05 * (i % 3));
                  c.fillRect({ r.x() + r.width() * (0.05 + 0.2 * i), r.maxY() - h, r.width() * 0.1, h });
              }
          } },
        { "Kline.png",
          [](Context& c, const Rect& r) {
              for (int i = 0; i < 3; ++i) {
                  const double x = r.x() + r.width() * (0.15 + 0.3 * i);
                  // Each candle starts 12% higher than the one before. The wick runs down 60% from
                  // here through the middle of a body that covers 15% to 45%, so the lowest wick
                  // ends at 95% and stays inside r.
                  const double top = r.y() + r.height() * (0.35 - 0.12 * i);
                  c.strokeLine({ x + r.width() * 0.1, top }, { x + r.width() * 0.1, top + r.height() * 0.6 });
                  c.fillRect({ x, top + r.height() * 0.15, r.width() * 0.2, r.height() * 0.3 });
              }
          } },
        { "PriceVolume.png",
          [](Context& c, const Rect& r) {
              for (int i = 0; i < 4; ++i) {
                  const double y = r.y() + r.height() * (0.1 + 0.25 * i);
                  c.fillRect({ r.x(), y, r.width() * 0.3, r.height() * 0.12 });
                  // The second column alternates between widths of 25% and 35%, to look like
                  // figures of different length beside the even first column.
                  c.fillRect({ r.x() + r.width() * 0.45, y, r.width() * (0.25 + 0.1 * (i % 2)), r.height() * 0.12 });
              }
          } },
        { "Information.png",
          [](Context& c, const Rect& r) {
              const Rect page = r.insetBy(r.width() * 0.1, 0);
              c.strokeRect(page);
              for (int i = 0; i < 4; ++i) {
                  const double y = page.y() + page.height() * (0.2 + 0.2 * i);
                  c.strokeLine({ page.x() + page.width() * 0.2, y }, { page.maxX() - page.width() * 0.2, y });
              }
          } },
        { "F10.png",
          [](Context& c, const Rect& r) {
              c.strokeRect(r);
              // The sign is made of strokes and not text: a stem with two arms for the F, the
              // lower arm shorter, then one upright line and an ellipse, all between the same top
              // and bottom.
              const double x = r.x() + r.width() * 0.2, top = r.y() + r.height() * 0.25, bottom = r.maxY() - r.height() * 0.25;
              c.strokeLine({ x, top }, { x, bottom });
              c.strokeLine({ x, top }, { x + r.width() * 0.2, top });
              c.strokeLine({ x, r.midY() }, { x + r.width() * 0.15, r.midY() });
              c.strokeLine({ r.x() + r.width() * 0.5, top }, { r.x() + r.width() * 0.5, bottom });
              c.strokeEllipse({ r.x() + r.width() * 0.6, top, r.width() * 0.25, bottom - top });
          } },
        // The fund screen's pages: overview, holdings, share changes, holder structure.
        { "Overview.png",
          [](Context& c, const Rect& r) {
              c.strokeRect(r.insetBy(r.width() * 0.15, 0));
              for (int i = 0; i < 3; ++i) {
                  const double y = r.y() + r.height() * (0.3 + 0.2 * i);
                  c.strokeLine({ r.x() + r.width() * 0.3, y }, { r.maxX() - r.width() * 0.3, y });
              }
          } },
        { "Hodings.png",
          [](Context& c, const Rect& r) {
              const Rect pie = centredSquare(r, 0.9);
              c.strokeEllipse(pie);
              // Two radii at a right angle, one up and one to the right, mark off a quarter of the
              // pie.
              c.strokeLine({ pie.midX(), pie.midY() }, { pie.midX(), pie.y() });
              c.strokeLine({ pie.midX(), pie.midY() }, { pie.maxX(), pie.midY() });
          } },
        { "Share.png",
          [](Context& c, const Rect& r) {
              for (int i = 0; i < 3; ++i)
                  c.strokeRect({ r.x() + r.width() * 0.1 * i, r.y() + r.height() * (0.1 + 0.25 * i), r.width() * 0.7,
                                 r.height() * 0.2 });
          } },
        { "Structure.png",
          [](Context& c, const Rect& r) {
              c.strokeEllipse({ r.x() + r.width() * 0.1, r.y(), r.width() * 0.35, r.height() * 0.35 });
              c.strokeEllipse({ r.x() + r.width() * 0.55, r.y(), r.width() * 0.35, r.height() * 0.35 });
              // The filled and the outlined block meet at 55% of the width, giving two unequal
              // shares below the two heads.
              c.fillRect({ r.x(), r.y() + r.height() * 0.5, r.width() * 0.55, r.height() * 0.5 });
              c.strokeRect({ r.x() + r.width() * 0.55, r.y() + r.height() * 0.5, r.width() * 0.45, r.height() * 0.5 });
          } },
        { "lastView.png",
          [](Context& c, const Rect& r) {
              const Rect dial = centredSquare(r, 0.9);
              c.strokeEllipse(dial);
              // The hands have different lengths, 30% of the dial upwards and 25% to the right,
              // and show three o'clock.
              c.strokeLine({ dial.midX(), dial.midY() }, { dial.midX(), dial.y() + dial.height() * 0.2 });
              c.strokeLine({ dial.midX(), dial.midY() }, { dial.x() + dial.width() * 0.75, dial.midY() });
          } },
    };
    for (const Tab& tab : kTabs)
        gfx::Image::registerNamed(tab.name, { 30, 30 }, [draw = tab.draw](Context& c, const Rect& r, const gfx::Image&) {
            // The table's functions rely on these three settings, so they must come before draw.
            // At the nominal 30 the line is 2 wide and the icon gets a 24 by 24 area.
            c.setStrokeColor(kAccent);
            c.setFillColor(kAccent);
            c.setLineWidth(std::max(1.0, r.width() / 15));
            draw(c, r.insetBy(r.width() / 10, r.height() / 10));
        });
    struct StripButton {
        const char* name;
        const char* caption;
    };
    static constexpr StripButton kButtons[] = { { "globalendex_H20.png", "全球" },
                                                { "nationalIndex_H20.png", "国内" },
                                                { "SHBound_H20.png", "沪债" },
                                                { "SZBound_H20.png", "深债" } };
    // The closure copies the caption pointer, which stays valid because it points to a string
    // literal.
    for (const StripButton& button : kButtons)
        gfx::Image::registerNamed(button.name, { 51, 27 }, [caption = button.caption](Context& c, const Rect& r, const gfx::Image&) {
            toolButton(c, r, caption);
        });
}

// The splash of the progress screen: a dark panel with a rising line over a few candles.
void installSplash()
{
    gfx::Image::registerNamed("Default.png", { 280, 360 }, [](Context& c, const Rect& r, const gfx::Image&) {
        barGradient(c, r, Color::rgb(0x1c1a16), Color::rgb(0x000000));
        const double w = r.width(), h = r.height();
        // Turns fractions of the panel into points. It holds r, w and h by reference, which is
        // fine because it is used only while this drawing runs.
        auto at = [&](double fx, double fy) { return Point { r.x() + fx * w, r.y() + fy * h }; };
        struct Candle {
            // All values are fractions of the panel: x across, the others down from the top. A
            // higher price is therefore a smaller number, and high is less than low.
            double x, open, close, high, low;
        };
        static constexpr Candle kCandles[] = { { 0.16, 0.70, 0.62, 0.58, 0.74 }, { 0.30, 0.62, 0.66, 0.57, 0.70 },
                                               { 0.44, 0.64, 0.52, 0.48, 0.67 }, { 0.58, 0.53, 0.46, 0.41, 0.57 },
                                               { 0.72, 0.47, 0.50, 0.43, 0.54 }, { 0.86, 0.49, 0.36, 0.32, 0.52 } };
        c.setLineWidth(1);
        for (const Candle& k : kCandles) {
            // Closing above the open means a smaller fraction: the first candle goes from 0.70 to
            // 0.62 and is red, the second from 0.62 to 0.66 and is green.
            const Color color = k.close < k.open ? kRise : Color::rgb(0x34c759);
            c.setStrokeColor(color);
            c.strokeLine(at(k.x, k.high), at(k.x, k.low));
            c.setFillColor(color);
            // The smaller of the two is the body's upper edge whichever way the price went, and
            // the absolute difference keeps the height positive. For the first candle at 360 high
            // the body starts at 223.2 and is 28.8 tall; half of its 0.07 width lies on each side
            // of the wick.
            const Point top = at(k.x - 0.035, std::min(k.open, k.close));
            c.fillRect({ top.x, top.y, 0.07 * w, std::abs(k.close - k.open) * h });
        }
        c.setStrokeColor(kAccent);
        c.setLineWidth(2);
        c.beginPath();
        c.moveTo(at(0.10, 0.78));
        c.curveTo(at(0.35, 0.74), at(0.55, 0.60), at(0.90, 0.30));
        c.strokePath();
        caption(c, { r.x(), r.y() + h * 0.84, w, 24 }, "QEL", kAccent, 20);
    });
}

// The Level-2 page's marks of the best ask and bid, behind the order queues: a plate in the
// side's colour with its name cut into it, dim enough that the queue's figures drawn over it in
// that colour keep their contrast (red on black has little to spare). Nothing of it is brighter
// than its top edge.
void installLevel2()
{
    // The opacity of the plate's top edge; the gradient falls to a third of it, 0.05, at the
    // bottom.
    constexpr double kPlateAlpha = 0.15;
    auto plate = [](Context& c, const Rect& r, Color tint, const char* text) {
        c.save();
        c.beginPath();
        c.addRoundedRect(r.insetBy(2, 2), 8);
        c.clipToPath();
        barGradient(c, r, tint.withAlpha(kPlateAlpha), tint.withAlpha(kPlateAlpha / 3));
        // The clip ends before the name is drawn, so only the gradient is confined to the rounded
        // plate.
        c.restore();
        caption(c, r, text, Color::black().withAlpha(0.6), r.height() * 0.45);
    };
    // plate is copied into the closure, as the local lambda is gone when this function returns.
    // The sell side is green and the buy side takes the red of a rise.
    gfx::Image::registerNamed("SellOne.png", { 112, 56 }, [plate](Context& c, const Rect& r, const gfx::Image&) {
        plate(c, r, Color::rgb(0x34c759), "卖一");
    });
    gfx::Image::registerNamed("BuyOne.png", { 112, 56 }, [plate](Context& c, const Rect& r, const gfx::Image&) {
        plate(c, r, kRise, "买一");
    });
}

} // namespace

void installImages()
{
    static bool installed = false;
    if (installed)
        return;
    // Set before the work starts, so a call made from within one of the installers below would
    // return at once and not run them again.
    installed = true;
    installBars();
    installButtons();
    installArrows();
    installNavigation();
    installBackgrounds();
    installListScreens();
    installSplash();
    installLevel2();
    installKeypadImages();
    installMenuImages();
    installHomeIcons();
}

} // namespace res
