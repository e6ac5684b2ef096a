#include "StockPoolFixture.h"

#include "Graphics/Context.h"
#include "Market/View/IndexBarView.h"
#include "Util/ColorConstant.h"
#include "Util/Util.h"
#include "tests/Support/DrawnOps.h"

#include <cstdio>

namespace {

// The pool's area starts a point in and ends at the window's edge: 319 wide, 316 of it drawn in.
constexpr double kDrawn = 316;

using Kind = gfx::DrawOp::Kind;
using testing_support::opsOf;

gfx::Color colourOf(const char* key)
{
    float r, g, b, a;
    ColorConstant::getCGColorFloat(ColorConstant::Instance().getColorWith(key), &r, &g, &b, &a);
    return { r, g, b, a };
}

} // namespace

class StockPoolRenderTest : public StockPoolTest {
protected:
    // The panel showing pool 12 with the given rows.
    void showPanel(const std::vector<PanelItem>& items, int total = 3)
    {
        giveConfig();
        openPools();
        tapBarItem(pools(), 1);
        feed(2951, pageAnswer(12, total, items));
        settle();
    }
    gfx::Point origin() { return panel().convertPointTo({ 0, 0 }, nullptr); }
    std::vector<const gfx::DrawOp*> drawn(Kind kind)
    {
        m_recording = host.record();
        return opsOf(m_recording, &panel(), kind);
    }
    const gfx::DrawOp* text(const std::string& t)
    {
        for (const gfx::DrawOp* op : drawn(Kind::Text))
            if (op->text == t)
                return op;
        return nullptr;
    }
    std::vector<const gfx::DrawOp*> texts(const std::string& t)
    {
        std::vector<const gfx::DrawOp*> out;
        for (const gfx::DrawOp* op : drawn(Kind::Text))
            if (op->text == t)
                out.push_back(op);
        return out;
    }
    void render(const std::string& name)
    {
        const std::string png = testing::TempDir() + name;
        ASSERT_TRUE(host.renderPNG(png, 2));
        std::printf("rendered %s\n", png.c_str());
    }

    // A day of minutes from 9:30 on, every price from the function.
    static std::vector<Point> minutes(int n, const std::function<int(int)>& price)
    {
        std::vector<Point> out;
        for (int i = 0; i < n; ++i) {
            int m = 570 + i + (i > 120 ? 89 : 0);
            out.push_back({ m / 60 * 100 + m % 60, price(i) });
        }
        return out;
    }
    static std::vector<Point> days(int n)
    {
        std::vector<Point> out;
        for (int i = 0; i < n; ++i) {
            const int open = 1000 + 10 * i;
            const int close = i % 2 ? open + 30 : open - 20;
            out.push_back({ 20261201 + i, open, std::max(open, close) + 10, std::min(open, close) - 10, close });
        }
        return out;
    }
    static int minuteOf(const std::vector<Point>& points, int i) { return points[size_t(i)].date; }

    gfx::Recording m_recording;
};

TEST_F(StockPoolRenderTest, PanelScreenDrawsItsBlocksChartsAndCursor)
{
    PanelItem minute;
    minute.quote.name = "浦发银行";
    minute.points = minutes(241, [](int i) { return 1000 + (i % 40) - 20 + i / 8; });
    const int at = minute.points[60].date;
    minute.entries = { { 12, packed(kToday, at / 100, at % 100), 1010 } };
    PanelItem kline;
    kline.quote.code = "SZ000002";
    kline.quote.name = "万科Ａ";
    kline.quote.newprice = 950;
    kline.attachType = 2;
    kline.points = days(8);
    kline.entries = { { 22, packed(20261207, 10, 0), 1060 }, { 12, packed(20261203, 10, 0), 1020 } };
    PanelItem combo;
    combo.quote.code = "SH600003";
    combo.quote.name = "共振股";
    combo.attachType = 2;
    combo.points = days(8);
    combo.entries = { { 105, packed(20261205, 9, 31), 1000 }, { 104, packed(20261202, 14, 0), 980 } };
    showPanel({ minute, kline, combo }, 7);
    panel().m_rowidx = 1;
    panel().setNeedsDisplay();
    settle();
    render("stockpool-panel.png");

    const gfx::Point o = origin();
    const double w = kDrawn;
    const int r = 89;
    EXPECT_EQ(panel().frame(), (gfx::Rect { 1, 45, 319, kH - 190 }));
    EXPECT_EQ(pools().scrollBar()->frame(), (gfx::Rect { 0, kH - 145, 320, 34 }));
    EXPECT_EQ(pools().IndexView->frame(), (gfx::Rect { 0, kH - 111, 320, 27 }));
    EXPECT_EQ(pools().ticker()->frame(), (gfx::Rect { 75, kH - 111, 320 - 124, 27 }));
    EXPECT_EQ(pools().toolbar2->frame(), (gfx::Rect { 0, kH - 84, 320, 40 }));

    // Block outlines two points wide at 0.4 of the width, the cursor three wide on row 1.
    std::vector<gfx::Rect> blocks;
    const gfx::DrawOp* cursor = nullptr;
    for (const gfx::DrawOp* op : drawn(Kind::StrokeRect)) {
        if (op->lineWidth == 2)
            blocks.push_back(op->rect);
        if (op->lineWidth == 3)
            cursor = op;
    }
    ASSERT_EQ(blocks.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(blocks[size_t(i)].x(), o.x + 1 + 0.4 * w, 0.01) << i;
        EXPECT_NEAR(blocks[size_t(i)].y(), o.y + 1 + i * r + 2, 0.01) << i;
        EXPECT_NEAR(blocks[size_t(i)].width(), 0.6 * w - 1, 0.01) << i;
        EXPECT_NEAR(blocks[size_t(i)].height(), r - 3, 0.01) << i;
    }
    ASSERT_NE(cursor, nullptr);
    EXPECT_NEAR(cursor->color.r, 0.38, 0.01);
    EXPECT_NEAR(cursor->color.b, 0.98, 0.01);
    EXPECT_NEAR(cursor->color.a, 0.4, 0.01);
    EXPECT_NEAR(cursor->rect.y(), o.y + 1 + r + 2, 0.01);
    EXPECT_NEAR(cursor->rect.height(), r - 4, 0.01);

    // The figures of each block, labels at 0.67 of the width.
    const gfx::DrawOp* name = text("万科Ａ");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->color, colourOf("clrWhiteText")) << "a K-line row";
    EXPECT_EQ(name->alignment, gfx::TextAlignment::Center);
    EXPECT_EQ(text("浦发银行")->color, colourOf("clrText"));
    EXPECT_NE(text("000002"), nullptr);
    const std::vector<const gfx::DrawOp*> labels = texts("进入价");
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_NEAR(labels[0]->rect.x(), o.x + 1 + 0.67 * w + 2, 0.01);
    const int fh14 = Util::GetSysFontHeight2(14);
    const int q = (r - 3) / 4;
    EXPECT_NEAR(labels[1]->rect.y(), o.y + r + 3 + (q - fh14) / 2 + q, 0.01) << "line 2 of row 1, from the view's top";
    EXPECT_NE(text("12/02"), nullptr) << "the combo row's pool-104 day";

    // Entry marks: the minute row's at its entry minute, the K-line row's two, the combo's one.
    EXPECT_NE(text("★-量价"), nullptr);
    EXPECT_NE(text("─量价"), nullptr);
    EXPECT_NE(text("预增─"), nullptr);
    EXPECT_NE(text("共振─"), nullptr);
}

TEST_F(StockPoolRenderTest, ListScreenShowsTheMembers)
{
    giveConfig();
    openPools();
    std::vector<Member> rows;
    const char* names[] = { "浦发银行", "万科Ａ", "平安银行", "中国平安", "招商银行" };
    for (int i = 0; i < 5; ++i) {
        Member m;
        m.quote.name = names[i];
        m.quote.code = "SH60000" + std::to_string(i);
        m.quote.newprice = 1000 + 30 * (i - 2);
        m.in_time = i % 2 ? packed(kToday, 10, 10 * i) : packed(20261201 + i, 14, 0);
        m.in_price = 990 + 5 * i;
        rows.push_back(m);
    }
    feed(2950, memberAnswer(11, 45, rows));
    settle();
    render("stockpool-list.png");
    const gfx::Recording recording = host.record();
    for (const char* t : { "名称", "时间", "进入价", "最新", "穹跃1", "穹跃2", "能量池", "排行", "市场", "突破", "量价" })
        EXPECT_NE(recording.findText(t), nullptr) << t;
    EXPECT_EQ(pools().titleC->titleStr(), "强势突破池 1 / 3");
    EXPECT_EQ(list().frame(), (gfx::Rect { 1, 45, 319, kH - 190 }));
}

TEST_F(StockPoolRenderTest, AFlatMinuteDayLiesOnTheBottomWithOneLabelPrice)
{
    PanelItem flat;
    flat.points = minutes(300, [](int) { return 1000; });
    flat.entries = { { 12, packed(kToday, 9, 30), 1000 } };
    showPanel({ flat });
    const gfx::Point o = origin();
    int labels = 0;
    for (const gfx::DrawOp* op : drawn(Kind::Text))
        if (op->rect.x() < o.x + 0.4 * kDrawn)
            labels += op->text == "10.00" ? 1 : 0;
    EXPECT_EQ(labels, 5);
    const gfx::DrawOp* line = nullptr;
    for (const gfx::DrawOp* op : drawn(Kind::StrokePath))
        if (op->color == colourOf("clrPriceLine"))
            line = op;
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->points.size(), 241u) << "a day has 241 minutes";
    const double bottom = o.y + int(1 + 89 - 6);
    for (const gfx::Point& p : line->points)
        EXPECT_EQ(p.y, bottom);
}

TEST_F(StockPoolRenderTest, MinuteMarksPointAwayFromTheMiddleOfTheDay)
{
    for (int index : { 119, 120 }) {
        SCOPED_TRACE(index);
        PanelItem item;
        item.points = minutes(241, [](int i) { return 1000 + i % 7; });
        const int at = minuteOf(item.points, index);
        item.entries = { { 12, packed(kToday, at / 100, at % 100), 1000 } };
        showPanel({ item });
        const gfx::Point o = origin();
        const double step = (0.4 * kDrawn - 6) / 241;
        const double x = o.x + 1 + 3 + index * step;
        const double boxWidth = 4.5 * Util::GetSysFontWidth(12);
        if (index < 120) {
            const gfx::DrawOp* mark = text("★-量价");
            ASSERT_NE(mark, nullptr);
            EXPECT_EQ(mark->alignment, gfx::TextAlignment::Left);
            EXPECT_NEAR(mark->rect.x(), x - 4, 0.01);
        } else {
            const gfx::DrawOp* mark = text("量价-★");
            ASSERT_NE(mark, nullptr);
            EXPECT_EQ(mark->alignment, gfx::TextAlignment::Right);
            EXPECT_NEAR(mark->rect.x() + boxWidth, x + 4, 0.01);
        }
        registry().popToRootView();
        settle();
    }
}

TEST_F(StockPoolRenderTest, KLineMarksFollowTheFallingEntryIndex)
{
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        std::vector<std::string> marks;
    };
    const Entry newer { 22, packed(20261207, 10, 0), 1000 }, older { 12, packed(20261203, 10, 0), 1000 };
    const std::vector<Case> cases {
        { "newest first: both", { newer, older }, { "─量价", "预增─" } },
        { "oldest first: only the older", { older, newer }, { "─量价" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelItem item;
        item.attachType = 2;
        item.points = days(8);
        item.entries = c.entries;
        showPanel({ item });
        std::vector<std::string> marks;
        std::vector<const gfx::DrawOp*> ops;
        for (const gfx::DrawOp* op : drawn(Kind::Text))
            if (op->text.find("─") != std::string::npos) {
                marks.push_back(op->text);
                ops.push_back(op);
            }
        ASSERT_EQ(marks, c.marks);
        // Day 2 ends at its low and starts at the candle's centre; day 6 starts at its high and
        // ends at the centre.
        const gfx::Point o = origin();
        const double x = o.x + 1 + 0.4 * kDrawn / 3 + 3;
        const double y = o.y + 1 + 4, h = 89 - 6;
        const int top = int(y - o.y), bottom = int(y - o.y + h);
        auto place = [&](int v) { return o.y + Util::mappingAsixYValue(float(panel().pricemaxvalue), float(panel().priceminvalue), float(v), float(top), float(bottom)); };
        const std::vector<Point> bars = days(8);
        const double fh = Util::GetSysFontHeight2(12);
        EXPECT_NEAR(ops[0]->rect.maxY(), place(bars[2].low), 0.01);
        EXPECT_NEAR(ops[0]->rect.x(), int(x) + 2 * 8 + 4, 0.01);
        EXPECT_EQ(ops[0]->alignment, gfx::TextAlignment::Left);
        EXPECT_NEAR(ops[0]->rect.height(), fh, 0.01);
        if (ops.size() > 1) {
            EXPECT_NEAR(ops[1]->rect.y(), place(bars[6].high), 0.01);
            EXPECT_NEAR(ops[1]->rect.maxX(), int(x) + 6 * 8 + 4, 0.01);
            EXPECT_EQ(ops[1]->alignment, gfx::TextAlignment::Right);
        }
        registry().popToRootView();
        settle();
    }
}

TEST_F(StockPoolRenderTest, CandlesRiseOutlinedAndFallFilled)
{
    PanelItem item;
    item.attachType = 2;
    item.points = { { 20261201, 1000, 1050, 990, 1040 }, { 20261202, 1040, 1045, 980, 990 }, { 20261203, 990, 995, 985, 990 } };
    item.entries = { { 12, packed(20261230, 10, 0), 1000 } };
    showPanel({ item });
    const gfx::Color rise = colourOf("clrRise"), fall = colourOf("clrkfall");
    int risingOutlines = 0, fallingFills = 0, aliased = 0, all = 0;
    for (const gfx::DrawOp* op : drawn(Kind::StrokeRect))
        risingOutlines += op->color == rise && op->lineWidth == 1 && op->rect.width() < 10 ? 1 : 0;
    for (const gfx::DrawOp* op : drawn(Kind::FillRect))
        if (op->rect.width() < 10) {
            fallingFills += op->color == fall ? 1 : 0;
            aliased += op->antialias ? 0 : 1;
            ++all;
        }
    EXPECT_EQ(risingOutlines, 1);
    EXPECT_EQ(fallingFills, 1);
    EXPECT_EQ(aliased, all) << "candles are drawn without antialiasing";
}

TEST_F(StockPoolRenderTest, ARowWithoutPointsKeepsItsGridButShowsNoPrices)
{
    PanelItem with;
    with.points = minutes(10, [](int i) { return 1200 + i; });
    with.entries = { { 12, packed(kToday, 9, 30), 1000 } };
    PanelItem without;
    without.quote.code = "SH600009";
    without.entries = { { 12, packed(kToday, 9, 30), 1000 } };
    showPanel({ with, without });
    const gfx::Point o = origin();
    int secondRowLabels = 0, secondRowFrames = 0;
    for (const gfx::DrawOp* op : drawn(Kind::Text))
        if (op->rect.x() < o.x + 0.4 * kDrawn && op->rect.y() > o.y + 89 && op->rect.y() < o.y + 178)
            ++secondRowLabels;
    for (const gfx::DrawOp* op : drawn(Kind::StrokeRect))
        if (op->rect.x() < o.x + 0.4 * kDrawn && op->rect.y() > o.y + 89 && op->rect.y() < o.y + 178)
            ++secondRowFrames;
    EXPECT_EQ(secondRowLabels, 0);
    EXPECT_EQ(secondRowFrames, 1);
}

TEST_F(StockPoolRenderTest, OnePointLinesCoverWholePixels)
{
    PanelItem item;
    item.points = minutes(241, [](int i) { return 1000 + i % 9; });
    item.entries = { { 12, packed(kToday, 9, 30), 1000 } };
    showPanel({ item });
    // At 2x the figures' divider, at a fractional 0.67 of the width, is two whole pixel columns
    // of one colour with nothing half-tone beside them.
    auto snapshot = host.window().snapshot(2);
    const gfx::Point o = origin();
    const int y = int(2 * (o.y + 30));
    auto same = [](const gfx::Color& a, const gfx::Color& b) {
        return std::abs(a.r - b.r) < 0.01 && std::abs(a.g - b.g) < 0.01 && std::abs(a.b - b.b) < 0.01;
    };
    const gfx::Color background = snapshot->pixel(int(2 * (o.x + 208)), y);
    std::vector<int> columns;
    for (int x = int(2 * (o.x + 208)); x < int(2 * (o.x + 214.8)); ++x)
        if (!same(snapshot->pixel(x, y), background))
            columns.push_back(x);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[1], columns[0] + 1);
    EXPECT_TRUE(same(snapshot->pixel(columns[0], y), snapshot->pixel(columns[1], y)));
}

TEST_F(StockPoolRenderTest, AnEmptyPoolSaysSoOnlyAfterTheNoDataAnswer)
{
    giveConfig();
    openPools();
    tapBarItem(pools(), 1);
    EXPECT_EQ(text("-无记录-"), nullptr);
    feed(2951, {});
    feed(2955, {});
    EXPECT_TRUE(panel().bNoData);
    settle();
    EXPECT_NE(text("-无记录-"), nullptr);
}
