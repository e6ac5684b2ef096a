#include "Market/CustomClasses/FloatPanel.h"
#include "Market/DataProvider/CapitalInfoItem.h"
#include "Market/View/L2BaseInfoView.h"
#include "Market/View/Level2MinView.h"
#include "Market/ViewController/L2BaseInfoViewController.h"
#include "Market/ViewController/Level2MinViewController.h"
#include "UI/Screen.h"
#include "Util/Util.h"
#include "tests/MinuteChart/ChartFixture.h"

#include <cmath>
#include <functional>

using gfx::DrawOp;

namespace {

// The chart as the Level-2 page places it on a 320 × 460 application frame, 36 points down the
// window: price pane 0–136, volume pane 136–204, Level-2 pane 204–272.
const gfx::Rect kFrame { 0, 36, 201, 272 };
constexpr double kPaneTop = 204;
// The bars' rectangle in the Level-2 pane: two points below its top, to the chart's bottom.
constexpr float kBarsTop = 206, kBottom = 272;

class Level2Chart : public ChartTest {
protected:
    void SetUp() override
    {
        ChartTest::SetUp();
        chart = makeChart<Level2MinView>(kFrame);
    }

    void openStock(int minutes = 120)
    {
        openSecurity(1, 1);
        engine().securitystaticlist->code = "SH600100";
        sendDynamic(1000, 1040, 990, 1000);
        sendMinutes(1000, day(minutes));
    }

    // Level-2 answers as the server sends them: DDX running totals, differences, buy/sell volumes.
    void sendDDX(int n)
    {
        Bytes p;
        put16(p, n);
        for (int i = 0; i < n; ++i)
            put16(p, (i % 7) - 3);
        deliver(2922, p);
    }
    // The increment of the DDX totals: n of them from minute `from` on.
    void sendDDXFrom(int from, int n)
    {
        Bytes p;
        put16(p, n);
        for (int i = from; i < from + n; ++i)
            put16(p, (i % 7) - 3);
        deliver(2922, p, 1);
    }
    static int32_t readLE32(const uint8_t* at) { return int32_t(at[0] | at[1] << 8 | at[2] << 16 | uint32_t(at[3]) << 24); }
    void sendDiffer(int n)
    {
        Bytes p;
        put16(p, n);
        for (int i = 0; i < n; ++i) {
            put16(p, i - n / 2);
            put8(p, 0);
        }
        deliver(2923, p);
    }
    void sendBuySell(int n)
    {
        Bytes p;
        put16(p, n);
        for (int i = 0; i < n; ++i) {
            put32(p, 100 * (i + 1));
            put32(p, 80 * (i + 1));
        }
        deliver(2924, p);
    }

    void tapPane() { host.tap({ 100, kFrame.y() + kPaneTop + 40 }); }
    gfx::Point atMinute(int i) const { return { 1 + (i + 0.5) * 201.0 / 241, kFrame.y() + 60 }; }

    // Strokes in the Level-2 pane (window y below its top), of a colour, or dashed.
    std::vector<DrawOp> paneStrokes(const gfx::Color* clr, bool dashed = false)
    {
        std::vector<DrawOp> out;
        gfx::Recording recording = host.record();
        for (const DrawOp* op : opsOf(recording, chart, DrawOp::Kind::StrokePath)) {
            if (op->points.empty() || op->points.front().y < kFrame.y() + kPaneTop + 1)
                continue;
            if (dashed ? op->dash.empty() : (!op->dash.empty() || op->color != *clr))
                continue;
            out.push_back(*op);
        }
        return out;
    }
    std::vector<std::string> paneTexts()
    {
        std::vector<std::string> out;
        gfx::Recording recording = host.record();
        for (const DrawOp* op : opsOf(recording, chart, DrawOp::Kind::Text))
            if (op->rect.midY() >= kFrame.y() + kPaneTop)
                out.push_back(op->text);
        return out;
    }
    // The bars of one colour as (x, top of bar) from their move/line pairs, in window points.
    static std::vector<std::pair<double, double>> bars(const std::vector<DrawOp>& strokes, double& zero)
    {
        std::vector<std::pair<double, double>> out;
        for (const DrawOp& op : strokes)
            for (size_t i = 0; i + 1 < op.points.size(); i += 2) {
                zero = op.points[i].y;
                out.emplace_back(op.points[i].x, op.points[i + 1].y);
            }
        return out;
    }

    Level2MinView* chart { nullptr };
};

} // namespace

TEST_F(Level2Chart, ThreePanesShareTheHeightUnderOneGrid)
{
    EXPECT_EQ(chart->rtMin, gfx::Rect(0, 0, 201, 136));
    EXPECT_EQ(chart->rtVol, gfx::Rect(0, 136, 201, 68));
    EXPECT_EQ(chart->rtL2tech, gfx::Rect(0, 204, 201, 68));
    EXPECT_EQ(chart->rtLeftText, gfx::Rect(0, 0, 6.0 * Util::GetSysFontWidth(), 272));
    EXPECT_EQ(chart->rtBottomText.height(), 0);

    gfx::Recording recording = host.record();
    std::vector<double> solid, dashed;
    for (const DrawOp* op : opsOf(recording, chart, DrawOp::Kind::StrokePath))
        if (op->color == *colour("clrBorder") && op->points.size() == 2 && op->points[0].y == op->points[1].y)
            (op->dash.empty() ? solid : dashed).push_back(op->points[0].y - kFrame.y());
    EXPECT_EQ(solid, (std::vector<double> { 68, 69, 136, 137, 205 }));
    EXPECT_EQ(dashed, (std::vector<double> { 34, 102, 170 }));
    // The mid-day line runs down through the Level-2 pane.
    bool midDay = false;
    for (const DrawOp* op : opsOf(recording, chart, DrawOp::Kind::StrokePath))
        midDay = midDay || (op->points.size() == 2 && op->points[0].x == 100.5 && op->points[0].x == op->points[1].x &&
                            op->points[1].y - kFrame.y() == 272);
    EXPECT_TRUE(midDay);
}

TEST_F(Level2Chart, TapsInThePaneCycleTheModesAskingOnlyForWhatIsNotHeld)
{
    openStock();
    // Created waiting: a tap before any Level-2 answer changes nothing.
    tapPane();
    EXPECT_EQ(chart->techtype, 0);
    EXPECT_TRUE(StubNet::sent.empty());
    // Each series as the server answers it: as many minutes as the chart's.
    sendDDX(120);
    EXPECT_FALSE(chart->isbusy);

    struct Step {
        const char* name;
        int mode;
        std::vector<int> sent;  // one request on its own, or none
        bool busy;
    };
    const Step steps[] {
        { "to the differences, not held", 1, { 2923 }, true },
        { "a tap while waiting", 1, {}, true },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        StubNet::sent.clear();
        tapPane();
        EXPECT_EQ(chart->techtype, s.mode);
        EXPECT_EQ(sentTypes(), s.sent);
        EXPECT_EQ(StubNet::sent.size(), s.sent.size()) << "never inside a group pack";
        EXPECT_EQ(chart->isbusy, s.busy);
    }
    sendDiffer(120);
    EXPECT_FALSE(chart->isbusy);
    StubNet::sent.clear();
    tapPane();
    EXPECT_EQ(chart->techtype, 2);
    EXPECT_EQ(sentTypes(), std::vector<int> { 2924 });
    sendBuySell(120);

    // Everything held now: the taps only switch.
    for (int mode : { 0, 1, 2, 0 }) {
        StubNet::sent.clear();
        tapPane();
        EXPECT_EQ(chart->techtype, mode);
        EXPECT_TRUE(StubNet::sent.empty());
        EXPECT_FALSE(chart->isbusy);
    }

    // The chart's minutes went on while the DDX showed: each other series shown again asks on
    // its own for the minutes since the 120 it holds, and shows the day once they came.
    sendMinutes(1000, day(125));
    const struct {
        int mode, type, kind;
        std::function<void(int)> answer;
    } lacking[] { { 1, 2923, 0, [this](int n) { sendDiffer(n); } }, { 2, 2924, 0, [this](int n) { sendBuySell(n); } } };
    for (const auto& l : lacking) {
        SCOPED_TRACE(l.mode);
        StubNet::sent.clear();
        tapPane();
        EXPECT_EQ(chart->techtype, l.mode);
        ASSERT_EQ(sentTypes(), std::vector<int> { l.type });
        const Bytes& packet = StubNet::sent.back();
        EXPECT_EQ(packet[0] >> 6, l.kind);
        EXPECT_EQ(readLE32(packet.data() + packet.size() - 4), 120) << "from the minutes held";
        EXPECT_TRUE(chart->isbusy);
        l.answer(6);  // the last minute held again, and five more
        EXPECT_FALSE(chart->isbusy);
        EXPECT_EQ(chart->heldMinutes(l.mode), 125);
    }
    StubNet::sent.clear();
    tapPane();
    EXPECT_EQ(chart->techtype, 0);
    ASSERT_EQ(sentTypes(), std::vector<int> { 2922 });
    EXPECT_EQ(StubNet::sent.back()[0] >> 6, 1) << "the DDX's increment says so in its tag";
    sendDDXFrom(119, 6);
    EXPECT_EQ(chart->heldMinutes(0), 125);
    for (int mode : { 1, 2, 0 }) {
        StubNet::sent.clear();
        tapPane();
        EXPECT_EQ(chart->techtype, mode);
        EXPECT_TRUE(StubNet::sent.empty()) << "every series reaches the chart's minutes";
    }

    // A tap above the pane and a tap without a static record leave the mode.
    host.tap({ 100, kFrame.y() + 170 });
    EXPECT_EQ(chart->techtype, 0);
    engine().securitystaticlist.reset();
    tapPane();
    EXPECT_EQ(chart->techtype, 0);

    // The host's reset: DDX and waiting again, the data it holds untouched.
    chart->techtype = 2;
    chart->isbusy = false;
    chart->reset();
    EXPECT_EQ(chart->techtype, 0);
    EXPECT_TRUE(chart->isbusy);
    chart->clearViewData();
    EXPECT_TRUE(engine().minddx_ddx.empty());
    EXPECT_EQ(engine().mindiffer_count, 0);
    EXPECT_TRUE(engine().level2minbuysellvollist.empty());
    EXPECT_TRUE(engine().stk_minute) << "the minutes stay for the chart";
}

// The pane's wait for a Level-2 answer lapses a request's lifetime after it began, as the engine
// forgets the request then: an answer lost on a connection that stays open, after the close when
// the host asks nothing more, kept every tap ignored for good.
TEST_F(Level2Chart, AWaitForALostAnswerLapsesOnItsOwnClock)
{
    const struct {
        const char* name;
        std::function<void()> begin;  // begins the wait, the chart then showing `mode`
        int mode;
    } waits[] {
        { "the host's reset on choosing the page, its DDX lost",
          [this] {
              chart->clearViewData();
              chart->reset();
          },
          0 },
        { "a tap's request, its answer lost", [this] { tapPane(); }, 1 },
    };
    for (const auto& w : waits) {
        SCOPED_TRACE(w.name);
        openStock();
        sendDDX(120);
        ASSERT_FALSE(chart->isbusy);
        w.begin();
        ASSERT_TRUE(chart->isbusy);
        host.step(16.9);
        StubNet::sent.clear();
        tapPane();
        EXPECT_EQ(chart->techtype, w.mode) << "still waiting";
        EXPECT_TRUE(StubNet::sent.empty());
        host.step(0.2);
        EXPECT_FALSE(chart->isbusy);
        tapPane();
        EXPECT_EQ(chart->techtype, w.mode + 1);
        EXPECT_EQ(sentTypes(), std::vector<int> { w.mode == 0 ? 2923 : 2924 }) << "what is not held is asked for";
        EXPECT_TRUE(chart->isbusy);
        sendDiffer(120);
        sendBuySell(120);
        chart->clearViewData();
        chart->techtype = 0;
    }

    // An answer ends the wait with its clock: the next wait has a whole lifetime of its own.
    tapPane();
    ASSERT_EQ(chart->techtype, 1);
    host.step(10);
    sendDiffer(120);
    ASSERT_FALSE(chart->isbusy);
    tapPane();
    ASSERT_EQ(chart->techtype, 2);
    host.step(8);
    EXPECT_TRUE(chart->isbusy) << "past the first wait's lifetime, within its own";
    host.step(9.1);
    EXPECT_FALSE(chart->isbusy);
}

TEST_F(Level2Chart, DDXZeroRowAndBars)
{
    openStock();
    const float T = kBarsTop + float(Util::GetSysFontHeight2(13)), B = kBottom;
    struct Case {
        const char* name;
        std::vector<float> values;
        float zero;                  // the zero row, pane coordinates
        std::vector<float> riseTops, fallEnds;
    };
    const float mixedZero = T + (B - T) * 0.5f / 0.8f - 1;
    const Case cases[] {
        { "both signs", { 0.5f, -0.3f }, mixedZero, { T }, { B - 1 } },
        { "positive only", { 0.2f, 0.4f }, B - 1,
          { Util::mappingAsixYValue(0.4f, 0, 0.2f, T, B - 3), T }, {} },
        { "negative only: bars of no height", { -0.2f, -0.4f }, B - 1, {}, { B - 1, B - 1 } },
        { "all zero: no span, bars of no height", { 0, 0, 0 }, B - 1, { B - 1, B - 1, B - 1 }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine().minddx_ddx = c.values;
        engine().minddx_count = int(c.values.size());
        chart->setNeedsDisplay();
        const std::vector<DrawOp> dashes = paneStrokes(nullptr, true);
        ASSERT_EQ(dashes.size(), 1u);
        EXPECT_NEAR(dashes[0].points[0].y - kFrame.y(), c.zero, 0.01);

        double zero = -1;
        std::vector<float> rise, fall;
        for (auto [x, y] : bars(paneStrokes(colour("clrRise")), zero)) {
            EXPECT_NEAR(zero - kFrame.y(), c.zero, 0.01);
            rise.push_back(float(y - kFrame.y()));
        }
        for (auto [x, y] : bars(paneStrokes(colour("clrFall")), zero))
            fall.push_back(float(y - kFrame.y()));
        EXPECT_EQ(rise, c.riseTops);
        EXPECT_EQ(fall, c.fallEnds);
    }
}

TEST_F(Level2Chart, DifferenceZeroRow)
{
    openStock();
    chart->techtype = 1;
    const float T = kBarsTop, B = kBottom;
    struct Case {
        const char* name;
        std::vector<int32_t> values;
        float zero;  // -1: no zero row drawn
    };
    const Case cases[] {
        { "both signs", { 30, -10 }, T + 0.75f * (B - T) + 1 },
        { "positive only", { 10, 30 }, T + 0.75f * (B - T) + 1 },
        { "all zero: the middle", { 0, 0 }, T + 0.5f * (B - T) },
        { "none", {}, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine().mindiffer_value = c.values;
        engine().mindiffer_count = int(c.values.size());
        chart->setNeedsDisplay();
        const std::vector<DrawOp> dashes = paneStrokes(nullptr, true);
        if (c.zero < 0) {
            EXPECT_TRUE(dashes.empty());
            continue;
        }
        ASSERT_EQ(dashes.size(), 1u);
        EXPECT_NEAR(dashes[0].points[0].y - kFrame.y(), c.zero, 0.01);
        for (const DrawOp& op : paneStrokes(colour("clrRise")))
            for (const gfx::Point& p : op.points)
                EXPECT_FALSE(std::isnan(p.y));
    }
}

TEST_F(Level2Chart, BuySellLinesStopAfter241Minutes)
{
    openStock();
    chart->techtype = 2;
    sendBuySell(300);
    chart->setNeedsDisplay();
    for (const char* key : { "clrRise", "clrFall" }) {
        SCOPED_TRACE(key);
        const std::vector<DrawOp> lines = paneStrokes(colour(key));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].points.size(), 241u);
    }
    Level2MinBuySellVolItem& last = engine().level2minbuysellvollist.back();
    EXPECT_EQ(paneTexts(), (std::vector<std::string> { "总买 " + last.getNumBuyString(), "总卖 " + last.getNumSellString() }))
        << "the last minute";
}

TEST_F(Level2Chart, TextsFollowTheCursorAndReturnToTheDaysFiguresOnTheLift)
{
    openStock();
    engine().minddx_ddx = { 0.25f, -0.125f, 0.5f };
    engine().minddx_count = 3;
    engine().mindiffer_value = { 7, -3, 12 };
    engine().mindiffer_count = 3;
    chart->isbusy = false;
    chart->setNeedsDisplay();
    EXPECT_EQ(paneTexts(), (std::vector<std::string> { "DDX:0.000", "累积:" })) << "no day figures held";

    host.touchDown(atMinute(1));
    EXPECT_EQ(chart->selindex, 1);
    EXPECT_EQ(paneTexts(), (std::vector<std::string> { "DDX:-0.125", "累积:", "0.125" }));
    chart->techtype = 1;
    chart->setNeedsDisplay();
    EXPECT_EQ(paneTexts(), std::vector<std::string> { "单数差:-3" });
    host.touchMove(atMinute(5));
    EXPECT_EQ(paneTexts(), std::vector<std::string> {}) << "a minute without a difference";

    // The lift clears the cursor at once: the day's figures show.
    engine().capitalinfoitem = std::make_unique<CapitalInfoItem>();
    host.touchUp(atMinute(5));
    EXPECT_EQ(chart->selindex, -1);
    const std::string dc = engine().capitalinfoitem->getDCString();
    EXPECT_EQ(paneTexts(), std::vector<std::string> { "单数差:" + dc });
    chart->techtype = 0;
    chart->setNeedsDisplay();
    const std::string ddx = engine().capitalinfoitem->getDDXString();
    EXPECT_EQ(paneTexts(), (std::vector<std::string> { "DDX:0.000", "累积:", ddx }));
}

// The day's figures come after the series in a refresh: their answer redraws the pane's texts,
// which would otherwise keep the figures of the answer before until the next series came (after
// the close, none does).
TEST_F(Level2Chart, CapitalFiguresAnswerRedrawsThePaneTexts)
{
    openStock();
    sendDDX(120);
    host.step();
    ASSERT_FALSE(chart->needsDisplay());
    Bytes p;
    for (int32_t v : { 100, 1000, 120, 1001 })
        put32(p, v);
    put16(p, -13);  // DDX, thousandths
    for (int32_t v : { -27, 0, 0, 15, 19, 103, 91 })
        put32(p, v);
    deliver(2930, p);
    ASSERT_TRUE(engine().capitalinfoitem);
    EXPECT_TRUE(chart->needsDisplay());
    EXPECT_EQ(paneTexts(), (std::vector<std::string> { "DDX:0.000", "累积:", engine().capitalinfoitem->getDDXString() }));
}

TEST_F(Level2Chart, MinuteAnswerRescalesWithoutRedrawing)
{
    openStock(10);
    host.step();
    ASSERT_FALSE(chart->needsDisplay());
    sendMinutes(1000, day(20));
    EXPECT_FALSE(chart->needsDisplay());
    EXPECT_EQ(chart->prciemaxvalue, 1040);
    EXPECT_EQ(chart->priceminvalue, 960);
    EXPECT_GT(chart->volmaxvalue, 0);
    sendDDX(20);
    EXPECT_TRUE(chart->needsDisplay());
}

// A new day's first minutes under a held finger: the panel reads today's minute, or goes when
// today has none there yet.
TEST_F(Level2Chart, AMinuteAnswerUnderAHeldFingerShowsWhatTheChartHoldsThen)
{
    openStock();
    host.touchDown(atMinute(100));
    ASSERT_TRUE(chart->m_floatpanel && !chart->m_floatpanel->isHidden());
    sendMinutes(2000, day(5, 2000));
    EXPECT_TRUE(chart->m_floatpanel->isHidden()) << "no minute 100 in the new day";
    host.touchMove(atMinute(3));
    sendMinutes(2000, day(6, 2100));
    ASSERT_FALSE(chart->m_floatpanel->isHidden());
    EXPECT_EQ(chart->m_floatpanel->itemAt(1)->value, "21.03");
    host.touchUp(atMinute(3));
}

TEST_F(Level2Chart, PageHoldsTheChartAndTheCapitalFlowPanelSideBySide)
{
    const double H = ui::Screen::applicationFrame().height();
    Level2MinViewController page;
    ui::View* view = host.window().addSubview(page.takeView());
    view->setFrame({ 0, 36, 320, H - 36 });
    ASSERT_NE(page.l2minuteView, nullptr);
    EXPECT_EQ(page.bView, page.l2minuteView);
    ASSERT_NE(page.l2C, nullptr);
    EXPECT_EQ(page.bView2, page.l2C->l2baseinfoView);
    EXPECT_EQ(page.l2minuteView->frame(), gfx::Rect(0, 1, 201, H - 188));
    EXPECT_EQ(page.l2C->l2baseinfoView->frame(), gfx::Rect(200, 1, 120, H - 188)) << "a point over the chart";
    EXPECT_EQ(view->backgroundColor(), gfx::Color::black());

    openStock(150);
    sendDDX(150);
    ASSERT_TRUE(host.renderPNG("level2_page.png", 2));
    EXPECT_EQ(page.l2minuteView->rtL2tech, gfx::Rect(0, (H - 188) * 0.75, 201, (H - 188) * 0.25));
}
