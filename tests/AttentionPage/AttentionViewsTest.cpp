/*
 * Checks what the page's histogram, change chart and panel make of the two series. Most tests send
 * literal answers through the engine, then read back the recorded drawing and compare it with
 * positions worked out from the view's own rectangles; the rules that are static functions are
 * called directly on built series. Recorded rectangles and points are in window coordinates, so
 * view rectangles are converted before comparing. drawn() and the helpers built on it return
 * pointers into m_recording, which the next such call replaces: use or copy one result before
 * asking for another.
 */
#include "AttentionFixture.h"

#include "Util/ColorConstant.h"
#include "Util/Util.h"

#include <cmath>
#include <iterator>

using gfx::DrawOp;
using gfx::Rect;

namespace {

// Slack in points for positions that the test and the view both work out in floating point. Checks
// on values rounded to whole pixels use a wider one.
constexpr double kEps = 1e-6;

// Colours go through floats on their way to the context.
bool same(const gfx::Color& a, const gfx::Color& b)
{
    return std::fabs(a.r - b.r) < 1e-6 && std::fabs(a.g - b.g) < 1e-6 && std::fabs(a.b - b.b) < 1e-6 && std::fabs(a.a - b.a) < 1e-6;
}

// The engine's series as the parser would hold them, for the static rules.
std::vector<AttentionTrendListItem> series(const Points& points)
{
    std::vector<AttentionTrendListItem> out(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        out[i].date = points[i].date;
        out[i].attention = points[i].attention;
        out[i].price = points[i].price;
    }
    return out;
}

// Points on chosen June days, for series with gaps. The attention follows the day, so dated({ 2, 4
// }) has 102 and 104, while the price stays constant and every change between two points is 0.
Points dated(std::initializer_list<int> juneDays, int32_t price = 1000)
{
    Points out;
    for (int d : juneDays)
        out.push_back({ 20250600 + d, 100 + d, price });
    return out;
}

class AttentionViewsTest : public AttentionTest {
protected:
    // The three view pointers are borrowed from the page and are never freed here.
    void SetUp() override
    {
        open();
        histogram = page().histogramView;
        chart = page().plateMinView;
        panel = page().stockInfoView;
    }

    // The texts the histogram drew whose boxes are centred in one of its rectangles, in order.
    std::vector<std::string> textsIn(const Rect& area)
    {
        // Recorded boxes are in window points, so the area is converted first. The centre decides,
        // so a label whose box overhangs the area still counts.
        const Rect inView = histogram->convertRectTo(area, nullptr);
        std::vector<std::string> out;
        for (const DrawOp* op : drawn(histogram, DrawOp::Kind::Text))
            if (inView.contains(op->rect.center()))
                out.push_back(op->text);
        return out;
    }
    // The plot's inner rectangle in window points, and its slot step and bar width.
    struct Slots {
        Rect r;
        double step, bar;
    };
    // Follows the view's layout: the plot is inset by 2 points at the left and right, 1 at the top
    // and 2 at the foot. A bar is a third of a step, which leaves half a bar free on either side
    // of a pair. The count is that of the slots, not of the points: six points fill five slots,
    // since the first is not drawn.
    Slots slots(int count)
    {
        const Rect plot = histogram->convertRectTo(histogram->rtHistogram, nullptr);
        const Rect r { plot.x() + 2, plot.y() + 1, plot.width() - 4, plot.height() - 3 };
        return { r, r.width() / count, r.width() / (3 * count) };
    }
    std::vector<const DrawOp*> bars() { return drawn(histogram, DrawOp::Kind::Gradient); }
    // The price line: the histogram's one stroke in the price colour.
    const DrawOp* priceLine()
    {
        // The colour tells the price line from the other strokes in the view. The result is null
        // when no line is drawn, as with a single point.
        for (const DrawOp* op : drawn(histogram, DrawOp::Kind::StrokePath))
            if (same(op->color, histogram->rclr))
                return op;
        return nullptr;
    }

    StockAttentionHistogramView* histogram { nullptr };
    AttenPlateMinView* chart { nullptr };
    AttentionStockInfoView* panel { nullptr };
};


} // namespace

// ---- scales and axis labels

struct ScaleCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and hold
    // only letters, digits and underscores.
    const char* name;
    Points stock, plate;
    int pricemax, pricemin, amax, amin;
    // Labels from top to bottom: attention on the left, price on the right with two decimals.
    std::vector<std::string> left, right;
};

class HistogramScaleTest : public AttentionViewsTest, public testing::WithParamInterface<ScaleCase> {};

TEST_P(HistogramScaleTest, ScalesAndAxisLabels)
{
    const ScaleCase& c = GetParam();
    // Without a sector series nothing is sent for it, so its range stays as the fixture left it,
    // and the expected lower end of attention is 0 in those cases.
    if (!c.plate.empty())
        sendPlate(c.plate);
    // The stock's answer must come last, because it is the one that makes the histogram work out
    // both scales.
    sendStock(c.stock);
    EXPECT_EQ(histogram->pricemaxvalue, c.pricemax);
    EXPECT_EQ(histogram->priceminvalue, c.pricemin);
    // The view keeps a range for each series, but the axis spans both, so the outer ends are
    // compared.
    EXPECT_EQ(std::max(histogram->attentionmaxval, histogram->plateattentionmaxval), c.amax);
    EXPECT_EQ(std::min(histogram->attentionminval, histogram->plateattentionminval), c.amin);
    EXPECT_EQ(textsIn(histogram->rtLeftText), c.left);
    EXPECT_EQ(textsIn(histogram->rtRightText), c.right);
}

// The top of a scale is 1.1 times the largest value and the bottom 0.9 times the smallest. In the
// last case attention runs from 80 to 300, giving 72 and 330. The labels climb from the bottom by
// a whole-number quarter of the span, 258 / 4 = 64, so they read 72, 136, 200 and 264, and the top
// shows 330 itself, not 328. Prices are in hundredths: 1100 reads 11.00.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistogramScaleTest,
    testing::Values(
        // One point: the minimum starts at 0, so a price of 1000 spans 0 to 1100.
        ScaleCase { "OnePoint", { { 20250601, 50, 1000 } }, {}, 1100, 0, 55, 0, { "55", "39", "26", "13", "0" },
                    { "11.00", "8.25", "5.50", "2.75", "0.00" } },
        ScaleCase { "ZeroMinimumPrice", { { 20250601, 100, 0 }, { 20250602, 120, 1000 }, { 20250603, 110, 1200 } }, {}, 1320, 0, 132,
                    0, { "132", "99", "66", "33", "0" }, { "13.20", "9.90", "6.60", "3.30", "0.00" } },
        ScaleCase { "AllPricesZero", { { 20250601, 100, 0 }, { 20250602, 120, 0 } }, {}, 0, 0, 132, 0,
                    { "132", "99", "66", "33", "0" }, { "--", "--", "--", "--", "--" } },
        // Attention of 0 is skipped; both series share one attention scale.
        ScaleCase { "ZeroAttentionSkipped", { { 20250601, 80, 1000 }, { 20250602, 0, 1000 }, { 20250603, 120, 1000 } },
                    { { 20250601, 300, 5000 }, { 20250602, 200, 5000 }, { 20250603, 0, 5000 } }, 1100, 900, 330, 72,
                    { "330", "264", "200", "136", "72" }, { "11.00", "10.50", "10.00", "9.50", "9.00" } }),
    [](const testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

TEST_F(AttentionViewsTest, SectorAnswerAloneLeavesTheScales)
{
    sendPlate(days(6, 1, 500));
    EXPECT_EQ(histogram->plateattentionmaxval, 0);
    sendStock(days(6));
    // The sector's attention climbs from 500 to 550 over the six days, so its top is 605, and it
    // appears only once the stock's answer is in.
    EXPECT_EQ(histogram->plateattentionmaxval, int(1.1 * 550));
}

// ---- reference series

struct ReferenceCase {
    // The reference is the series whose dates set the slots or days; the other one is fitted to
    // them. The two flags are the expected answers of the histogram and the chart, true for the
    // stock.
    const char* name;
    Points stock, plate;
    bool histogramStock, chartStock;
};

// Needs neither screen nor engine, since both rules are static functions of two series.
class ReferenceTest : public testing::TestWithParam<ReferenceCase> {};

TEST_P(ReferenceTest, EachViewChoosesByItsRule)
{
    const ReferenceCase& c = GetParam();
    EXPECT_EQ(StockAttentionHistogramView::isStockReference(series(c.stock), series(c.plate)), c.histogramStock);
    EXPECT_EQ(AttenPlateMinView::isStockReference(series(c.stock), series(c.plate)), c.chartStock);
}

// More points win. With equal counts the histogram takes the series that ends later and, if the
// ends match, the one that starts later; the chart takes the later start at once. The stock wins a
// full tie. In the last case the stock ends on the 5th against the 4th, so the histogram picks it,
// but it starts on the 1st against the 2nd, so the chart picks the sector.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReferenceTest,
    testing::Values(ReferenceCase { "StockHasMorePoints", days(7), days(6), true, true },
                    ReferenceCase { "SectorHasMorePoints", days(6), days(7), false, false },
                    ReferenceCase { "SectorAbsent", days(1), {}, true, true },
                    ReferenceCase { "SameDates", days(6), days(6), true, true },
                    ReferenceCase { "StockEndsEarlier", days(6, 1), days(6, 2), false, false },
                    ReferenceCase { "SectorEndsEarlier", days(6, 2), days(6, 1), true, true },
                    ReferenceCase { "SameLastStockStartsEarlier", dated({ 1, 3, 5 }), dated({ 2, 4, 5 }), false, false },
                    ReferenceCase { "SameLastSectorStartsEarlier", dated({ 2, 4, 5 }), dated({ 1, 3, 5 }), true, true },
                    // The histogram looks at the last dates first, the chart only at the first.
                    ReferenceCase { "ViewsDisagree", dated({ 1, 2, 5 }), dated({ 2, 3, 4 }), true, false }),
    [](const testing::TestParamInfo<ReferenceCase>& info) { return std::string(info.param.name); });

// ---- histogram geometry

TEST_F(AttentionViewsTest, FiveDaysFillFiveSlotsWithTwoBarsAndADateEach)
{
    // Attention starts at 100 and 300 on 06/01, which is only the base day. Slot 0 is therefore
    // 06/02 with 110 and 310, and slot i shows 110 + 10 * i and 310 + 10 * i.
    sendBoth(days(6), days(6, 1, 300));
    const Slots s = slots(5);
    const auto drawnBars = bars();
    // Two legend squares, then per slot the stock's bar and the sector's.
    ASSERT_EQ(drawnBars.size(), 2u + 10u);
    // The row of an attention value below the plot's inner top. Both series share one scale, so
    // their bars can be compared by height.
    auto row = [&](int a) {
        const int amax = std::max(histogram->attentionmaxval, histogram->plateattentionmaxval);
        const int amin = std::min(histogram->attentionminval, histogram->plateattentionminval);
        return Util::mappingAsixYValue(float(amax), float(amin), float(a), 0.5f, float(histogram->rtHistogram.height() - 2));
    };
    // A gradient runs from the bar's top to its bottom edge at its left edge.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const DrawOp& stock = *drawnBars[2 + 2 * i];
        const DrawOp& plate = *drawnBars[3 + 2 * i];
        EXPECT_NEAR(stock.points[0].x, s.r.x() + 0.5 * s.bar + i * s.step, kEps);
        // The sector's bar starts one bar after the stock's, plus a gap of one point.
        EXPECT_NEAR(plate.points[0].x, s.r.x() + 1.5 * s.bar + i * s.step + 1, kEps);
        EXPECT_NEAR(stock.rect.width(), s.bar, 2) << "the clip's extent, whole pixels";
        EXPECT_NEAR(stock.points[0].y, s.r.y() + row(110 + 10 * i), kEps);
        EXPECT_NEAR(plate.points[0].y, s.r.y() + row(310 + 10 * i), kEps);
        EXPECT_NEAR(stock.points[1].y, s.r.maxY(), kEps);
        EXPECT_TRUE(same(stock.color, histogram->yclr));
        EXPECT_TRUE(same(plate.color, histogram->bclr));
    }

    const DrawOp* line = priceLine();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->antialias);
    EXPECT_NEAR(line->lineWidth, 1.1, 1e-6);
    ASSERT_EQ(line->points.size(), 6u);  // five points: the first, four curve ends, the last
    // The price line's scale ends one point lower than that of the bars, which stops at the height
    // less 2.
    const float bottom = float(histogram->rtHistogram.height() - 1);
    auto priceRow = [&](int price) {
        return Util::mappingAsixYValue(float(histogram->pricemaxvalue), float(histogram->priceminvalue), float(price), 0.5f, bottom);
    };
    // One and a half bars is half a step, so the line passes through the middle of each slot. Its
    // prices run from 1005 on 06/02 to 1025 on 06/06.
    EXPECT_NEAR(line->points.front().x, s.r.x() + 1.5 * s.bar, kEps);
    EXPECT_NEAR(line->points.front().y, s.r.y() + priceRow(1005), kEps);
    EXPECT_NEAR(line->points.back().x, s.r.x() + 4 * s.step + 1.5 * s.bar, kEps);
    EXPECT_NEAR(line->points.back().y, s.r.y() + priceRow(1025), kEps);

    const Rect dates = histogram->convertRectTo(histogram->rtBottomText, nullptr);
    std::vector<std::string> labels;
    // The date row is picked out by its height, 2 points below the top of the bottom text area;
    // other texts are passed over.
    for (const DrawOp* op : drawn(histogram, DrawOp::Kind::Text))
        if (op->rect.y() == dates.y() + 2) {
            labels.push_back(op->text);
            EXPECT_EQ(op->alignment, gfx::TextAlignment::Center);
            EXPECT_NEAR(op->rect.width(), s.step, kEps);
        }
    EXPECT_EQ(labels, (std::vector<std::string> { "06/02", "06/03", "06/04", "06/05", "06/06" }));
}

TEST_F(AttentionViewsTest, FivePointsLeaveTheFifthSlotEmpty)
{
    // Five points leave four days to draw, but the plot is still divided by five, so the bars keep
    // the width they have in a full week and the last pair stands in slot 3.
    sendBoth(days(5), days(5));
    const Slots s = slots(5);
    const auto drawnBars = bars();
    ASSERT_EQ(drawnBars.size(), 2u + 8u);
    EXPECT_NEAR(drawnBars.back()->points[0].x, s.r.x() + 1.5 * s.bar + 3 * s.step + 1, kEps);
}

TEST_F(AttentionViewsTest, FiveWeeksLabelEveryThirdDayAndTheEnds)
{
    // The points run from 06/01 to 06/26, so slot k shows day k + 2: slot 3 is the 5th and slot 21
    // the 23rd.
    sendBoth(days(26), days(26));
    const Slots s = slots(25);
    EXPECT_EQ(bars().size(), 2u + 50u);
    const Rect dates = histogram->convertRectTo(histogram->rtBottomText, nullptr);
    std::vector<std::string> parts;
    std::vector<std::string> ends;
    for (const DrawOp* op : drawn(histogram, DrawOp::Kind::Text)) {
        if (op->rect.y() != dates.y() + 2)
            continue;
        // A label inside the row is the day alone, two characters long; the two at the ends carry
        // the month as well.
        if (op->text.size() == 2) {
            parts.push_back(op->text);
            // Rounding recovers the slot from the label's position, and the next check proves that
            // the label really begins at that slot's edge.
            const int slot = int(std::lround((op->rect.x() - s.r.x()) / s.step));
            EXPECT_NEAR(op->rect.x(), s.r.x() + slot * s.step, kEps);
            EXPECT_EQ(slot % 3, 0) << op->text;
        } else {
            ends.push_back(op->text);
        }
    }
    // Slots 3, 6, ... 21 show days 5 to 23; the second and the last date stand at the ends.
    EXPECT_EQ(parts, (std::vector<std::string> { "05", "08", "11", "14", "17", "20", "23" }));
    EXPECT_EQ(ends, (std::vector<std::string> { "06/02", "06/26" }));
    ASSERT_NE(priceLine(), nullptr);
    // A curve through n points is recorded as its start, n - 1 curve ends and its last point: 25
    // prices give 1 + 24 + 1 = 26.
    EXPECT_EQ(priceLine()->points.size(), 26u);
}

TEST_F(AttentionViewsTest, OnePointIsOnePlainBarWithItsDate)
{
    // A lone point has no base day before it, so it is drawn itself, in the first of five slots,
    // as a plain fill without a gradient.
    sendStock({ { 20250613, 80, 1000 } });
    const Slots s = slots(5);
    EXPECT_EQ(bars().size(), 2u) << "only the legend's gradients";
    std::vector<const DrawOp*> plain;
    for (const DrawOp* op : drawn(histogram, DrawOp::Kind::FillRect))
        if (same(op->color, histogram->yclr))
            plain.push_back(op);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_NEAR(plain[0]->rect.x(), s.r.x() + 0.5 * s.bar, kEps);
    EXPECT_EQ(priceLine(), nullptr);
    const DrawOp* date = textOp(histogram, "06/13");
    ASSERT_NE(date, nullptr);
    EXPECT_NEAR(date->rect.x(), s.r.x(), kEps);
    EXPECT_NEAR(date->rect.width(), s.step, kEps);
}

TEST_F(AttentionViewsTest, SectorReferenceSkipsStockDaysItLacks)
{
    // The sector has every day from 06/02 to 06/07; the stock misses 06/03 and 06/06.
    sendBoth(dated({ 1, 2, 4, 5, 7 }), days(7));
    const Slots s = slots(6);
    // The sector has more points, seven against five, so its days set six slots. The stock's
    // 06/02, 06/04, 06/05 and 06/07 fall in slots 0, 2, 3 and 5, and its 06/01 is the base day.
    const auto drawnBars = bars();
    std::vector<int> stockSlots;
    for (size_t i = 2; i < drawnBars.size(); ++i)
        if (same(drawnBars[i]->color, histogram->yclr))
            stockSlots.push_back(int(std::lround((drawnBars[i]->points[0].x - s.r.x() - 0.5 * s.bar) / s.step)));
    EXPECT_EQ(drawnBars.size(), 2u + 6u + 4u);
    EXPECT_EQ(stockSlots, (std::vector<int> { 0, 2, 3, 5 }));
    ASSERT_NE(priceLine(), nullptr);
    EXPECT_EQ(priceLine()->points.size(), 5u) << "four price points";
    EXPECT_NEAR(priceLine()->points.back().x, s.r.x() + 5 * s.step + 1.5 * s.bar, kEps);
    // n = 6: a centred date under every slot.
    for (const char* date : { "06/02", "06/03", "06/07" })
        EXPECT_NE(textOp(histogram, date), nullptr) << date;
}

TEST_F(AttentionViewsTest, StockReferenceSkipsSectorDaysItLacks)
{
    // The stock rules with seven points. The sector's 3rd, 4th and 6th land in slots 1, 2 and 4;
    // its 1st is the base day, and its 9th lies beyond the stock's last day and is left out.
    sendBoth(days(7), dated({ 1, 3, 4, 6, 9 }));
    const Slots s = slots(6);
    std::vector<int> sectorSlots;
    const auto drawnBars = bars();
    // Starts after the two legend squares, one of which may share the sector's colour. Taking off
    // the sector bar's own offset, 1.5 bars and a point, leaves whole steps.
    for (size_t i = 2; i < drawnBars.size(); ++i)
        if (same(drawnBars[i]->color, histogram->bclr))
            sectorSlots.push_back(int(std::lround((drawnBars[i]->points[0].x - s.r.x() - 1.5 * s.bar - 1) / s.step)));
    EXPECT_EQ(sectorSlots, (std::vector<int> { 1, 2, 4 }));
    ASSERT_NE(priceLine(), nullptr);
    EXPECT_EQ(priceLine()->points.size(), 7u) << "a price point in every slot";
}

TEST_F(AttentionViewsTest, ClearingLeavesFrameAndLabelsOnly)
{
    sendBoth(days(6), days(6));
    // Clearing the view also empties the engine's lists, which the chart and panel read too.
    histogram->clearViewData();
    EXPECT_TRUE(engine().stockAttentionTrendList.empty());
    EXPECT_TRUE(engine().plantAttentionTrendList.empty());
    EXPECT_EQ(bars().size(), 2u);
    EXPECT_EQ(priceLine(), nullptr);
    EXPECT_EQ(textOp(histogram, "06/02"), nullptr);
    for (const char* text : { "关注度", "股价(元)", "价格", "个股", "板块" })
        EXPECT_NE(textOp(histogram, text), nullptr) << text;
    EXPECT_EQ(textsIn(histogram->rtLeftText).size(), 5u) << "the last scales stay";
    EXPECT_EQ(histogram->lTitleName->text(), "个股关注度趋势图");
}

// ---- change chart

struct ChangeCase {
    const char* name;
    Points stock, plate;
    // Expected entries, one for each reference day after the first. Changes are fractions, 0.05
    // for +5 %, and isNOZF is true on a day that both series have.
    std::vector<AttenZFItem> days;
};

// Calls the static calculation directly, so no page is opened.
class ChangeDaysTest : public testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeDaysTest, ChangesAndMatchedDays)
{
    const ChangeCase& c = GetParam();
    std::vector<AttenZFItem> out;
    AttenPlateMinView::setZFValue(series(c.stock), series(c.plate), out);
    ASSERT_EQ(out.size(), c.days.size());
    for (size_t i = 0; i < out.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out[i].date, c.days[i].date);
        EXPECT_NEAR(out[i].stockZF, c.days[i].stockZF, 1e-5);
        EXPECT_NEAR(out[i].plateZF, c.days[i].plateZF, 1e-5);
        EXPECT_EQ(out[i].isNOZF, c.days[i].isNOZF);
    }
}

// A change is taken against the previous point in the same series, so 1010 to 999 gives -11 /
// 1010. A price of 0 on either side gives 0, which also keeps the division from having a zero
// divisor. A day the other series lacks gives that series 0. In SectorReference the stock's 06/04
// is measured against its own 06/02: 1210 over 1100 is +0.1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeDaysTest,
    testing::Values(
        // Rising, falling, a price of 0 on either side of a change.
        ChangeCase { "RiseFallAndZeroPrice",
                     { { 20250601, 1, 1000 }, { 20250602, 1, 1010 }, { 20250603, 1, 999 }, { 20250604, 1, 0 }, { 20250605, 1, 1000 } },
                     { { 20250601, 1, 2000 }, { 20250602, 1, 2000 }, { 20250603, 1, 2100 }, { 20250604, 1, 2100 }, { 20250605, 1, 1900 } },
                     { { 0.01f, 0, 20250602, true }, { -11.0f / 1010, 0.05f, 20250603, true }, { 0, 0, 20250604, true },
                       { 0, -200.0f / 2100, 20250605, true } } },
        // The sector lacks 06/03: its next change runs from the point before it in its own list.
        ChangeCase { "SectorMissesADay", dated({ 1, 2, 3, 4 }, 1000),
                     { { 20250601, 1, 2000 }, { 20250602, 1, 2200 }, { 20250604, 1, 1980 } },
                     { { 0, 0.1f, 20250602, true }, { 0, 0, 20250603, false }, { 0, -0.1f, 20250604, true } } },
        // Equal counts, the stock starting earlier: the sector's days rule; the stock's extra day is passed.
        ChangeCase { "SectorReference", { { 20250601, 1, 1000 }, { 20250602, 1, 1100 }, { 20250604, 1, 1210 } },
                     { { 20250602, 1, 100 }, { 20250603, 1, 110 }, { 20250604, 1, 99 } },
                     { { 0, 0.1f, 20250603, false }, { 0.1f, -0.1f, 20250604, true } } },
        ChangeCase { "NoSeries", {}, {}, {} }),
    [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

TEST_F(AttentionViewsTest, ChartSpreadsFewDaysAcrossThePlotAndShadesTheSector)
{
    sendBoth(days(6), days(6, 1, 100, 2000));
    // Six points make five changes, and these stretch over the whole plot, from 2 points inside
    // its left edge to 1 point short of its right.
    ASSERT_EQ(chart->zfArray.size(), 5u);
    const Rect plot = chart->convertRectTo(chart->rtMin, nullptr);
    std::vector<const DrawOp*> lines;
    // Only the two series are stroked with antialiasing; the frame and grid strokes are not.
    for (const DrawOp* op : drawn(chart, DrawOp::Kind::StrokePath))
        if (op->antialias && !op->points.empty())
            lines.push_back(op);
    ASSERT_EQ(lines.size(), 2u) << "the sector's line, then the stock's";
    for (const DrawOp* line : lines) {
        EXPECT_NEAR(line->points.front().x, plot.x() + 2, kEps);
        EXPECT_NEAR(line->points.back().x, plot.x() + plot.width() - 1, kEps);
    }
    EXPECT_TRUE(same(lines[1]->color, { 0.973, 0.741, 0.118, 1 }));
    const auto shades = drawn(chart, DrawOp::Kind::Gradient);
    // A single gradient, because only the area under the sector's line is shaded.
    ASSERT_EQ(shades.size(), 1u);
    EXPECT_TRUE(same(shades[0]->color, { 0.176, 0.635, 0.98, 1 }));

    EXPECT_EQ(chart->leftLabel->text(), "银行板块");
    EXPECT_EQ(chart->leftLabel->numberOfLines(), 4);
    const std::vector<std::string> texts = textsOf(chart);
    for (const char* text : { "个股", "/", "板块", "涨幅对比", "10%", "5%", "0%", "-5%", "-10%", "06/02", "06/06" })
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
    // The caption and the last date end inside the plot's frame, off the window's edge; the
    // caption's four pieces stand in a row, each clear of the next.
    for (const char* text : { "涨幅对比", "06/06" }) {
        const DrawOp* op = textOp(chart, text);
        ASSERT_NE(op, nullptr) << text;
        EXPECT_LE(op->rect.maxX(), plot.maxX() - 1) << text;
    }
    EXPECT_EQ(textOp(chart, "06/06")->alignment, gfx::TextAlignment::Right);
    const char* caption[] = { "个股", "/", "板块", "涨幅对比" };
    for (size_t i = 0; i + 1 < std::size(caption); ++i) {
        const DrawOp* left = textOp(chart, caption[i]);
        ASSERT_TRUE(left) << caption[i];
        // Copied by value, because the next textOp records again and the pointer to the left piece
        // must not be used after that.
        const Rect leftInk = left->inked;
        const DrawOp* right = textOp(chart, caption[i + 1]);
        ASSERT_TRUE(right) << caption[i + 1];
        EXPECT_LE(leftInk.maxX() + 2, right->inked.x()) << caption[i] << " runs into " << caption[i + 1];
    }
}

TEST_F(AttentionViewsTest, ChartRowsFollowTheFixedScale)
{
    // The first day +5 %, the last beyond +10 %.
    sendBoth({ { 20250601, 1, 1000 }, { 20250602, 1, 1050 }, { 20250603, 1, 1000 }, { 20250604, 1, 1100 }, { 20250605, 1, 1220 } }, {});
    const Rect plot = chart->convertRectTo(chart->rtMin, nullptr);
    // With no sector series, the last antialiased path is the stock's.
    const DrawOp* stock = nullptr;
    for (const DrawOp* op : drawn(chart, DrawOp::Kind::StrokePath))
        if (op->antialias && !op->points.empty())
            stock = op;
    ASSERT_NE(stock, nullptr);
    // These rows stand for +10 % and -10 %. A change of +5 % is (5 + 10) / 20 = 0.75 of the way
    // up, and anything over +10 % is held one point above the top row.
    const double top = plot.y() + 2, bottom = plot.y() + plot.height() - 3;
    // A 1-day change of +5 %: three quarters of the way up.
    EXPECT_NEAR(stock->points.front().y, std::trunc(bottom - 0.75 * (bottom - top)), 1);
    EXPECT_NEAR(stock->points.back().y, top - 1, kEps) << "beyond +10 %";
}

TEST_F(AttentionViewsTest, NoDataNoticeEmptiesTheChartDays)
{
    sendBoth(days(6), days(6));
    ASSERT_FALSE(chart->zfArray.empty());
    // An answer without any payload is how the server says that it has no data.
    deliver(2960, {});
    EXPECT_TRUE(chart->zfArray.empty());
    for (const DrawOp* op : drawn(chart, DrawOp::Kind::StrokePath))
        EXPECT_FALSE(op->antialias) << "no line left";
    EXPECT_NE(textOp(chart, "涨幅对比"), nullptr);
}

// ---- panel

TEST_F(AttentionViewsTest, PanelShowsRankAttentionAndPriceOfTheLastDay)
{
    engine().stk_dynamic = std::make_unique<Stkdynamic>();
    // The previous close decides the price's colour: 1025 is above 1000, so it is drawn in the
    // rising colour.
    engine().stk_dynamic->lastclose = 1000;
    sendBoth(days(6), days(6));
    host.step();
    EXPECT_EQ(panel->labelName->text(), "招商银行");
    EXPECT_EQ(panel->labelCode->text(), "600036");
    const Rect values = panel->convertRectTo(panel->rtDetailDynamic, nullptr);
    std::vector<std::string> shown;
    for (const DrawOp* op : drawn(panel, DrawOp::Kind::Text))
        if (values.contains(op->rect.center()))
            shown.push_back(op->text);
    // The rank is the default of sendStock; the last of six days has attention 100 + 50 and price
    // 1000 + 25, shown as 10.25.
    EXPECT_EQ(shown, (std::vector<std::string> { "17", "150", "10.25" }));
    EXPECT_TRUE(same(textOp(panel, "10.25")->color, *ColorConstant::Instance().getColorWith("clrRise")));

    struct {
        const char* name;
        bool quote;
        int32_t lastclose;
        gfx::Color colour;
    } colours[] = { { "equal", true, 1025, gfx::Color::black() }, { "no quote", false, 0, gfx::Color::black() },
                    { "below", true, 1100, *ColorConstant::Instance().getColorWith("clrFall") } };
    for (const auto& c : colours) {
        // Dropped on each turn so that the case without a quote really has none, whatever the turn
        // before it set.
        engine().stk_dynamic.reset();
        if (c.quote) {
            engine().stk_dynamic = std::make_unique<Stkdynamic>();
            engine().stk_dynamic->lastclose = c.lastclose;
        }
        // Changing the quote by hand tells no view about it, so the panel has to be marked for
        // redrawing.
        panel->setNeedsDisplay();
        const DrawOp* price = textOp(panel, "10.25");
        ASSERT_NE(price, nullptr) << c.name;
        EXPECT_TRUE(same(price->color, c.colour)) << c.name;
    }
}

TEST_F(AttentionViewsTest, PanelBeforeAnyAnswerAndAfterClearing)
{
    // The first pass sees the panel before any answer; the second sees it after the data and
    // clearing at the end of the first. Both must show the captions alone.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const std::vector<std::string> texts = textsOf(panel);
        EXPECT_EQ(texts, (std::vector<std::string> { "排名", "关注度", "价格(元)" }));
        EXPECT_EQ(panel->labelName->text(), "");
        EXPECT_EQ(panel->labelCode->text(), "");
        sendBoth(days(6), days(6));
        panel->clearViewData();
        EXPECT_TRUE(engine().stockAttentionTrendList.empty());
    }
}

TEST_F(AttentionViewsTest, ShortCodeShownUnchanged)
{
    // The panel drops the two-letter market prefix, so SH600036 reads 600036. This code is nothing
    // but the prefix, and dropping it would leave the label empty.
    engine().stk_code = "SH";
    sendStock(days(2));
    host.step();
    EXPECT_EQ(panel->labelCode->text(), "SH");
}
