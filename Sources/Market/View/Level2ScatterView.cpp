/*
 * Draws a fixed summary of two coloured boxes, buys on the left and sells on the right, and keeps
 * a scroll view with the detailed report below it. The boxes and their labels are drawn even
 * without data; the values are added only when DataEngine holds a record. Nothing is cached here:
 * each draw reads the shared record afresh and also places the scroll view, so a new answer needs
 * no more than a redraw request.
 */
#include "Market/View/Level2ScatterView.h"

#include "Graphics/Context.h"
#include "Market/CustomClasses/ScrollView.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/Level2Catter.h"
#include "Market/View/Level2ScatterReportView.h"
#include "Util/ColorConstant.h"
#include "Util/Gdip.h"

#include <array>
#include <cmath>
#include <string>

namespace {

// Both label arrays and both text arrays in drawData hold this many entries, and the loops index
// them by it, so a new row has to be added to all of them together.
constexpr int kSummaryRows = 4;
// The summary's height above the report: four rows and a gap.
constexpr double kSummaryHeight = kSummaryRows * Level2ScatterView::kRowHeight + 10;
constexpr double kGradientHeight = 100;

constexpr const char* kBuyLabels[] = { "特大买单", "大买单", "中买单", "机构吃货" };
constexpr const char* kSellLabels[] = { "特大卖单", "大卖单", "中卖单", "机构吐货" };

// A box with curved top corners and a straight bottom, from L to R, top t, bottom b.
std::array<gfx::Point, 20> boxOutline(double L, double R, double hw, double t, double b)
{
    // The last point repeats the first to close the outline. Each top corner takes 6 units both
    // ways: with L = 10 and t = 3 the left side starts at (10, 9) and the top edge at (16, 3).
    return { { { L, t + 6 }, { L + 1, t + 4.5 }, { L + 2, t + 2.5 }, { L + 3, t + 2 }, { L + 4, t + 1 },
               { L + 5, t + 0.5 }, { L + 6, t }, { R - 6, t }, { R - 5, t + 0.5 }, { R - 4, t + 1 },
               { R - 3, t + 2 }, { R - 2, t + 2.5 }, { R - 1, t + 4.5 }, { R, t + 6 }, { R, b }, { R - 1, b },
               { L + hw / 2, b }, { L + 1, b }, { L, b }, { L, t + 6 } } };
}

// "--" stays; a count gets a blank and "笔".
std::string countText(const std::string& count)
{
    return count == "--" ? count : count + " 笔";
}

} // namespace

// The view tree owns both children; the members are plain pointers to them. The report has to be
// added before the scroller is moved into addSubview, because the local pointer is empty after the
// move.
Level2ScatterView::Level2ScatterView(const gfx::Rect& frame, ui::ViewController* controller)
    : ViewBase(frame, controller)
{
    fontsize = 14;
    const gfx::Rect list { 20, frame.y(), frame.width() - 40, frame.height() };
    auto scroller = std::make_unique<::ScrollView>(list);
    scroller->setBounces(false);
    l2scatterview = scroller->addView(std::make_unique<Level2ScatterReportView>(list, controller));
    scrollview = addSubview(std::move(scroller));
}

void Level2ScatterView::drawRect(const gfx::Rect& rect)
{
    rtclient = rect;
    gfx::Context* context = gfx::Context::current();
    if (context) {
        drawAsix(context, rect);
        if (DataEngine::Instance().level2catter)
            drawData(context, rect);
    }
    // Runs on each draw, with or without a context, so the scroller follows the summary. The
    // summary takes 4 * 25 + 10 = 110: a rect 400 high at y = 0 leaves the scroller at 110 with a
    // height of 290.
    scrollview->setFrame({ rect.x() + 20, rect.y() + kSummaryHeight, rect.width() - 30, rect.height() - kSummaryHeight });
}

void Level2ScatterView::drawAsix(gfx::Context* context, const gfx::Rect& rt)
{
    const double w = rt.width(), y = rt.y();
    // For a width of 320 this is 145, so the left box spans 10 to 155 and the right one 165 to
    // 310.
    const double hw = std::trunc(w / 2 - 15);
    const double t = y + 3, b = y + kSummaryRows * kRowHeight + 3;
    const gfx::Color buyTop { 0.29, 0.075, 0.086, 1 }, buyBottom { 0.027, 0, 0, 1 };
    const gfx::Color sellTop { 0.098, 0.271, 0.118, 1 }, sellBottom { 0, 0.024, 0, 1 };
    const struct {
        double left, gradientX;
        const gfx::Color *top, *bottom;
        const char* const* labels;
        double labelX;
        const char* colour;
    } boxes[] = {
        { 10, 10, &buyTop, &buyBottom, kBuyLabels, 18, "clrRise" },
        { w / 2 + 5, w / 2 + 10, &sellTop, &sellBottom, kSellLabels, w / 2 + 18, "clrFall" },
    };
    for (const auto& box : boxes) {
        const auto outline = boxOutline(box.left, box.left + hw, hw, t, b);
        const gfx::Color* colours[] = { box.top, box.bottom };
        Gdip::fillGradientPolygon(context, { box.gradientX, y, hw, kGradientHeight }, outline.data(), int(outline.size()),
                                  colours, 2);
        const gfx::Color* shade = ColorConstant::Instance().getColorWith(box.colour);
        for (int k = 0; k < kSummaryRows; ++k)
            Gdip::drawStringInRect2(true, fontsize, true, box.labels[k], { box.labelX, y + 5 + k * kRowHeight, hw / 2, kRowHeight },
                                    gfx::TextAlignment::Left, shade);
    }
}

// Needs the record to exist; drawRect checks it first.
void Level2ScatterView::drawData(gfx::Context*, const gfx::Rect& rt)
{
    Level2Catter& record = *DataEngine::Instance().level2catter;
    const double w = rt.width(), y = rt.y();
    const double hv = std::trunc(w / 2 - 20);
    // These arrays have to outlive the drawing loop, since columns keeps pointers into them. Their
    // order has to match the label arrays row by row; the fourth row is a count, hence countText.
    const std::string buys[] = { record.getBigBigPerString(), record.getBigPerString(), record.getMidPerString(),
                                 countText(record.getGGBuyUnitString()) };
    const std::string sells[] = { record.getBigBigPerSellString(), record.getBigPerSellString(),
                                  record.getMidPerSellString(), countText(record.getGGSellUnitString()) };
    const struct {
        // For a width of 320, hv is 140 and the values start at x = 85 and x = 245.
        double x;
        const std::string* texts;
        const char* colour;
    } columns[] = { { 10 + hv / 2 + 5, buys, "clrRise" }, { w / 2 + 10 + hv / 2 + 5, sells, "clrFall" } };
    for (const auto& column : columns) {
        const gfx::Color* shade = ColorConstant::Instance().getColorWith(column.colour);
        for (int k = 0; k < kSummaryRows; ++k)
            Gdip::drawStringInRect2(false, fontsize, true, column.texts[k], { column.x, y + 5 + k * kRowHeight, hv / 2, kRowHeight },
                                    gfx::TextAlignment::Left, shade);
    }
}

void Level2ScatterView::responseLevel2Scatter(void*)
{
    setNeedsDisplay();
}

void Level2ScatterView::clearViewData()
{
    // The record is shared, so the next draw here shows the boxes and labels without values.
    DataEngine::Instance().level2catter.reset();
    setNeedsDisplay();
}
