/*
 * Checks what the minute chart puts on the screen, both as pixels of a snapshot and as recorded
 * drawing operations. A generated day goes through the engine, the chart scales it, and the cases
 * then look for grid, price line, volume bars and labels at positions computed here from the
 * frame. Pixels are probed with a tolerance because lines are smoothed; the recording gives exact
 * columns, texts and boxes.
 */
#include "Graphics/Context.h"
#include "Market/View/MinuteView.h"
#include "Util/Util.h"
#include "ChartFixture.h"
#include "tests/Support/Pixels.h"

#include <algorithm>
#include <cmath>

using testing_support::colourNear;
using gfx::DrawOp;

namespace {

class RenderTest : public ChartTest {
protected:
    // A whole day of a wave of ±4 % around 10.00, trades of 60 to 199 lots a minute and one
    // minute without trades (60).
    static std::vector<Minute> wave(int& largestTrade)
    {
        std::vector<Minute> out = day(241);
        int64_t sum = 0;
        int32_t vol = 0;
        largestTrade = 0;
        for (int i = 0; i < 241; ++i) {
            Minute& m = out[size_t(i)];
            m.price = 1000 + int32_t(40 * std::sin(i / 25.0));
            sum += m.price;
            m.ave = int32_t(sum / (i + 1));
            const int32_t trade = i == 60 ? 0 : 60 + (i * 53) % 140;
            largestTrade = std::max(largestTrade, int(trade));
            vol += trade;
            // The empty minute is sent with a total of zero while vol keeps the sum, so the chart
            // has to carry minute 59's total forward and end up with a trade of zero instead of a
            // negative one.
            m.vol = i == 60 ? 0 : vol;
        }
        return out;
    }
};

} // namespace

// The index screen's chart, a whole day with one minute without trades (minute 60).
TEST_F(RenderTest, PortraitChartOfAFullDay)
{
    MinuteView* chart = makeChart<MinuteView>({ 0, 36, 201, 301 });
    openSecurity(1, 0);
    sendDynamic(1020, 1040, 990, 1000);
    int largestTrade = 0;
    const std::vector<Minute> minutes = wave(largestTrade);
    sendMinutes(1000, minutes);
    // The wave's whole-number prices reach 1039 and 961, since the fraction is cut. That is 3.9
    // percent from the close and rounds up to 4, hence 1040 and 960.
    ASSERT_EQ(chart->prciemaxvalue, 1040);
    ASSERT_EQ(chart->priceminvalue, 960);
    ASSERT_EQ(engine().stk_minute->mins[60].xs, 0);

    ASSERT_TRUE(host.renderPNG("minute_portrait.png", 2));
    auto shot = host.window().snapshot(2);
    const gfx::Color border = *colour("clrBorder");
    // The price pane takes 0.7 of the height and the volume pane the rest; the 36 is the chart's
    // offset in the window.
    const double paneTop = 36, priceHeight = 0.7 * 301, volTop = 36 + priceHeight;
    for (double y : { paneTop + priceHeight / 2, volTop })
        EXPECT_TRUE(colourNear(*shot, { 30, y }, border, 2, 0.01)) << "grid row at " << y;
    EXPECT_TRUE(colourNear(*shot, { 100.5, 150 }, border, 2, 0.01)) << "mid-day line";

    const gfx::Color priceLine = *colour("clrPriceLine");
    for (int i : { 10, 45, 120, 200, 240 }) {
        const double x = 1 + i * 199.0 / 241;
        // The price line keeps 3 points clear of the pane's top and bottom, so the same margins go
        // into the mapping here.
        const double y = paneTop + Util::mappingAsixYValue(1040, 960, float(minutes[size_t(i)].price), 3, float(priceHeight - 3));
        EXPECT_TRUE(colourNear(*shot, { x, y }, priceLine, 3, 0.2)) << "price line at minute " << i;
    }

    gfx::Recording recording = host.record();
    // The bars: crisp vertical segments in the average's colour (the average itself is smooth).
    std::vector<double> barColumns;
    for (const DrawOp* op : opsOf(recording, chart, DrawOp::Kind::StrokePath))
        if (op->color == *colour("clrPriceAve") && !op->antialias && op->points.size() % 2 == 0)
            for (size_t i = 0; i < op->points.size(); i += 2)
                if (op->points[i].x == op->points[i + 1].x)
                    barColumns.push_back(op->points[i].x);
    EXPECT_EQ(barColumns.size(), 240u);
    auto barAt = [&](int i) {
        // Computed in float, with a tolerance of 0.01 that is far below the step of about 0.83, so
        // a neighbouring bar cannot match.
        const double x = float(1) + float(i) * float(199.0 / 241);
        for (double c : barColumns)
            if (std::fabs(c - x) < 0.01)
                return true;
        return false;
    };
    EXPECT_TRUE(barAt(59));
    EXPECT_FALSE(barAt(60)) << "no bar where no volume traded";
    EXPECT_TRUE(barAt(61));

    // A day past its half: labels at the left of the price pane, 2 points off its edge, in the
    // label box's width less that margin.
    struct Label {
        const char* text;
        const char* colour;
        double top;
    } labels[] = {
        { "10.40", "clrRise", 0 }, { "10.20", "clrRise", priceHeight / 4 - 9 }, { "10.00", "clrPlane", priceHeight / 2 - 9 },
        { "9.80", "clrFall", priceHeight * 3 / 4 - 9 }, { "9.60", "clrFall", priceHeight - 19 },
        { "", "clrVol", priceHeight }, { "", "clrVol", priceHeight + 0.3 * 301 / 2 - 9 },
    };
    // The volume pane is labelled with its limit and half of it, the half cut to a whole number.
    const std::string volumeLabels[] = { std::to_string(largestTrade), std::to_string(largestTrade / 2) };
    auto texts = opsOf(recording, chart, DrawOp::Kind::Text);
    ASSERT_EQ(texts.size(), 7u);
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(labels[i].text);
        EXPECT_EQ(texts[i]->text, i < 5 ? labels[i].text : volumeLabels[i - 5]);
        EXPECT_EQ(texts[i]->color, *colour(labels[i].colour));
        EXPECT_EQ(texts[i]->alignment, gfx::TextAlignment::Left);
        EXPECT_EQ(texts[i]->rect.x(), 2);
        EXPECT_EQ(texts[i]->rect.width(), 94);
        // Centred in a box 19 high at the label's row.
        EXPECT_NEAR(texts[i]->rect.midY(), 36 + labels[i].top + 9.5, 0.5);
    }
}

TEST_F(RenderTest, WithoutStaticDataOnlyTheGridIsDrawn)
{
    MinuteView* chart = makeChart<MinuteView>({ 0, 36, 201, 301 });
    openSecurity(1, 0);
    sendDynamic(1020, 1040, 990, 1000);
    sendMinutes(1000, day(100));
    engine().securitystaticlist.reset();
    // Resetting the engine's pointer does not notify the chart, so the redraw has to be asked for.
    chart->setNeedsDisplay();
    gfx::Recording recording = host.record();
    EXPECT_TRUE(opsOf(recording, chart, DrawOp::Kind::Text).empty());
    for (const DrawOp* op : opsOf(recording, chart, DrawOp::Kind::StrokePath))
        EXPECT_EQ(op->color, *colour("clrBorder"));
}
