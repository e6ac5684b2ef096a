/*
 * Draws a bordered box of title and value rows, with one drawing pass for all variants and the row
 * layout left to each. drawRect stores the rectangle, takes the row height from getRowHeight,
 * draws the border and hands over to drawItems. The fund panel stacks title over value itself; the
 * other two share drawRow.
 */
#include "Market/CustomClasses/FloatPanel.h"

#include "Graphics/Context.h"
#include "Util/ColorConstant.h"
#include "Util/Gdip.h"
#include "Util/Util.h"

#include <cmath>

namespace {
constexpr int kPanelTextSize = 14;
// Room between the texts and the panel's border, and between a title and its value.
constexpr double kInset = 2;
constexpr double kGap = 3;

const gfx::Color* named(const char* key)
{
    return ColorConstant::Instance().getColorWith(key);
}

// A row's title at its left and its value at its right, inside the border: a value too wide for
// the room the title leaves is drawn smaller, never over the title or cut.
void drawRow(int size, const FloatItem& item, const gfx::Rect& row)
{
    const gfx::Rect inner { row.x() + kInset, row.y(), row.width() - 2 * kInset, row.height() };
    Gdip::drawStringInRect2(true, size, true, item.title, inner, gfx::TextAlignment::Left, named("clrText"));
    // The title's share of the row: a title 40.2 points wide takes 41 plus the gap of 3, so a row
    // 120 wide leaves the value 116 - 44 = 72. An unset size of 0 is measured as 16.
    const double title = item.title.empty() ? 0 : std::ceil(Util::GetBoldSysFont2(size > 0 ? size : 16).widthOf(item.title)) + kGap;
    Gdip::drawFittedStringInRect2(false, size, item.value, { inner.x() + title, row.y(), inner.width() - title, row.height() },
                                  gfx::TextAlignment::Right, item.clr);
}
}

FloatPanel::FloatPanel(const gfx::Rect& frame)
    : ui::View(frame)
{
    if (const gfx::Color* background = named("clrABK"))
        setBackgroundColor(*background);
    setMultipleTouchEnabled(true);
    setClearsContextBeforeDrawing(true);
}

void FloatPanel::modifyitem(int n, const std::string& value, const gfx::Color* clr)
{
    if (n < 0 || static_cast<size_t>(n) >= items.size())
        return;
    items[static_cast<size_t>(n)]->value = value;
    items[static_cast<size_t>(n)]->clr = clr;
}

int FloatPanel::getRowHeight() const
{
    // Dividing by zero rows would give a value no int can hold. Otherwise the height is cut to
    // whole points: 100 over 3 rows gives 33.
    if (items.empty())
        return 0;
    return static_cast<int>(m_rtclient.height() / items.size());
}

int FloatPanelFund::getRowHeight() const
{
    if (items.empty())
        return 0;
    return static_cast<int>(m_rtclient.height() / (2 * items.size()));
}

void FloatPanel::drawRect(const gfx::Rect& rect)
{
    // Stored before getRowHeight is called, which divides this height; otherwise the rows would
    // follow the previous draw's size.
    m_rtclient = rect;
    const int rh = getRowHeight();
    Gdip::drawRect(gfx::Context::current(), { rect.x(), rect.y() + 1, rect.width() - 1, rect.height() - 1 },
                   named("clrBorder"));
    drawItems(rect, rh);
}

void FloatPanel::drawItems(const gfx::Rect& rect, int rh)
{
    gfx::Rect row { rect.x(), rect.y(), rect.width(), double(rh) };
    for (const auto& item : items) {
        drawRow(fontsize, *item, row);
        row = row.offsetBy(0, rh);
    }
}

void FloatPanelEx::drawItems(const gfx::Rect& rect, int rh)
{
    if (items.empty())
        return;
    // The step keeps its fraction, unlike the row height, so rounding does not pile up: 102 points
    // and 4 rows step by 25.25.
    const double step = (rect.height() - 1) / items.size();
    double y = rect.y();
    for (const auto& item : items) {
        drawRow(kPanelTextSize, *item, { rect.x(), y, rect.width(), double(rh) });
        y += step;
    }
}

void FloatPanelFund::drawItems(const gfx::Rect& rect, int rh)
{
    if (items.empty())
        return;
    // Each item takes two steps: with 121 points and 3 items the step is 20, titles start at 0, 40
    // and 80, and values 20 below them.
    const double step = (rect.height() - 1) / (2 * items.size());
    double y = rect.y();
    for (const auto& item : items) {
        const double x = rect.x() + kInset, w = rect.width() - 2 * kInset;
        Gdip::drawStringInRect2(true, kPanelTextSize, true, item->title, { x, y, w, double(rh) },
                                gfx::TextAlignment::Left, named("clrWhiteText"));
        Gdip::drawFittedStringInRect2(false, kPanelTextSize, item->value, { x, y + step, w, double(rh) },
                                      gfx::TextAlignment::Left, item->clr);
        y += 2 * step;
    }
}
