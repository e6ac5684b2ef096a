/*
 * Puts the portrait and landscape futures minute charts in a headless window over hand-made engine
 * records and checks the figures they derive, their scale, labels, touch panel and cursor. The
 * fixture's helpers replace the contract, the day's high and low and the minute series in the
 * engine; a chart takes them in when its recalculation is called or the minute observer fires, so
 * the records must be set first. One test sends whole minute answers over the wire format instead,
 * to change the data under a held finger. The records are shared engine state and are cleared
 * after each test.
 */
#include "Market/CustomClasses/FloatPanel.h"
#include "Market/DataProvider/SecurityDynamic.h"
#include "Market/DataProvider/SecurityMinVal.h"
#include "Market/View/FuturesMinuteFullScreen.h"
#include "Market/View/FuturesMinuteView.h"
#include "Util/Util.h"
#include "tests/MinuteChart/ChartFixture.h"

using gfx::DrawOp;

namespace {

// Screen 38's chart below its info bar, and screen 53's under its top bar on a turned phone.
const gfx::Rect kPortrait { 0, 36, 221, 301 };
const gfx::Rect kLandscape { 0, 38, 475, 282 };

struct Row {
    int32_t price, volume, avg;
};

class FuturesChart : public ChartTest {
protected:
    void TearDown() override
    {
        // The engine outlives the test, so the futures records are dropped here; otherwise the
        // next test would start with this one's series and extremes.
        engine().securityminvallist.reset();
        engine().securitydynamiclist.reset();
        ChartTest::TearDown();
    }

    // A contract of the market and type, previous settlement 35000 (or none), previous close 34800.
    static void openContract(int market, int type, int32_t settlement = 35000)
    {
        auto s = std::make_unique<SecurityStatic>();
        s->code = "SQAU1306";
        s->market = market;
        s->type = type;
        s->median = 0;
        s->lastclose = 34800;
        // totalequity carries the previous settlement, which the price scale uses as its
        // reference. With 0 there, lastclose takes its place.
        s->totalequity = settlement;
        engine().securitystaticlist = std::move(s);
        // Kept equal to the record's own type, so that code reading either one sees the same
        // contract.
        engine().stk_type = type;
    }
    static void holdDynamic(int32_t high, int32_t low)
    {
        auto d = std::make_unique<SecurityDynamic>();
        d->highprice = high;
        d->lowprice = low;
        engine().securitydynamiclist = std::move(d);
    }
    static void holdRows(const std::vector<Row>& rows)
    {
        auto series = std::make_unique<SecurityMinVal>();
        int t = 9 * 60;
        for (const Row& r : rows) {
            SecurityMinValItem m;
            // Minutes are counted from midnight and stored as hour · 100 + minute, so 540 gives
            // 900 and 600 gives 1000, with no values such as 960 in between.
            m.dtime = t / 60 * 100 + t % 60;
            m.newprice = r.price;
            // A running total for the day, not the minute's own volume; the chart works out the
            // difference between minutes itself.
            m.volume = r.volume;
            m.avgprice = r.avg;
            m.position = 1000 + t % 7;
            series->minvallist.push_back(m);
            ++t;
        }
        engine().securityminvallist = std::move(series);
    }
    // n minutes around 35000, 10 lots each.
    static void holdDay(int n)
    {
        // Prices climb from 34900 to 35095 and start over after forty minutes, so they stay inside
        // the high of 35100 and low of 34900 that several tests hold.
        std::vector<Row> rows;
        for (int i = 0; i < n; ++i)
            rows.push_back({ 35000 + (i % 40) * 5 - 100, 10 * (i + 1), 35000 + (i % 20) });
        holdRows(rows);
    }

    std::vector<const DrawOp*> texts(const ui::View* chart)
    {
        // Kept in the member because the returned ops point into it. A second call replaces it,
        // and the pointers from the call before must not be used after that.
        recording = host.record();
        return opsOf(recording, chart, DrawOp::Kind::Text);
    }

    gfx::Recording recording;
};

} // namespace

TEST_F(FuturesChart, MinuteAnswerFillsGapsAndDerivesEachMinutesVolume)
{
    auto* chart = makeChart<FuturesMinuteView>(kPortrait);
    openContract(1, 7);
    holdDynamic(35100, 34900);
    // A price of 0 marks a minute without a trade. The rows put such gaps at the start, in the
    // middle and at the end, the last one with a running volume that still grows.
    holdRows({ { 0, 0, 0 }, { 35010, 30, 35005 }, { 0, 0, 0 }, { 35020, 55, 34990 }, { 0, 70, -1 } });
    engine().observer.fireSecurityMinVal();
    const auto& m = engine().securityminvallist->minvallist;
    struct Want {
        int32_t price, avg, volume, xs;
    };
    // A gap takes the price and average of the minute before; the first has none and stays 0. The
    // third row's volume of 0 becomes 30, so its own share xs is 0, then 55 − 30 = 25 and 70 − 55
    // = 15. The last row's average of −1 is replaced by 34990.
    const Want want[] { { 0, 0, 0, 0 }, { 35010, 35005, 30, 30 }, { 35010, 35005, 30, 0 }, { 35020, 34990, 55, 25 },
                        { 35020, 34990, 70, 15 } };
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m[i].newprice, want[i].price);
        EXPECT_EQ(m[i].avgprice, want[i].avg);
        EXPECT_EQ(m[i].volume, want[i].volume);
        EXPECT_EQ(m[i].xs, want[i].xs);
    }
    // The averages' extremes come from the answer as sent, before the gaps were filled.
    EXPECT_EQ(chart->maxavgprice, 35005);
    EXPECT_EQ(chart->minavgprice, -1);
    // The volume extremes are those of the minutes' own shares, 0, 30, 0, 25 and 15, not of the
    // running totals, which reach 70.
    EXPECT_EQ(chart->volmaxvalue, 30);
    EXPECT_EQ(chart->volminvalue, 0);

    // Both start at −5 so that an output left unwritten would be noticed. Without a series the
    // result is a range of 0 to 1, which is never empty.
    int max = -5, min = -5;
    FuturesMinuteView::getMaxMinVolValue(nullptr, max, min);
    EXPECT_EQ(max, 1) << "no series";
    EXPECT_EQ(min, 0);
}

TEST_F(FuturesChart, PriceScaleIsSymmetricRoundTheReference)
{
    auto* chart = makeChart<FuturesMinuteView>(kPortrait);
    struct Case {
        const char* name;
        int32_t settlement;
        bool dynamic;
        int32_t high, low;
        int max, min;
    };
    // The larger distance from the reference is used on both sides: a high of 35400 is 400 away
    // and gives 35400 and 34600. A flat day would have no height, so a fifth of the reference is
    // taken, 7000 for 35000 and 6960 for 34800. A low of 0, or no record at all, is 35000 away and
    // stretches the scale from 0 to 70000.
    const Case cases[] {
        { "ordinary day, the high farther", 35000, true, 35400, 34900, 35400, 34600 },
        { "ordinary day, the low farther", 35000, true, 35100, 34400, 35600, 34400 },
        { "flat day: 20 % each side", 35000, true, 35000, 35000, 42000, 28000 },
        { "a low of 0", 35000, true, 35100, 0, 70000, 0 },
        { "no dynamic record", 35000, false, 0, 0, 70000, 0 },
        { "no settlement: the previous close", 0, true, 34800, 34800, 41760, 27840 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openContract(1, 7, c.settlement);
        engine().securitydynamiclist.reset();
        if (c.dynamic)
            holdDynamic(c.high, c.low);
        holdRows({ { 35000, 10, 0 } });
        chart->reCalcData();
        EXPECT_EQ(chart->pricemaxvalue, c.max);
        EXPECT_EQ(chart->priceminvalue, c.min);
    }

    // No reference and no data: both bounds stay 0.
    engine().securitystaticlist.reset();
    engine().securitydynamiclist.reset();
    chart->reCalcData();
    EXPECT_EQ(chart->pricemaxvalue, 0);
    EXPECT_EQ(chart->priceminvalue, 0);
}

TEST_F(FuturesChart, LabelsChangeSidesAtHalfTheDayOfEachLength)
{
    auto* chart = makeChart<FuturesMinuteView>(kPortrait);
    struct Case {
        int market, type, total;
    };
    // Market and type decide the length of the day. Halves are whole numbers, so the labels change
    // sides at 101, 135 and 120 minutes.
    for (const Case& c : { Case { 4, 17, 202 }, Case { 9, 7, 271 }, Case { 1, 8, 241 } }) {
        // One minute short of the half and exactly the half, the two counts on either side of the
        // change.
        for (int minutes : { c.total / 2 - 1, c.total / 2 }) {
            SCOPED_TRACE(testing::Message() << minutes << " of " << c.total);
            openContract(c.market, c.type);
            holdDynamic(35100, 34900);
            holdDay(minutes);
            EXPECT_EQ(FuturesMinuteView::minutesOfDay(), c.total);
            chart->reCalcData();
            const bool right = minutes < c.total / 2;
            const auto labels = texts(chart);
            ASSERT_EQ(labels.size(), 6u) << "four prices, no bottom label, two volumes";
            for (const DrawOp* text : labels)
                EXPECT_EQ(text->alignment, right ? gfx::TextAlignment::Right : gfx::TextAlignment::Left) << text->text;
            // The third label is the reference line's, the previous settlement, formatted by the
            // static record itself.
            EXPECT_EQ(labels[2]->text, engine().securitystaticlist->getTotalEquityString());
            // The panel sits away from the touched half: left for a minute past half the day.
            chart->selindex = c.total / 2;
            chart->showFloatPannel(c.total / 2);
            // The panel is 80 wide with a margin of 5, so its right-hand place is 136. The half
            // itself still counts as the left part of the day; only a later minute sends the panel
            // to the left.
            EXPECT_EQ(chart->m_floatpanel->frame().x(), 221 - 5 - 80) << "at half the day: right";
            chart->showFloatPannel(c.total / 2 + 1);
            EXPECT_EQ(chart->m_floatpanel->frame().x(), 5);
        }
    }
}

TEST_F(FuturesChart, LandscapeKeepsItsLabelsInTheirColumnAndTheBottomStripEmpty)
{
    auto* chart = makeChart<FuturesMinuteFullScreen>(kLandscape);
    openContract(1, 7);
    holdDynamic(35400, 34900);  // a high above the upper bound: not raised here
    holdDay(30);
    chart->reCalcData();
    host.step();
    // Five of the 282 points are left free at the bottom, which makes 277. The labels have 80
    // points of the width and the chart the other 395.
    EXPECT_EQ(chart->rtLeftText, gfx::Rect(0, 0, 80, 277));
    // The heights pass through float here, because 277 · 0.7 held as a double would differ in its
    // last digits from a value that has been a float.
    EXPECT_EQ(chart->rtMin, gfx::Rect(80, 0, 395, double(float(277 * 0.7))));
    EXPECT_EQ(chart->rtVol.maxY(), double(float(277 * 0.7)) + double(float(277 * 0.3)));
    const auto labels = texts(chart);
    ASSERT_EQ(labels.size(), 6u);
    for (const DrawOp* text : labels) {
        EXPECT_EQ(text->alignment, gfx::TextAlignment::Right) << text->text;
        // The texts end at least three points before the column's edge at 80, clear of the price
        // chart.
        EXPECT_LE(text->rect.maxX(), 77) << text->text;
    }
    // The half distance is cut to a whole number before it is doubled, so the top label can be one
    // below the bound: a distance of 401 gives 200 and then 400.
    const int half = int((35000 - chart->priceminvalue) * 0.5);
    EXPECT_EQ(labels[0]->text, std::string(Util::FormatPrice(35000 + 2 * half, Util::GetLenCount(Util::getSecurityType()),
                                                             Util::getSecurityBit()).c_str()));
    // Nothing is drawn in the bottom strip.
    for (const DrawOp* op : opsOf(recording, chart, DrawOp::Kind::StrokePath)) {
        // Points are compared in window coordinates, so the chart's own top is added: 38 + 277 =
        // 315 is the lowest a line may reach.
        for (const gfx::Point& p : op->points) {
            EXPECT_LE(p.y, kLandscape.y() + 277);
        }
    }

    // The panel covers the label column whichever half is touched.
    for (int minute : { 3, 25 }) {
        // Aims at the middle of a minute's slot, which is 395 / 241 or about 1.64 points wide and
        // begins after the label column. Both minutes are among the 30 held.
        host.tap({ 80 + (minute + 0.5) * 395.0 / 241 + 1, kLandscape.y() + 50 });
        ASSERT_NE(chart->m_floatpanel, nullptr);
        EXPECT_EQ(chart->m_floatpanel->frame(), gfx::Rect(0, 0, 80, chart->rtMin.height()));
    }
    ASSERT_TRUE(host.renderPNG("futures_minute_landscape.png", 2));
}

TEST_F(FuturesChart, OtherTypesGetNoPanelButTheCursorFollows)
{
    auto* chart = makeChart<FuturesMinuteView>(kPortrait);
    openContract(1, 2);
    holdDynamic(35100, 34900);
    holdDay(100);
    chart->reCalcData();
    // Half a slot is added so that rounding cannot move the touch to a neighbouring minute: 40.5 ·
    // 221 / 241 + 1 is about 38.1, inside minute 40.
    host.touchDown({ 1 + 40.5 * 221 / 241, kPortrait.y() + 60 });
    EXPECT_EQ(chart->selindex, 40);
    EXPECT_EQ(chart->m_floatpanel, nullptr);
    host.touchUp({ 1 + 40.5 * 221 / 241, kPortrait.y() + 60 });
    // Longer than the three seconds after which a panel is hidden, to show that the cursor does
    // not go with that timer.
    host.step(5);
    recording = host.record();
    int cursorLines = 0;
    for (const DrawOp* op : opsOf(recording, chart, DrawOp::Kind::StrokePath))
        cursorLines += op->color == *colour("clrCursor");
    EXPECT_EQ(cursorLines, 2) << "the cursor stays until the next touch";
}

TEST_F(FuturesChart, AMinuteAnswerUnderAHeldFingerShowsWhatTheChartHoldsThen)
{
    // The market's answer of a contract's minutes (product records with open interest) from 09:00.
    auto sendDay = [this](int n, int32_t base) {
        // A header of one byte and two 16-bit zeros comes before the count, then five 32-bit
        // numbers for each minute: time, price, running volume, average and open interest.
        Bytes p;
        put8(p, 1);
        put16(p, 0);
        put16(p, 0);
        put16(p, n);
        for (int i = 0; i < n; ++i) {
            const int t = 9 * 60 + i;
            for (int32_t v : { t / 60 * 100 + t % 60, base + i, 10 * (i + 1), base, 1000 })
                put32(p, v);
        }
        deliver(2942, p);
    };
    // The finger stays on a minute of a 100-minute day while the next answer brings a new
    // day's (a night session's) first five minutes at other prices.
    struct Case {
        const char* name;
        int type, minute;
        bool panel, line;
    } cases[] = {
        { "a minute the new day has: its figures", 7, 3, true, true },
        { "a minute past the new day's last: no cursor", 7, 80, false, false },
        { "no panel, a minute past the new day's last: no line", 2, 80, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* chart = makeChart<FuturesMinuteView>(kPortrait);
        openContract(1, c.type);
        holdDynamic(35100, 34900);
        sendDay(100, 35000);
        const gfx::Point finger { 1 + (c.minute + 0.5) * 221 / 241, kPortrait.y() + 60 };
        host.touchDown(finger);
        host.step();
        ASSERT_EQ(chart->selindex, c.minute);
        // No touch event comes between the two answers, so what the panel and cursor show next is
        // the result of the answer alone. The selected minute may now lie past the end of the
        // series.
        sendDay(5, 36000);
        host.step();
        const FloatPanel* panel = chart->m_floatpanel;
        // Type 2 never creates a panel, so a null pointer counts as not shown, the same as a
        // hidden panel.
        EXPECT_EQ(panel && !panel->isHidden(), c.panel);
        if (c.panel) {
            EXPECT_EQ(panel->itemAt(0)->value, "9:03");
            // The new day starts at 36000 and rises by one a minute, so minute 3 reads 36003; the
            // old day's figure would have been 35003.
            EXPECT_EQ(panel->itemAt(1)->value, "36003");
        }
        recording = host.record();
        int cursorLines = 0;
        for (const DrawOp* op : opsOf(recording, chart, DrawOp::Kind::StrokePath))
            cursorLines += op->color == *colour("clrCursor");
        EXPECT_EQ(cursorLines, c.line ? 2 : 0);
        host.touchUp(finger);
        // Lets the three-second hide run out before this chart is removed, so each case ends with
        // no timer pending and the next begins with a chart of its own.
        host.step(3.5);
        chart->removeFromSuperview();
    }
}

TEST_F(FuturesChart, HideTimerOfAReleasedChartNeverFires)
{
    auto* chart = makeChart<FuturesMinuteView>(kPortrait);
    openContract(1, 7);
    holdDynamic(35100, 34900);
    holdDay(100);
    chart->reCalcData();
    host.tap({ 50, kPortrait.y() + 60 });
    ASSERT_NE(chart->m_floatpanel, nullptr);
    EXPECT_FALSE(chart->m_floatpanel->isHidden());
    // The chart goes while its hide timer is still pending. The test has no value to compare
    // afterwards: it passes by getting through the wait without the timer touching the freed
    // chart.
    chart->removeFromSuperview();
    host.step(5);  // the 3 s hide comes due with the chart gone
    SUCCEED();
}

TEST_F(FuturesChart, PortraitChartOfAFullDay)
{
    auto* chart = makeChart<FuturesMinuteView>(kPortrait);
    openContract(1, 7);
    holdDynamic(35200, 34900);
    // 241 minutes fill this contract's day from edge to edge, past the half, so the rendered
    // picture has its labels on the left.
    holdDay(241);
    chart->reCalcData();
    ASSERT_TRUE(host.renderPNG("futures_minute_portrait.png", 2));
    // Prices take seven tenths of the 301 points, 210.7, across the whole width: in portrait the
    // labels lie over the chart and have no column of their own. The expected height is not passed
    // through float as in landscape.
    EXPECT_EQ(chart->rtMin, gfx::Rect(0, 0, 221, 301 * 0.7));
    EXPECT_EQ(chart->rtLeftText.width(), 80);
}
