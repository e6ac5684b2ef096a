#include "tests/IndexScreen/IndexScreenFixture.h"

#include "Graphics/Context.h"
#include "Graphics/Recording.h"
#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/View/BaseInfoView.h"
#include "Market/View/IndexGXListView.h"
#include "Market/View/MinuteView.h"
#include "UI/ImageView.h"
#include "UI/Renderer.h"
#include "UI/Window.h"
#include "Util/ColorConstant.h"
#include "tests/Support/DrawnOps.h"
#include "tests/Support/Pixels.h"
#include "tests/Support/RedrawEveryView.h"

#include <cmath>
#include <cstdio>

using testing_support::colourNear;
using gfx::Rect;

namespace {

// The open index's page 0 drawn, first with its chart, then with its contribution list.
class IndexRenderTest : public IndexScreenTest {
protected:
    void holdDay()
    {
        holdStatic();
        holdMinutes(150);
        holdQuote();
    }
    void answerContribution()
    {
        Bytes p;
        const struct {
            const char* code;
            const char* name;
            int32_t bit;
            int16_t value;
        } rows[] { { "SH600000", "浦发银行", 1234, 250 }, { "SH600036", "招商银行", -456, -100 } };
        put16(p, int(std::size(rows)));
        for (const auto& r : rows) {
            putString(p, r.code);
            putString(p, r.name);
            put32(p, r.bit);
            put16(p, r.value);
        }
        deliver(2929, p);
    }
    static const gfx::Color& colour(const char* key) { return *ColorConstant::Instance().getColorWith(key); }
};

} // namespace

TEST_F(IndexRenderTest, ChartPageInChartMode)
{
    MinuteDPViewController* s = open();
    ASSERT_NE(s, nullptr);
    holdDay();
    s->minuteView->reCalcData();
    s->baseInfoV->setNeedsDisplay();
    s->tagImageView->setHidden(true);
    settle();
    const std::string png = testing::TempDir() + "index-13-chart.png";
    ASSERT_TRUE(host.renderPNG(png, 2));
    std::printf("rendered %s\n", png.c_str());
    auto shot = host.window().snapshot(2);

    // The chart's grid: the middle line of the price pane and the volume pane's top line.
    const Rect chart = inWindow(s->minuteView);
    const double priceHeight = 0.7 * chart.height();
    for (double y : { chart.y() + priceHeight / 2, chart.y() + priceHeight })
        EXPECT_TRUE(colourNear(*shot, { chart.x() + 30, y }, colour("clrBorder"))) << "grid row at " << y;

    // The figures beside the chart, the ticker's strip and the info bar's button in their frames.
    const gfx::Recording drawn = host.record();
    const Rect panel = inWindow(s->baseInfoV);
    const auto panelTexts = testing_support::opsOf(drawn, s->baseInfoV, gfx::DrawOp::Kind::Text);
    ASSERT_FALSE(panelTexts.empty());
    for (const gfx::DrawOp* op : panelTexts)
        EXPECT_TRUE(panel.contains(op->rect.center())) << op->text;
    const gfx::DrawOp* button = drawn.findText("贡献");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(inWindow(s->minInfoBar).contains(button->rect.center()));
    EXPECT_EQ(inWindow(s->indexBarView), (Rect { 75, 20 + 44 + 349, 196, 27 }));
}

TEST_F(IndexRenderTest, ChartPageInAnalysisMode)
{
    MinuteDPViewController* s = open();
    ASSERT_NE(s, nullptr);
    holdDay();
    s->minuteView->reCalcData();
    s->tagImageView->setHidden(true);
    host.tap(s->minInfoBar->BTN1);
    answerContribution();
    settle();
    const std::string png = testing::TempDir() + "index-13-analysis.png";
    ASSERT_TRUE(host.renderPNG(png, 2));
    std::printf("rendered %s\n", png.c_str());

    const gfx::Recording drawn = host.record();
    const Rect list = inWindow(s->indexGXV);
    EXPECT_EQ(list, (Rect { 0, 64 + 35, 320, 302 }));
    for (const char* name : { "浦发银行", "招商银行" }) {
        const gfx::DrawOp* row = drawn.findText(name);
        ASSERT_NE(row, nullptr) << name;
        EXPECT_TRUE(list.contains(row->rect.center())) << name;
        // Below the list's column titles.
        EXPECT_GE(row->rect.y(), list.y() + ScrollTableListViewBase::kTitleRowHeight) << name;
    }
    // Nothing of the chart shows through the list.
    auto shot = host.window().snapshot(2);
    const Rect chart = inWindow(s->minuteView);
    EXPECT_FALSE(colourNear(*shot, { chart.x() + 30, chart.y() + 0.7 * chart.height() }, colour("clrBorder"), 0, 0.01));
    EXPECT_NE(drawn.findText("盘口"), nullptr);
}

// The shown chart page draws again into the layers it has: frames with every view drawn anew (the
// info bar lays its parts and backdrop out again each time) make no surface and show the same.
TEST_F(IndexRenderTest, SteadyFramesMakeNoSurfaces)
{
    MinuteDPViewController* s = open();
    ASSERT_NE(s, nullptr);
    holdDay();
    s->minuteView->reCalcData();
    s->tagImageView->setHidden(true);
    host.window().setScale(2);
    settle();
    gfx::Context frame(host.window().bounds().size, 2);
    host.window().snapshot(frame);
    const std::vector<unsigned char> first = frame.pngBytes();
    const ui::Renderer::Surfaces before = ui::Renderer::allocated();
    for (int i = 0; i < 100; ++i) {
        testing_support::redrawEveryView(host.window());
        host.window().displayIfNeeded();
        host.window().snapshot(frame);
    }
    EXPECT_EQ(ui::Renderer::allocated().count, before.count);
    EXPECT_EQ(ui::Renderer::allocated().bytes, before.bytes);
    EXPECT_EQ(frame.pngBytes(), first);
}
