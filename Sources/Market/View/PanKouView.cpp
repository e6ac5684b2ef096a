/*
 * Paints a quote panel of ten label and value rows, the title strip of a trade list, and the trade
 * list itself. Figures are read from the engine during drawing, so an answer does no more than ask
 * for a redraw. In the quote panel and the trade list, reset raises isClearData, which makes the
 * next draw leave the data out; that draw lowers it again. The title strip and the list work out
 * their columns separately with the same formula, so a change to one must be made in the other.
 */
#include "Market/View/PanKouView.h"

#include "Graphics/Context.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityMinDataItem.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/Stkdynamic.h"
#include "Market/DataProvider/UpDownInfo.h"
#include "Market/View/PanelRows.h"
#include "Market/View/ThemeColour.h"
#include "Util/Gdip.h"
#include "Util/Util.h"

#include <cstdio>

namespace {

constexpr int kPanKouFontSize = 14;

// A row's two label/value pairs read from one record; a null label leaves that side to the caller.
template <class Record>
struct Pair {
    PanelRows::Row<Record> left, right;
};

using DynamicPair = Pair<Stkdynamic>;

// The row order here is what the row numbers in kDynamicRows, kMarketValueRow and kLimitRow refer
// to; moving a label pair means changing its number there.
constexpr const char* kLabels[10][2] = {
    { "最新:", "均价:" }, { "涨跌:", "涨幅:" }, { "今开:", "昨收:" }, { "总手:", "现手:" }, { "换手:", "振幅:" },
    { "总额:", "量比:" }, { "内盘:", "外盘:" }, { "总市值:", "流通:" }, { "最高:", "最低:" }, { "涨停:", "跌停:" },
};

// Rows 1 to 7 and 9 (as indexes from 0) of the quote.
struct DynamicRowAt {
    int row;
    DynamicPair pair;
};
// The labels are null because drawAsix draws them from kLabels, and drawPair reads just the text
// and colour getters. Rows 7 and 9 are missing since their figures do not come straight from a
// getter of the quote record.
constexpr DynamicRowAt kDynamicRows[] = {
    { 0, { { nullptr, &Stkdynamic::getNewPriceString, &Stkdynamic::getNewPriceColor },
           { nullptr, &Stkdynamic::getAvePriceString, &Stkdynamic::getAvePriceColor } } },
    { 1, { { nullptr, &Stkdynamic::getZDString, &Stkdynamic::getZDColor },
           { nullptr, &Stkdynamic::getZFString, &Stkdynamic::getZFColor } } },
    { 2, { { nullptr, &Stkdynamic::getOpenString, &Stkdynamic::getOpenColor },
           { nullptr, &Stkdynamic::getLastCloseString, &Stkdynamic::getLastCloseColor } } },
    { 3, { { nullptr, &Stkdynamic::getVolString, &Stkdynamic::getVolColor },
           { nullptr, &Stkdynamic::getXSString, &Stkdynamic::getXSColor } } },
    { 4, { { nullptr, &Stkdynamic::getHSString, &Stkdynamic::getHSColor },
           { nullptr, &Stkdynamic::getZFFString, &Stkdynamic::getZFFColor } } },
    { 5, { { nullptr, &Stkdynamic::getAmountString, &Stkdynamic::getAmountColor },
           { nullptr, &Stkdynamic::getLBString, &Stkdynamic::getLBColor } } },
    { 6, { { nullptr, &Stkdynamic::getInnerVolString, &Stkdynamic::getInnerVOlColor },
           { nullptr, &Stkdynamic::getOutVolString, &Stkdynamic::getOutVolColor } } },
    { 8, { { nullptr, &Stkdynamic::getHighString, &Stkdynamic::getHighColor },
           { nullptr, &Stkdynamic::getLowString, &Stkdynamic::getLowColor } } },
};
constexpr int kMarketValueRow = 7;
constexpr int kLimitRow = 9;

// Rows are E high, labels start at 1.5U and values at 5U in each column, the right column L
// further; the separators fall under these rows.
struct Grid {
    double x, y, u, e, l;
    gfx::Rect label(int row, int column) const { return { x + 1.5 * u + column * l, y + row * e, l, e }; }
    gfx::Rect value(int row, int column) const { return { x + 5 * u + column * l, y + row * e, l - 5 * u, e }; }
};
// A separator lies at the top edge of the row with this index, so 3 puts it between the third and
// fourth rows.
constexpr int kSeparatorsUnder[] = { 3, 6, 8 };

Grid gridOf(const gfx::Rect& rt)
{
    const double u = Util::GetSysFontWidth(kPanKouFontSize);
    // The width less three units is split into two columns. For a width of 321 and a unit of 7, l
    // is 150: the values start at 35 and 185, are 115 wide and end at 150 and 300.
    return { rt.x(), rt.y(), u, double(Util::GetSysFontHeight2(kPanKouFontSize)), (rt.width() - 3 * u) / 2 };
}

// A figure wider than its cell (a market value of ten digits) is drawn smaller, never trimmed
// to its first digits.
void drawValue(const gfx::Rect& cell, const std::string& text, const gfx::Color* clr)
{
    Gdip::drawFittedStringInRect2(false, kPanKouFontSize, text, cell, gfx::TextAlignment::Left, clr);
}

template <class Record>
void drawPair(const Grid& grid, int row, Record& record, const Pair<Record>& pair)
{
    // The left pair fills column 0 and the right pair column 1 of the same row.
    drawValue(grid.value(row, 0), (record.*pair.left.text)(), (record.*pair.left.color)());
    drawValue(grid.value(row, 1), (record.*pair.right.text)(), (record.*pair.right.color)());
}

} // namespace

PanKouView::PanKouView(const gfx::Rect& frame, ui::ViewController* controller)
    : ViewBase(frame, controller)
{
    fontsize = kPanKouFontSize;
}

// newprice is a whole number scaled by ten to the power of decimals, and the result counts
// ten-thousands with its fraction cut off. A price of 1234 with 2 decimals and 50000000 shares
// gives 1234 * 5000 / 100 = 61700.
std::string PanKouView::marketValueText(int64_t newprice, int64_t shares, int decimals, bool dashWhenNoShares)
{
    if (dashWhenNoShares && shares == 0)
        return "--";
    double scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // 64 bits: a large share count at a high price overflows an int.
    const auto value = static_cast<long long>(double(newprice) * (double(shares) / 10000) / scale);
    // Without dashWhenNoShares the dash depends on the result, so a zero price or a value below
    // one also shows "--". With the flag set, such a result prints as 0 as long as there are
    // shares.
    if (!dashWhenNoShares && value == 0)
        return "--";
    // A 64-bit number takes at most 20 characters with its sign, so 24 leaves room for the
    // terminator.
    char text[24];
    std::snprintf(text, sizeof text, "%lld", value);
    return text;
}

void PanKouView::reset()
{
    isClearData = true;
    setNeedsDisplay();
}

void PanKouView::responseDynamic(void*) { setNeedsDisplay(); }

void PanKouView::drawRect(const gfx::Rect& rect)
{
    if (gfx::Context* context = gfx::Context::current()) {
        // The frame and labels are drawn even after a reset; just the figures are held back.
        drawAsix(context, rect);
        if (!isClearData)
            drawData(context, rect);
    }
    // Lowered after each pass, so a reset blanks the figures for one draw and the next one shows
    // what the engine then holds.
    isClearData = false;
}

void PanKouView::drawAsix(gfx::Context* context, const gfx::Rect& rt)
{
    const gfx::Color* border = theme::colour("clrBorder");
    Gdip::drawRect2(context, { rt.x(), rt.y() + 1, rt.width() - 1, rt.height() }, border, 1);
    const Grid grid = gridOf(rt);
    const gfx::Color* labelColor = theme::colour("clrWhiteText");
    // The bounds 10 and 2 are the dimensions of kLabels and must change with it.
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 2; ++column)
            Gdip::drawStringInRect2(false, kPanKouFontSize, true, kLabels[row][column], grid.label(row, column),
                                    gfx::TextAlignment::Left, labelColor);
    for (int under : kSeparatorsUnder)
        PanelRows::drawSeparator(context, rt.x(), rt.x() + rt.width() - 1, rt.y() + 1 + under * grid.e);
}

void PanKouView::drawData(gfx::Context*, const gfx::Rect& rt)
{
    DataEngine& engine = DataEngine::Instance();
    const Grid grid = gridOf(rt);
    SecurityStatic* security = engine.securitystaticlist.get();
    // Type 0 takes its market value row from updowninfo instead of price times shares. Without a
    // static record index is false, and the quote branch is used.
    const bool index = security && security->type == 0;
    if (Stkdynamic* dynamic = engine.stk_dynamic.get()) {
        for (const DynamicRowAt& r : kDynamicRows)
            drawPair(grid, r.row, *dynamic, r.pair);
        // This branch also runs without a static record. Both share counts are then 0, and both
        // cells show "--": the first by the share test, the second by the zero result.
        if (!index) {
            const int decimals = Util::getSecurityBit();
            const gfx::Color* text = theme::colour("clrText");
            drawValue(grid.value(kMarketValueRow, 0),
                      marketValueText(dynamic->newprice, security ? security->totalequity : 0, decimals, true), text);
            drawValue(grid.value(kMarketValueRow, 1),
                      marketValueText(dynamic->newprice, security ? security->yposition : 0, decimals, false), text);
        }
    }
    // This part does not need the quote record. If updowninfo is not held either, the two cells
    // stay empty beside their labels.
    if (index && engine.updowninfo) {
        UpDownInfo& breadth = *engine.updowninfo;
        drawValue(grid.value(kMarketValueRow, 0), breadth.getQMarketAmountString(), breadth.getQMarketAmountColor());
        drawValue(grid.value(kMarketValueRow, 1), breadth.getMarketAmountString(), breadth.getMarketAmountColor());
    }
    // The limit prices come from the static record, so they can appear before a quote has arrived.
    if (security) {
        drawValue(grid.value(kLimitRow, 0), security->getStopPriceString(), security->getStopPriceColor());
        drawValue(grid.value(kLimitRow, 1), security->getStopFallString(), security->getStopFallColor());
    }
}

PanKouDetailTitleView::PanKouDetailTitleView(const gfx::Rect& frame, ui::ViewController* controller)
    : ViewBase(frame, controller)
{
    fontsize = kPanKouFontSize;
}

void PanKouDetailTitleView::drawRect(const gfx::Rect& rt)
{
    gfx::Context* context = gfx::Context::current();
    if (!context)
        return;
    // The sides fall outside: the strip shows a line along its top and its bottom.
    Gdip::drawRect2(context, { rt.x() - 1, rt.y() + 1, rt.width() + 1, rt.height() - 1 }, theme::colour("clrBorder"), 1);
    const double u0 = Util::GetSysFontWidth();
    // One unit is kept free on each side and the rest is split in three: a width of 316 with a
    // unit of 8 gives columns of 100 starting at 8, 108 and 208. The unit is the default font's
    // width, not that of the size drawn here, and the trade list uses the same one.
    const double m = (rt.width() - 2 * u0) / 3;
    const double e = Util::GetSysFontHeight2(kPanKouFontSize);
    // Centres the text line in the strip: a height of 31 and a text height of 20 leave 5 above it.
    const double top = rt.y() + ((rt.height() - 1) - e) / 2;
    const struct {
        const char* title;
        gfx::TextAlignment alignment;
    } columns[] = { { "时间", gfx::TextAlignment::Left },
                    { "价格", gfx::TextAlignment::Left },
                    { "成交量", gfx::TextAlignment::Right } };
    const gfx::Color* clr = theme::colour("CLRINFOTEXT");
    for (int i = 0; i < 3; ++i)
        Gdip::drawStringInRect2(true, kPanKouFontSize, true, columns[i].title, { rt.x() + u0 + i * m, top, m, e },
                                columns[i].alignment, clr);
}

PanKouDetailView::PanKouDetailView(const gfx::Rect& frame, ui::ViewController* controller)
    : ViewBase(frame, controller)
{
    fontsize = kPanKouFontSize;
}

void PanKouDetailView::reset()
{
    isClearData = true;
    setNeedsDisplay();
}

void PanKouDetailView::responseSecurityMin(void*)
{
    // The cast gives null for an owner of another kind or for none, and the answer then causes no
    // redraw. The screen must also have isviewupdate set and trades must be held.
    auto* screen = dynamic_cast<ViewBaseController*>(ownerController);
    if (screen && screen->isviewupdate && !DataEngine::Instance().mintradelistex.empty())
        setNeedsDisplay();
}

void PanKouDetailView::drawRect(const gfx::Rect& rect)
{
    gfx::Context* context = gfx::Context::current();
    // Unlike the quote panel, this view draws nothing of its own when data is held back, since the
    // titles belong to PanKouDetailTitleView.
    if (context && !isClearData && !DataEngine::Instance().mintradelistex.empty())
        drawData(context, rect);
    isClearData = false;
}

void PanKouDetailView::drawData(gfx::Context*, const gfx::Rect& rt)
{
    const double u0 = Util::GetSysFontWidth();
    // These are the title strip's column widths, so each figure stands under its title as long as
    // both views are equally wide and share a left edge.
    const double m = (rt.width() - 2 * u0) / 3;
    const double e = Util::GetSysFontHeight2(kPanKouFontSize);
    const gfx::Color* timeColor = theme::colour("CLRINFOTEXT");
    double top = rt.y();
    // Trades are drawn in list order from the top edge, one text height apart: with e at 20 the
    // third starts 40 below rt.y().
    for (SecurityMinDataItem& trade : DataEngine::Instance().mintradelistex) {
        Gdip::drawStringInRect2(false, kPanKouFontSize, true, trade.getTimeExString(), { rt.x() + u0, top, m, e },
                                gfx::TextAlignment::Left, timeColor);
        Gdip::drawStringInRect2(false, kPanKouFontSize, true, trade.getPriceExString(), { rt.x() + u0 + m, top, m, e },
                                gfx::TextAlignment::Left, trade.getPriceExColor());
        Gdip::drawStringInRect2(false, kPanKouFontSize, true, trade.getVolumeString(), { rt.x() + u0 + 2 * m, top, m, e },
                                gfx::TextAlignment::Right, trade.getVolumeExColor());
        top += e;
    }
}
