/*
 * Draws the engine's exchange rates as a two-column table. An answer sizes the view to the rates
 * held and asks for a redraw; the redraw measures the table again and draws the header, then the
 * rows. Nothing is cached here: row count, texts and colours are read from the engine's list at
 * each use, so the table follows whatever the list holds at that moment.
 */
#include "Market/View/RMBRateView.h"

#include "Graphics/Context.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/RMBRateItem.h"
#include "Market/View/ThemeColour.h"
#include "Util/Gdip.h"

#include <cmath>

namespace {

constexpr int kFont = 20;

} // namespace

RMBRateView::RMBRateView(const gfx::Rect& frame, ui::ViewController* controller)
    : ScrollListView(frame, controller)
{
    colcount = 2;
}

int RMBRateView::getDataCount()
{
    return int(DataEngine::Instance().rmbratelist.size());
}

gfx::Rect RMBRateView::getRealRect()
{
    // One row more than the rates, for the header: 3 rates give 4 × 40 = 160.
    return { 0, 0, kWidth, double(getDataCount() + 1) * kRowHeight };
}

void RMBRateView::drawRect(const gfx::Rect&)
{
    gfx::Context* context = gfx::Context::current();
    if (!context || getDataCount() < 1)
        return;
    const gfx::Rect r = getRealRect();
    fitTo(r);
    setRtreal(r);
    drawHeadr(context, r);
    drawData(context, r);
}

void RMBRateView::drawHeadr(gfx::Context* context, const gfx::Rect& r)
{
    const double c = std::trunc(r.width() / 2);
    const gfx::Color* title = theme::colour("clrListTitleText");
    Gdip::drawStringInRect2(true, kFont, true, "名 称", { r.x(), r.y(), c, kRowHeight }, gfx::TextAlignment::Left, title);
    Gdip::drawStringInRect2(true, kFont, true, "汇率数值", { r.x() + c, r.y(), c, kRowHeight }, gfx::TextAlignment::Left,
                            title);
    const gfx::Point line[] = { { r.x(), r.y() + kRowHeight }, { r.x() + r.width(), r.y() + kRowHeight } };
    Gdip::drawLine(context, line, 2, theme::colour("clrListTitle"), 1);
}

void RMBRateView::drawData(gfx::Context*, const gfx::Rect& r)
{
    std::vector<RMBRateItem>& rates = DataEngine::Instance().rmbratelist;
    const double c = std::trunc(r.width() / 2);
    for (size_t i = 0; i < rates.size(); ++i) {
        RMBRateItem& rate = rates[i];
        // The header takes the first 40, so rate 0 starts at 40 and rate 2 at 120.
        const double y = r.y() + kRowHeight * double(i + 1);
        Gdip::drawStringInRect2(true, kFont, true, rate.getNameString(), { r.x(), y, c, kRowHeight },
                                gfx::TextAlignment::Left, rate.getNameColor());
        Gdip::drawStringInRect2(true, kFont, true, rate.getValueString(), { r.x() + c, y, c, kRowHeight },
                                gfx::TextAlignment::Left, rate.getValueColor());
    }
}

void RMBRateView::responseRMBRate(void*)
{
    // Without rates the old size stays, but the redraw is still asked for, and drawRect then
    // returns before it draws anything.
    if (getDataCount() > 0)
        fitTo(getRealRect());
    setNeedsDisplay();
}
