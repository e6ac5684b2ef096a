#include "LandscapeFixture.h"

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/View/HKLineView.h"
#include "Market/View/KLineView.h"
#include "Market/ViewController/KLineHorizontalViewControlller.h"
#include "Market/ViewController/KlineViewController.h"
#include "tests/ScreenFit/FitCheck.h"

#include <limits>

namespace {

class LargestFigures : public LandscapeTest {};

} // namespace

// Every bar at the largest volume and amount a K-line answer carries (32 bits each): the chart's
// scale and its cursor panel, portrait and landscape, for a stock and an index, draw every figure
// whole, off the panes and beside its own title, no text over another or cut.
TEST_F(LargestFigures, TheWidestVolumeAndAmountFitTheScaleAndTheCursorPanel)
{
    constexpr int32_t kLargest = std::numeric_limits<int32_t>::max();
    const struct {
        int screen;
        int type;  // 1 a stock, 0 an index
    } cases[] = { { screens::kKline, 1 }, { screens::kKline, 0 }, { screens::kLandscapeKline, 1 }, { screens::kLandscapeKline, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen) + (c.type == 0 ? " index" : " stock"));
        engine().stk_type = c.type;
        holdStatic(kStock, c.type);
        holdBars(120, kCycleDay, kLargest, kLargest);
        KLineView* chart = nullptr;
        if (c.screen == screens::kLandscapeKline) {
            host.rotate(ui::InterfaceOrientationLandscapeRight);
            auto* s = open<KLineHorizontalViewControlller>(c.screen);
            ASSERT_NE(s, nullptr);
            chart = s->klineView;
        } else {
            auto* s = open<KlineViewController>(c.screen);
            ASSERT_NE(s, nullptr);
            chart = s->klineView;
        }
        ASSERT_NE(chart, nullptr);
        chart->placeCursor(10);
        host.step();
        // Text against text and against its view's clip; where the screen stands in this
        // window is the screen-fit check's, against the real shell.
        const gfx::Recording drawn = host.record();
        for (const auto& fault : screen_fit::FitCheck(host.window(), &drawn).run())
            if ((fault.kind == "overlap" || fault.kind == "touch" || fault.kind == "clipped" || fault.kind == "under"
                 || fault.kind == "stub")
                && fault.within.find("KLineView") != std::string::npos) {
                ADD_FAILURE() << fault.kind << ": " << fault.detail;
            }
        // The portrait scale's figures end before the panes' first bar.
        if (c.screen == screens::kKline) {
            const gfx::Rect column = chart->convertRectTo(chart->rtLeftText, nullptr);
            const double panes = chart->convertRectTo(chart->rtKLine, nullptr).x();
            for (const gfx::DrawOp& op : drawn.ops()) {
                if (op.kind == gfx::DrawOp::Kind::Text && op.owner == chart && op.rect.x() == column.x() && op.rect.maxX() <= panes) {
                    EXPECT_LE(op.inked.maxX(), panes - 1) << op.text << " runs into the first bar";
                }
            }
        }
        const gfx::DrawOp* title = nullptr;
        const gfx::DrawOp* value = nullptr;
        for (const gfx::DrawOp& op : drawn.ops()) {
            if (op.kind == gfx::DrawOp::Kind::Text && op.text == "量")
                title = &op;
            else if (title && !value && op.kind == gfx::DrawOp::Kind::Text)
                value = &op;
        }
        ASSERT_TRUE(title && value) << "the panel's volume row";
        EXPECT_FALSE(value->shortened) << value->text;
        EXPECT_GT(value->text.size(), 3u) << "the volume shown";
        registry().popToRootView();
        host.rotate(ui::InterfaceOrientationPortrait);
        settle();
    }
}
