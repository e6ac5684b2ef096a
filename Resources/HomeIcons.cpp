/*
 * Draws the home screen's icons, its backdrop and a pair of tick-box buttons with vector calls and
 * registers them under picture names. installHomeIcons walks the icon table once and hands the
 * image registry a closure for each row. Such a closure calls drawIcon with the rectangle it is
 * given, so sizes follow that rectangle and not the registered 60 by 80.
 */
#include "Resources/HomeIcons.h"

#include "Graphics/Context.h"
#include "Graphics/Image.h"

#include <array>

namespace res {

namespace {

using gfx::Color;
using gfx::Context;
using gfx::Font;
using gfx::Rect;

struct HomeIcon {
    const char* name;
    const char* caption;
    const char* glyph;
    uint32_t tint;
};

// The icons of IconBtn.plist: a tinted tile with the feature's sign over its caption.
constexpr HomeIcon kIcons[] = {
    { "icon_dpzs.png", "大盘指数", "指", 0x2f6fd0 }, { "icon_zdph.png", "涨跌排行", "排", 0xd04a3a },
    { "icon_zxg.png", "自选股", "自", 0xd5ac59 },    { "icon_wtjy.png", "委托交易", "委", 0x3a9d5d },
    { "icon_bkjc.png", "板块监测", "板", 0x8a55c8 }, { "icon_jdtj.png", "阶段统计", "统", 0x2f9fb0 },
    { "icon_jcxt.png", "决策系统", "策", 0xc0703a }, { "icon_qqsc.png", "全球市场", "球", 0x3a7fc0 },
    { "icon_zjll.png", "最近浏览", "览", 0x6d7a8a }, { "icon_gzd.png", "关注度", "注", 0xc84a80 },
    { "icon_ggcx.png", "个股查询", "查", 0x4a9a9a }, { "icon_hzgg.png", "合作公告", "告", 0x9a8a3a },
    { "icon_fwxx.png", "服务信息", "服", 0x5a6ac8 }, { "icon_qsym.png", "券商首页", "券", 0xb8503a },
    { "icon_xtsz.png", "系统设置", "设", 0x707070 },
};

void drawIcon(Context& c, const Rect& r, const HomeIcon& icon)
{
    // Proportions of the 60 x 80 icon: a 52-point tile, then the caption.
    const double s = r.width() / 60.0;
    // Only the width sets the scale: r 120 wide gives s = 2 and a tile from 8 to 112. The tile
    // ends at 56 * s and the caption starts at 60 * s, leaving a gap of 4 * s.
    const Rect tile { r.x() + 4 * s, r.y() + 4 * s, 52 * s, 52 * s };
    const Color tint = Color::rgb(icon.tint);
    const std::array<gfx::GradientStop, 2> stops { { { 0, tint.withAlpha(1) }, { 1, Color::rgba(tint.r * 0.55, tint.g * 0.55, tint.b * 0.55, 1) } } };
    c.save();
    c.beginPath();
    c.addRoundedRect(tile, 11 * s);
    c.clipToPath();
    c.drawLinearGradient(stops, { tile.x(), tile.y() }, { tile.x(), tile.maxY() });
    // Dropping the rounded clip here lets the border below be stroked whole.
    c.restore();
    c.setStrokeColor(Color::white(1, 0.25));
    c.setLineWidth(1);
    c.beginPath();
    // The line is 1 wide and centred on its path, so half a unit of inset keeps it inside the
    // tile.
    c.addRoundedRect(tile.insetBy(0.5, 0.5), 11 * s);
    c.strokePath();

    const Font glyph("Helvetica-Bold", 28 * s);
    c.setFillColor(Color::whiteColor());
    c.drawText(icon.glyph, Rect { tile.x(), tile.midY() - glyph.lineHeight() / 2, tile.width(), glyph.lineHeight() }, glyph,
               gfx::TextAlignment::Center, gfx::LineBreakMode::Clip);
    const Font caption("Helvetica-Bold", 12 * s);
    c.setFillColor(Color::rgb(0xe8e8e8));
    c.drawText(icon.caption, Rect { r.x(), r.y() + 60 * s, r.width(), caption.lineHeight() }, caption,
               gfx::TextAlignment::Center, gfx::LineBreakMode::Clip);
}

// The column editor's show-all and hide-all button: three ticked or three empty boxes.
void drawAllBoxes(Context& c, const Rect& r, bool ticked)
{
    // At width 28 a box is 7.28 wide and the step 8.736, so the three span 1.68 to about 26.4.
    const double side = r.width() * 0.26;
    for (int i = 0; i < 3; ++i) {
        const Rect box { r.x() + r.width() * 0.06 + i * side * 1.2, r.midY() - side / 2, side, side };
        // Set again for each box, because the tick of the box before leaves the stroke red and
        // thicker.
        c.setStrokeColor(Color::rgb(0xe8e8e8));
        c.setLineWidth(1.2);
        c.beginPath();
        c.addRoundedRect(box, 1.5);
        c.strokePath();
        if (!ticked)
            continue;
        c.setStrokeColor(Color::rgb(0xff3b30));
        c.setLineWidth(1.6);
        c.beginPath();
        c.moveTo({ box.minX() + side * 0.2, box.midY() });
        c.lineTo({ box.minX() + side * 0.45, box.maxY() - side * 0.2 });
        c.lineTo({ box.maxX() - side * 0.15, box.minY() + side * 0.2 });
        c.strokePath();
    }
}

} // namespace

void installHomeIcons()
{
    // The closures keep a reference to the table row, which holds after this function returns
    // because kIcons has static storage. A local table would need a copy.
    for (const HomeIcon& icon : kIcons)
        gfx::Image::registerNamed(icon.name, { 60, 80 }, [&icon](Context& c, const Rect& r, const gfx::Image&) { drawIcon(c, r, icon); });
    gfx::Image::registerNamed("selectAll.png", { 28, 28 }, [](Context& c, const Rect& r, const gfx::Image&) { drawAllBoxes(c, r, true); });
    gfx::Image::registerNamed("deselectAll.png", { 28, 28 }, [](Context& c, const Rect& r, const gfx::Image&) { drawAllBoxes(c, r, false); });
    // Behind the icon grid: a dark field lit softly from the top.
    gfx::Image::registerNamed("MM_BG.png", { 320, 480 }, [](Context& c, const Rect& r, const gfx::Image&) {
        const std::array<gfx::GradientStop, 2> stops { { { 0, Color::rgb(0x23262c) }, { 1, Color::rgb(0x050505) } } };
        c.save();
        // The gradient call takes only two end points, so this clip is what bounds the fill to r.
        c.clipToRect(r);
        c.drawLinearGradient(stops, { r.x(), r.y() }, { r.x(), r.maxY() });
        c.restore();
    });
}

} // namespace res
