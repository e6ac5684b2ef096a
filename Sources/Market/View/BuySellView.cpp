/*
 * Draws an order book as rows stacked both ways from the middle line. Frame, captions and level
 * numbers come first, then the levels of the engine's book if one is held. drawAsix has to run
 * before drawData, because it stores the rectangle from which getRowHeight works. Answers and
 * clearing alter no layout; they ask for a redraw, which reads the book from the engine again.
 */
#include "Market/View/BuySellView.h"

#include "Core/Log.h"
#include "Graphics/Context.h"
#include "Market/DataProvider/BuySellData.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/PanelRows.h"
#include "Market/View/ThemeColour.h"
#include "Util/Gdip.h"
#include "Util/Util.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr const char* kLevelNumbers[] = { "1", "2", "3", "4", "5", "6", "7", "8", "9", "10" };

// Room between a figure and the column line or the glass beside it.
constexpr double kFigureMargin = 2;

// Captions of the left column and where they stand, as parts of the height.
constexpr struct {
    const char* text;
    // Top edge of the caption: in a panel 200 high they start at 30, 60, 130 and 160.
    double at;
} kSideCaptions[] = { { "卖", 0.15 }, { "盘", 0.3 }, { "买", 0.65 }, { "盘", 0.8 } };

} // namespace

BuySellView::BuySellView(const gfx::Rect& frame, ui::ViewController* controller)
    : ViewBase(frame, controller)
{
    fontsize = 14;
}

int BuySellView::getRowHeight() const
{
    // drawAsix numbers five levels each way, which fits the default nDspCount of 10; the two have
    // to change together.
    return PanelRows::rowHeight(rtclient.height(), nDspCount);
}

int BuySellView::getoneColWidth() const
{
    return Util::GetSysFontWidth(fontsize);
}

void BuySellView::drawRect(const gfx::Rect& rect)
{
    base::log::system("2updraw");
    gfx::Context* context = gfx::Context::current();
    drawAsix(context, rect);
    drawData(context, rect);
}

void BuySellView::drawAsix(gfx::Context* context, const gfx::Rect& rt)
{
    // Stored here and not in drawRect, so an override of drawAsix must store it too, or
    // getRowHeight goes on using the earlier rectangle.
    rtclient = rt;
    const double x = rt.x(), y = rt.y(), h = rt.height();
    const double r = getRowHeight(), c = getoneColWidth();
    drawFrameLines(context, rt, c);
    for (const auto& caption : kSideCaptions)
        Gdip::drawStringInRect2(false, fontsize, false, caption.text, { x, y + caption.at * h, c, r },
                                gfx::TextAlignment::Center, theme::colour("clrWhiteText"));
    for (int i = 0; i < 5; ++i) {
        // Upper rows are placed by their top edge, hence i + 1. With a height of 200 and rows of
        // 20, level 1 stands at 80 above the line and at 100 below it, level 5 at 0 and at 180.
        drawLevelNumber(i + 1, { x + c + kFigureMargin, y + h / 2 - r * (i + 1), c - kFigureMargin, r });
        drawLevelNumber(i + 1, { x + c + kFigureMargin, y + h / 2 + r * i, c - kFigureMargin, r });
    }
}

void BuySellView::drawFrameLines(gfx::Context* context, const gfx::Rect& rt, double c)
{
    const double x = rt.x(), y = rt.y(), w = rt.width(), h = rt.height();
    const gfx::Color* border = theme::colour("clrBorder");
    Gdip::drawRect2(context, { x, y + 1, w - 1, h - 1 }, border, 1);
    const gfx::Point middle[] = { { x, y + h / 2 }, { x + w, y + h / 2 } };
    Gdip::drawLine(context, middle, 2, border, 1);
    const gfx::Point column[] = { { x + c, y }, { x + c, y + h } };
    Gdip::drawLine(context, column, 2, border, 1);
}

void BuySellView::drawLevelNumber(int n, const gfx::Rect& cell)
{
    // A number outside the table draws nothing. The size is cast to int so that a negative n
    // compares as negative.
    if (n >= 1 && n <= int(std::size(kLevelNumbers)))
        Gdip::drawStringInRect2(false, fontsize, true, kLevelNumbers[n - 1], cell, gfx::TextAlignment::Left,
                                theme::colour("CLRINFOTEXT"));
}

void BuySellView::drawLevel(const std::string& price, const gfx::Color* priceColor, const std::string& vol,
                            const gfx::Color* volColor, const gfx::Rect& row)
{
    // Both texts share one row, told apart by alignment alone, so a long price and a long volume
    // can meet in the middle.
    Gdip::drawStringInRect2(false, fontsize, true, price, row, gfx::TextAlignment::Left, priceColor);
    Gdip::drawStringInRect2(false, fontsize, true, vol, { row.x(), row.y(), row.width() - kFigureMargin, row.height() },
                            gfx::TextAlignment::Right, volColor);
}

void BuySellView::drawData(gfx::Context*, const gfx::Rect& rt)
{
    BuySellData* book = DataEngine::Instance().buyselldata.get();
    if (!book)
        return;
    // Never past the levels the answer really carried, whatever its count says.
    const int held = std::min<int>(book->count, int(book->buysellitem.size()));
    // Ten items give 5, so items 4 down to 0 go above the line and 5 to 9 below. An odd count
    // drops the last item: 9 gives 4 and uses items 0 to 7. A negative count gives no levels.
    const int half = std::max(held, 0) / 2;
    const double r = getRowHeight(), c = getoneColWidth();
    // Two column widths leave room for the captions and the level numbers. This is the row resting
    // on the middle line, and the same row moved down by r is the first one below it.
    const gfx::Rect upper { rt.x() + 2 * c, rt.y() + rt.height() / 2 - r, rt.width() - 2 * c, r };
    drawLevels(book->buysellitem, half, upper, upper.offsetBy(0, r));
}

void BuySellView::responseMinute(int32_t)
{
    const DataEngine& engine = DataEngine::Instance();
    // Without a book there are no levels to add; removing old ones is left to clearViewData, which
    // asks for its own redraw.
    if (!engine.securitystaticlist || !engine.buyselldata)
        return;
    base::log::system("1drawbuysell");
    setNeedsDisplay();
}

void BuySellView::clearViewData()
{
    base::log::system("1clear drawbuysell");
    // drawData returns on the empty pointer, so frame, captions and level numbers stay while the
    // figures go.
    DataEngine::Instance().buyselldata.reset();
    setNeedsDisplay();
}
