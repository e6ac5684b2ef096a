/*
 * Lays the Level-2 book out on the frame of BuySellView: drawAsix draws lines, captions and level
 * numbers, drawData the ladder held by the DataEngine singleton. Row height comes from rtclient,
 * which drawAsix sets, so it has to run before drawData. The view keeps no book of its own: an
 * answer only asks for a redraw, and clearing drops the engine's records.
 */
#include "Market/View/L2BuySellView.h"

#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/L2EXbuySellInfo.h"
#include "Util/ColorConstant.h"
#include "Util/Gdip.h"

namespace {

// Captions of the left column, in rows from the top of each half.
constexpr struct {
    const char* text;
    double row;
    bool lowerHalf;
} kL2SideCaptions[] = { { "卖", 3.5, false }, { "盘", 5.5, false }, { "买", 3.5, true }, { "盘", 5.5, true } };

// The number column is this much wider than the caption column.
constexpr double kNumberExtra = 5;

// All four records must be held, also those drawData does not read itself; otherwise the ladder
// stays blank.
bool bookHeld(const DataEngine& engine)
{
    return engine.securitystaticlist && engine.stk_dynamic && engine.buyselldata && engine.l2exbuysellinfo;
}

} // namespace

L2BuySellView::L2BuySellView(const gfx::Rect& frame, ui::ViewController* controller)
    : BuySellView(frame, controller)
{
    fontsize = 13;
}

void L2BuySellView::drawAsix(gfx::Context* context, const gfx::Rect& rt)
{
    rtclient = rt;
    const double x = rt.x(), y = rt.y(), h = rt.height();
    const double r = getRowHeight2(), c = getoneColWidth();
    drawFrameLines(context, rt, c);
    const gfx::Color* white = ColorConstant::Instance().getColorWith("clrWhiteText");
    for (const auto& caption : kL2SideCaptions)
        Gdip::drawStringInRect2(false, fontsize, false, caption.text,
                                { x, y + (caption.lowerHalf ? h / 2 : 0) + caption.row * r, c, r },
                                gfx::TextAlignment::Center, white);
    // At k = 0 this writes 10 on the top row and 1 just under the middle; at k = 9, 1 just above
    // the middle and 10 on the bottom row.
    for (int k = 0; k < kRows / 2; ++k) {
        // 2 points right of the column line, off the captions.
        drawLevelNumber(kRows / 2 - k, { x + c + 2, y + k * r, c + kNumberExtra - 2, r });
        drawLevelNumber(k + 1, { x + c + 2, y + h / 2 + k * r, c + kNumberExtra - 2, r });
    }
}

void L2BuySellView::drawData(gfx::Context*, const gfx::Rect& rt)
{
    DataEngine& engine = DataEngine::Instance();
    if (!bookHeld(engine))
        return;
    std::vector<L2ExBuySellItem>& ladder = engine.l2exbuysellinfo->L2Exbuyselllist;
    const double r = getRowHeight2(), c = getoneColWidth();
    // With a height of 400 from y = 0, r is 20: upper starts at 180 and its offset copy at 200,
    // the two rows that meet at the middle line.
    const gfx::Rect upper { rt.x() + 2 * c + kNumberExtra, rt.y() + rt.height() / 2 - r,
                            rt.width() - 2 * c - kNumberExtra, r };
    drawLevels(ladder, int(ladder.size()) / 2, upper, upper.offsetBy(0, r));
}

void L2BuySellView::responseLevel2BuySellInfo(void*)
{
    if (bookHeld(DataEngine::Instance()))
        setNeedsDisplay();
}

void L2BuySellView::clearViewData()
{
    DataEngine& engine = DataEngine::Instance();
    engine.l2exbuysellinfo.reset();
    engine.buyselldata.reset();
    setNeedsDisplay();
}
