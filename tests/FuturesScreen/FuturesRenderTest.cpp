/*
 * Fills the engine's records by hand, draws the futures screen and checks where things land in two
 * ways: pixels of a snapshot for the volume pane's top line, recorded drawing operations for the
 * texts. The records go in before the chart's recalculation, and the drawing is read only after
 * settle().
 */
#include "tests/FuturesScreen/FuturesScreenFixture.h"

#include "Graphics/Context.h"
#include "Graphics/Recording.h"
#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/View/FuturesMinuteView.h"
#include "Market/View/SecurityBaseInfoView.h"
#include "UI/Window.h"
#include "Util/ColorConstant.h"
#include "tests/Support/DrawnOps.h"
#include "tests/Support/Pixels.h"

#include <cmath>
#include <cstdio>

using testing_support::colourNear;
using gfx::Rect;

namespace {

const gfx::Color& colour(const char* key)
{
    return *ColorConstant::Instance().getColorWith(key);
}

} // namespace

// Page 0 with 150 minutes of a qel-sim-shaped contract: the bands, the chart's panes and the
// figures each in its own frame.
TEST_F(FuturesScreenTest, IntradayPageRendersInItsBands)
{
    FuturesMinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    holdStatic();
    holdQuote();
    holdMinutes(150);
    s->fminuteView->reCalcData();
    s->reCalcPageFlipBtnPos();
    s->minInfoBar->responseSecurityDynamic(nullptr);
    settle();
    const std::string png = testing::TempDir() + "futures-38-intraday.png";
    ASSERT_TRUE(host.renderPNG(png, 2));
    std::printf("rendered %s\n", png.c_str());
    auto shot = host.window().snapshot(2);

    const Rect chart = inWindow(s->fminuteView);
    // The screen's view starts 64 down the window (20 + 44); the tab bar's 44 and the 36 above the
    // chart inside the pages bring its top to 144.
    EXPECT_EQ(chart, (Rect { 0, 20 + 44 + 44 + 36, 221, 258 }));
    // rtVol is relative to the chart while the snapshot is of the whole window, hence the offset.
    const Rect volume = s->fminuteView->rtVol.offsetBy(chart.x(), chart.y());
    EXPECT_TRUE(colourNear(*shot, { volume.midX(), volume.y() }, colour("clrBorder"))) << "the volume pane's top line";
    EXPECT_LE(volume.maxY(), chart.maxY());

    const gfx::Recording drawn = host.record();
    const Rect figures = inWindow(s->baseInfoV);
    const auto figureTexts = testing_support::opsOf(drawn, s->baseInfoV, gfx::DrawOp::Kind::Text);
    ASSERT_FALSE(figureTexts.empty());
    // Testing the centre lets a text's box reach a little past the edge, yet catches one drawn in
    // a neighbour's band.
    for (const gfx::DrawOp* op : figureTexts)
        EXPECT_TRUE(figures.contains(op->rect.center())) << op->text;
    const Rect tabs = inWindow(s->mToolbar);
    EXPECT_EQ(tabs, (Rect { 0, 64, 320, 44 }));
    std::vector<std::string> titles;
    for (const gfx::DrawOp* op : testing_support::opsOf(drawn, s->mToolbar, gfx::DrawOp::Kind::Text)) {
        titles.push_back(op->text);
        EXPECT_TRUE(tabs.contains(op->rect.center())) << op->text;
    }
    EXPECT_EQ(titles, (std::vector<std::string> { "分时", "K线", "价量", "资讯", "F10" }));
    EXPECT_TRUE(inWindow(s->pageUp).intersects(chart)) << "over the chart";
    EXPECT_EQ(inWindow(s->indexBarView), (Rect { 75, 20 + 44 + 349, 196, 27 }));
}
