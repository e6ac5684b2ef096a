/*
 * Shows the text kept in the engine's stk_scontent, which the answer, the no-data notice and
 * clearing all share. An arriving text sizes the view through getRealRect, and drawRect repeats
 * that estimate before drawing.
 */
#include "Market/View/StockRelInfoView.h"

#include "Foundation/Text.h"
#include "Graphics/Context.h"
#include "Market/DataProvider/DataEngine.h"
#include "UI/Screen.h"
#include "Util/ColorConstant.h"
#include "Util/Gdip.h"
#include "Util/Util.h"

namespace {

constexpr double kPageWidth = 320;
constexpr double kTextInset = 10;
constexpr int kRelInfoFontSize = 16;
constexpr double kShortPageShortfall = 50;

} // namespace

StockRelInfoView::StockRelInfoView(const gfx::Rect& frame, ui::ViewController* controller)
    : ScrollListView(frame, controller)
{
    colcount = 1;
}

const void* StockRelInfoView::getData()
{
    return &DataEngine::Instance().stk_scontent;
}

gfx::Rect StockRelInfoView::getRealRect()
{
    const size_t perLine = size_t(kPageWidth) / kRelInfoFontSize;
    // 320 / 16 allows 20 characters a line. 450 characters give 22 whole lines, and the added
    // fifth makes 26, leaving room for line breaks and the partial line that the division drops.
    int lines = int(fnd::characterCount(DataEngine::Instance().stk_scontent) / perLine);
    lines = int(lines + lines * 0.2);
    double height = lines * Util::GetSysFontHeight();
    const double area = ui::Screen::applicationFrame().height();
    // An estimate shorter than the screen is replaced by the screen height less 50.
    if (height < area)
        height = area - kShortPageShortfall;
    const gfx::Rect r { 0, 0, kPageWidth, height };
    fitTo(r);
    return r;
}

void StockRelInfoView::drawRect(const gfx::Rect&)
{
    if (!gfx::Context::current() || DataEngine::Instance().stk_scontent.empty())
        return;
    gfx::Rect r = getRealRect();
    r.size.width -= kTextInset;
    setRtreal(r);
    drawData(gfx::Context::current(), r);
}

void StockRelInfoView::drawData(gfx::Context*, const gfx::Rect& rect)
{
    Gdip::drawStringInRect(0, DataEngine::Instance().stk_scontent.c_str(), rect, gfx::TextAlignment::Left,
                           ColorConstant::Instance().getColorWith("clrText"));
}

void StockRelInfoView::responseStockRelInfo(void*)
{
    if (DataEngine::Instance().stk_scontent.empty())
        return;
    getRealRect();
    setNeedsDisplay();
}

void StockRelInfoView::responseNoData()
{
    // Overwrites the shared text, so the notice is drawn like content and stays until it is
    // replaced or cleared.
    DataEngine::Instance().stk_scontent = "暂时无数据!";
    setNeedsDisplay();
}

void StockRelInfoView::clearViewData()
{
    DataEngine::Instance().stk_scontent.clear();
    setNeedsDisplay();
}
