/*
 * Draws the logos for the market menus from a table of name, caption, tint and symbol.
 * installMenuImages registers one drawing function per table row; when run, it fills a rounded
 * tile with a gradient, has drawSymbol paint a white symbol in the upper part and sets the caption
 * along the bottom. All measures are fractions of the rectangle being drawn, apart from a minimum
 * line width, so the proportions hold at other sizes.
 */
#include "Resources/MenuImages.h"

#include "Graphics/Context.h"
#include "Graphics/Image.h"

#include <array>
#include <cmath>

namespace res {

namespace {

using gfx::Color;
using gfx::Context;
using gfx::Rect;

enum class Symbol { Globe, Candles, Harbour, Currency, Coins, Bond, Pool, Flow, Steps, Blocks, Target };

struct Logo {
    const char* name;
    const char* caption;
    uint32_t tint;
    Symbol symbol;
};

// A new row needs no other change as long as its symbol has a case in drawSymbol; the switch has
// no default, so a value without one would leave the tile with only its caption.
constexpr Logo kLogos[] = {
    { "qqzs.png", "全球", 0x2f7fd8, Symbol::Globe },    { "gzqh.png", "期货", 0xd0842a, Symbol::Candles },
    { "gghq.png", "港股", 0xc2413b, Symbol::Harbour },  { "whsc.png", "外汇", 0x2f9e6b, Symbol::Currency },
    { "kfjj.png", "基金", 0x8b5cc7, Symbol::Coins },    { "zq.png", "债券", 0x4d8f9c, Symbol::Bond },
    { "qygpc.png", "股池", 0xd5ac59, Symbol::Pool },    { "ddejc.png", "DDE", 0xc2413b, Symbol::Flow },
    { "jdtj.png", "阶段", 0x2f7fd8, Symbol::Steps },    { "bkjc.png", "板块", 0x2f9e6b, Symbol::Blocks },
    { "ztjk.png", "主题", 0xd0842a, Symbol::Target },
};

void drawSymbol(Context& c, const Rect& r, Symbol symbol)
{
    const double w = r.width(), h = r.height();
    // Maps fractions of r to points: (0, 0) is the corner at r.x(), r.y() and (1, 1) the opposite
    // one.
    auto at = [&](double x, double y) { return gfx::Point { r.x() + x * w, r.y() + y * h }; };
    c.setStrokeColor(Color::whiteColor());
    c.setFillColor(Color::whiteColor());
    // Lines grow with the symbol but never fall below 1.5: a width of 36 gives 2, and under 27 the
    // minimum applies.
    c.setLineWidth(std::max(1.5, w / 18));
    switch (symbol) {
    case Symbol::Globe:
        c.strokeEllipse(r);
        c.strokeEllipse(r.insetBy(w * 0.3, 0));
        c.strokeLine(at(0, 0.5), at(1, 0.5));
        break;
    case Symbol::Candles:
        for (int i = 0; i < 3; ++i) {
            // Each candle stands 0.15 higher than the one before. For i = 0 the wick spans 0.35 to
            // 0.95 and the body 0.5 to 0.8; for i = 2 they span 0.05 to 0.65 and 0.2 to 0.5.
            const double x = 0.2 + 0.3 * i, top = 0.5 - 0.15 * i;
            c.strokeLine(at(x, top - 0.15), at(x, top + 0.45));
            c.fillRect(Rect { at(x - 0.08, top).x, at(x, top).y, w * 0.16, h * 0.3 });
        }
        break;
    case Symbol::Harbour:
        c.beginPath();
        c.moveTo(at(0.1, 0.75));
        c.lineTo(at(0.9, 0.75));
        c.lineTo(at(0.5, 0.05));
        c.closePath();
        c.fillPath();
        c.strokeLine(at(0, 0.92), at(1, 0.92));
        break;
    case Symbol::Currency:
        c.strokeEllipse(r);
        c.strokeLine(at(0.3, 0.25), at(0.5, 0.5));
        c.strokeLine(at(0.7, 0.25), at(0.5, 0.5));
        c.strokeLine(at(0.5, 0.5), at(0.5, 0.8));
        c.strokeLine(at(0.32, 0.55), at(0.68, 0.55));
        break;
    case Symbol::Coins:
        // Ellipses 0.3 high set 0.2 apart, so neighbours overlap by 0.1 and look stacked.
        for (int i = 0; i < 3; ++i)
            c.strokeEllipse(Rect { r.x() + w * 0.15, r.y() + h * (0.55 - 0.2 * i), w * 0.7, h * 0.3 });
        break;
    case Symbol::Bond:
        c.strokeRect(r.insetBy(w * 0.1, h * 0.05));
        for (int i = 0; i < 3; ++i)
            c.strokeLine(at(0.25, 0.3 + 0.2 * i), at(0.75, 0.3 + 0.2 * i));
        break;
    case Symbol::Pool:
        c.strokeEllipse(r.insetBy(0, h * 0.2));
        c.fillEllipse(Rect { r.x() + w * 0.38, r.y() + h * 0.38, w * 0.24, h * 0.24 });
        break;
    case Symbol::Flow:
        c.beginPath();
        c.moveTo(at(0, 0.8));
        c.lineTo(at(0.35, 0.5));
        c.lineTo(at(0.6, 0.65));
        c.lineTo(at(1, 0.15));
        c.strokePath();
        break;
    case Symbol::Steps:
        // Offset and height of each bar add up to 1, so all four end on the same base line.
        for (int i = 0; i < 4; ++i)
            c.fillRect(Rect { r.x() + w * 0.25 * i, r.y() + h * (0.75 - 0.22 * i), w * 0.2, h * (0.25 + 0.22 * i) });
        break;
    case Symbol::Blocks:
        // i % 2 picks the column and the integer division i / 2 the row, so i = 2 starts the
        // second row.
        for (int i = 0; i < 4; ++i)
            c.fillRect(Rect { r.x() + (i % 2) * w * 0.55, r.y() + (i / 2) * h * 0.55, w * 0.45, h * 0.45 });
        break;
    case Symbol::Target:
        c.strokeEllipse(r);
        c.strokeEllipse(r.insetBy(w * 0.22, h * 0.22));
        c.fillEllipse(r.insetBy(w * 0.42, h * 0.42));
        break;
    }
}

} // namespace

void installMenuImages()
{
    for (const Logo& logo : kLogos)
        gfx::Image::registerNamed(logo.name, { 66, 75 }, [logo](Context& c, const Rect& r, const gfx::Image&) {
            const Color tint = Color::rgb(logo.tint);
            const Rect tile = r.insetBy(r.width() * 0.04, r.height() * 0.04);
            // Scaling the three channels alike darkens the tint towards the bottom without
            // changing its hue.
            const std::array<gfx::GradientStop, 2> stops { { { 0, tint }, { 1, Color::rgba(tint.r * 0.55, tint.g * 0.55, tint.b * 0.55, 1) } } };
            c.save();
            c.beginPath();
            c.addRoundedRect(tile, tile.width() * 0.16);
            c.clipToPath();
            c.drawLinearGradient(stops, { tile.x(), tile.y() }, { tile.x(), tile.maxY() });
            // Lifts the clip so that it covers only the gradient; symbol and caption are drawn
            // without it.
            c.restore();
            const double side = tile.width() * 0.5;
            drawSymbol(c, Rect { tile.midX() - side / 2, tile.y() + tile.height() * 0.12, side, side }, logo.symbol);
            gfx::Font font("Helvetica-Bold", tile.height() * 0.2);
            c.setFillColor(Color::whiteColor());
            // Measured up from the tile's lower edge: one line of text plus a gap of 6 percent of
            // the tile height.
            c.drawText(logo.caption, Rect { tile.x(), tile.maxY() - font.lineHeight() - tile.height() * 0.06, tile.width(), font.lineHeight() },
                       font, gfx::TextAlignment::Center, gfx::LineBreakMode::Clip);
        });
}

} // namespace res
