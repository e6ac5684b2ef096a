/*
 * Checks the grid of figures that BaseInfoView draws for a stock or an index: its rows, dashed
 * separators, redraw requests and pixels. Tests fill the engine's static, quote and breadth
 * records through answers, and the grid reads them when it draws. The static record's type selects
 * the layout, so it is sent before the quote. Two grids share the same records, which is why
 * clearing through one also empties the other.
 */
#include "Graphics/Context.h"
#include "Market/View/BaseInfoView.h"
#include "PanelFixture.h"

using gfx::DrawOp;

namespace {

struct ShownRow {
    const char* label;
    const char* value;
    const char* colour;
};

// The stock figures grid at its width beside the chart, 300 high: rows of 23 points, 1 left over.
const gfx::Rect kFiguresGrid { 195, 36, 125, 300 };
// 300 points over 13 rows, cut to whole points. An index that shows six rows keeps this height and
// does not stretch them.
constexpr int kFiguresRow = 23;

class FiguresGrid : public PanelTest {
protected:
    BaseInfoView* grid { nullptr };

    void SetUp() override
    {
        PanelTest::SetUp();
        grid = makeChart<BaseInfoView>(kFiguresGrid);
    }

    void sendStock()
    {
        sendStatic("SH600100", 1, 2, 1000, 0, 1100, 900, 1000000);
        // 2100 万 over 20000 lots of 100 shares: an average of 10.50.
        sendQuote({ 1050, 20000, 2100, 1080, 990, 1000, 1000, 1, 0, 15000, 8000, 120 });
    }
    // Previous close 300000 at two decimals: 297000 is a change of -30.00 or -1.00%. The amount
    // counts in 万, so 123456 of them read 12.35亿.
    void sendIndexQuote()
    {
        sendStatic("SH000001", 0, 2, 300000);
        sendQuote({ 297000, 5000000, 123456, 301000, 296000, 300000, 300000, 0, 0, 0, 0, 0 });
    }

    // Each shown row: its label left and its value right in the row's rectangle.
    void expectRows(const std::vector<ShownRow>& rows)
    {
        auto texts = textsOf(grid);
        // Guards the indexing below. A failed ASSERT leaves this helper only, and the calling test
        // goes on.
        ASSERT_EQ(texts.size(), rows.size() * 2);
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(rows[i].label);
            // Label and value alternate here: row i owns texts 2i and 2i + 1.
            const DrawOp& label = *texts[2 * i];
            const DrawOp& value = *texts[2 * i + 1];
            EXPECT_EQ(label.text, rows[i].label);
            EXPECT_EQ(label.color, *colour("clrWhiteText"));
            EXPECT_EQ(label.alignment, gfx::TextAlignment::Left);
            EXPECT_EQ(value.text, rows[i].value);
            EXPECT_EQ(value.color, *colour(rows[i].colour));
            EXPECT_EQ(value.alignment, gfx::TextAlignment::Right);
            for (const DrawOp* op : { &label, &value }) {
                EXPECT_EQ(op->fontSize, 15);
                EXPECT_EQ(op->fontName, "Helvetica");
                // 2 points inside the grid's border on both sides.
                EXPECT_EQ(op->rect.x(), kFiguresGrid.x() + 2);
                EXPECT_EQ(op->rect.width(), kFiguresGrid.width() - 4);
                EXPECT_DOUBLE_EQ(op->rect.midY(), kFiguresGrid.y() + kFiguresRow * (double(i) + 0.5));
            }
        }
    }
    // Dashed separators of the grid, by the row they lie under.
    std::vector<int> separatorRows()
    {
        std::vector<int> rows;
        // Lines are looked for under each possible row, so one at an unexpected row fails the
        // comparison as well.
        for (int k = 1; k <= BaseInfoView::kRows; ++k)
            for (const DrawOp* op : linesAcrossAt(grid, kFiguresGrid.y() + k * kFiguresRow)) {
                EXPECT_EQ(op->dash, (std::vector<double> { 2, 3 }));
                EXPECT_EQ(op->color, *colour("clrBorder"));
                EXPECT_EQ(op->points[0].x, kFiguresGrid.x());
                EXPECT_EQ(op->points[1].x, kFiguresGrid.maxX());
                rows.push_back(k);
            }
        return rows;
    }
};

} // namespace

TEST_F(FiguresGrid, StockLayoutRowsInTruncatedRowHeights)
{
    sendStock();
    EXPECT_EQ(grid->getRowHeight(), kFiguresRow);
    // Some values are derived from the quote: the change is 1050 - 1000, which is 5.00% of 1000;
    // the outer volume is 20000 - 8000 = 12000; the turnover is 20000 of 1000000, or 2.00 percent.
    expectRows({
        { "最新:", "10.50", "clrRise" },  { "均价:", "10.50", "clrRise" },  { "涨跌:", "0.50", "clrRise" },
        { "涨幅:", "5.00%", "clrRise" },  { "总手:", "20000", "clrligtblue" }, { "现手:", "120", "clrligtblue" },
        { "换手:", "2.00", "clrText" },   { "量比:", "1.50", "clrText" },   { "内盘:", "8000", "clrFall" },
        { "外盘:", "12000", "clrRise" },  { "最高:", "10.80", "clrRise" },  { "最低:", "9.90", "clrFall" },
        { "昨收:", "10.00", "clrPlane" },
    });
    EXPECT_EQ(separatorRows(), (std::vector<int> { 6, 10 }));
}

TEST_F(FiguresGrid, UnchangedPriceShowsZeroChange)
{
    sendStatic("SH600100", 1, 2, 1000);
    sendQuote({ 1000, 100, 10, 1000, 1000, 1000, 1000, 0, 0, 0, 0, 0 });
    auto texts = textsOf(grid);
    ASSERT_EQ(texts.size(), 26u);
    // Texts 5 and 7 are the values of rows three and four, the change and its percentage. Zero is
    // a real figure here and must not turn into --.
    EXPECT_EQ(texts[5]->text, "0.00");
    EXPECT_EQ(texts[7]->text, "0.00%");
    EXPECT_EQ(texts[7]->color, *colour("clrPlane"));
}

TEST_F(FiguresGrid, IndexShowsSixRowsUntilItsBreadthArrives)
{
    sendIndexQuote();
    // Kept apart because the same six rows must stand unchanged at the top once the breadth has
    // arrived.
    const std::vector<ShownRow> quoteRows {
        { "最新:", "2970.00", "clrFall" }, { "涨跌:", "-30.00", "clrFall" }, { "涨幅:", "-1.00%", "clrFall" },
        { "成交额:", "12.35亿", "clrAmount" }, { "最高:", "3010.00", "clrRise" }, { "最低:", "2960.00", "clrFall" },
    };
    expectRows(quoteRows);
    EXPECT_EQ(separatorRows(), (std::vector<int> { 6 }));

    // Distinct market values, so that a swapped pair of rows shows.
    sendBreadth(612, 88, 301, 1234, 1567, 222222, 333333);
    std::vector<ShownRow> all = quoteRows;
    all.insert(all.end(), {
        { "总市值:", "333333", "clrAmount" }, { "流通市:", "222222", "clrAmount" }, { "均价:", "12.34", "clrRise" },
        { "加权均价:", "15.67", "clrRise" }, { "上涨:", "612", "clrRise" }, { "平盘:", "88", "clrPlane" },
        { "下跌:", "301", "clrFall" },
    });
    expectRows(all);
    // The line under row 10 belongs to the thirteen-row form; with six rows there was just the one
    // under row 6.
    EXPECT_EQ(separatorRows(), (std::vector<int> { 6, 10 }));
}

// The static record's type picks the layout, not the screen that hosts the grid.
TEST_F(FiguresGrid, LayoutFollowsTheSecurityType)
{
    const struct {
        int type;
        const char* secondLabel;
    } cases[] = { { 0, "涨跌:" }, { 1, "均价:" }, { 8, "均价:" }, { 17, "均价:" } };
    for (const auto& c : cases) {
        // The code stays the same while the type changes, so a layout picked by the code would
        // fail here.
        sendStatic("SZ399001", c.type, 2, 1000);
        sendQuote({ 1010, 10, 10, 1010, 1000, 1000, 1000, 0, 0, 0, 0, 0 });
        auto texts = textsOf(grid);
        ASSERT_GE(texts.size(), 4u) << c.type;
        // Text 2 is the second row's label, where the two layouts first differ.
        EXPECT_EQ(texts[2]->text, c.secondLabel) << c.type;
    }
}

TEST_F(FiguresGrid, RedrawsOnlyWithTheRecordsItShows)
{
    const struct {
        bool staticHeld, quoteHeld, breadthHeld;
        int answer;
        bool redraws;
    } cases[] = {
        { true, true, false, 2203, true },   { false, true, false, 2203, false },
        { true, false, true, 2206, false },  { false, true, true, 2206, false },
        { true, true, true, 2206, true },    { true, true, false, 2204, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.staticHeld << c.quoteHeld << c.breadthHeld << " " << c.answer);
        // Records outlive a pass of the loop, so what a case wants missing has to be removed
        // before its answer comes.
        engine().securitystaticlist.reset();
        if (c.staticHeld)
            sendStatic("SH000001", 0, 2, 1000);
        // For 2203 the quote is itself the answer under test and is sent further down.
        if (c.answer != 2203 && c.quoteHeld)
            sendQuote({ 1010, 10, 10, 1010, 1000, 1000, 1000, 0, 0, 0, 0, 0 });
        if (!c.quoteHeld)
            engine().stk_dynamic.reset();
        if (c.answer == 2206 && !c.breadthHeld)
            engine().updowninfo.reset();
        // Lets the grid draw what the preparation caused. The assertion after it makes sure that a
        // later request can only stem from the answer under test.
        host.step();
        ASSERT_FALSE(grid->needsDisplay());
        if (c.answer == 2203)
            sendQuote({ 1010, 10, 10, 1010, 1000, 1000, 1000, 0, 0, 0, 0, 0 });
        else if (c.answer == 2206)
            sendBreadth(1, 2, 3, 4, 5, 6, 7);
        else
            sendBook(1000, { { 1010, 1 }, { 1000, 2 } });
        EXPECT_EQ(grid->needsDisplay(), c.redraws);
    }
}

TEST_F(FiguresGrid, ClearingOneGridEmptiesTheRecordsForEveryReader)
{
    BaseInfoView* other = makeChart<BaseInfoView>({ 0, 36, 120, 300 });
    sendIndexQuote();
    sendBreadth(1, 2, 3, 4, 5, 6, 7);
    ASSERT_EQ(textsOf(other).size(), 26u);

    grid->clearViewData();
    EXPECT_FALSE(engine().securitystaticlist);
    EXPECT_FALSE(engine().stk_dynamic);
    EXPECT_FALSE(engine().updowninfo);
    other->setNeedsDisplay();
    EXPECT_TRUE(textsOf(other).empty());
    EXPECT_TRUE(textsOf(grid).empty());
    // With no rows to lay out the height is 0, so code that divides by it has to check first.
    EXPECT_EQ(grid->getRowHeight(), 0);
    // The bordered box stays.
    EXPECT_EQ(opsOf(recording, grid, DrawOp::Kind::StrokeRect).size(), 1u);
}

TEST_F(FiguresGrid, RenderShowsDashedSeparators)
{
    sendStock();
    ASSERT_TRUE(host.renderPNG("figures_grid.png", 2));
    auto shot = host.window().snapshot(2);
    const gfx::Color border = *colour("clrBorder");
    auto isBorder = [&](double x, double y) {
        // The snapshot has two pixels a point, hence the doubled coordinates.
        const gfx::Color c = shot->pixel(int(x * 2), int(y * 2));
        return std::fabs(c.r - border.r) < 0.02 && std::fabs(c.g - border.g) < 0.02;
    };
    for (int k : { 6, 10 }) {
        SCOPED_TRACE(k);
        // 2 points on, 3 off along the row's bottom edge: both within any 5-point stretch.
        int on = 0, off = 0;
        // Ten samples half a point apart span one whole 5-point period of the dash, so the result
        // does not depend on where the dash starts. The extra 0.25 selects the first pixel row
        // below the edge: for row 6, (36 + 138 + 0.25) * 2 = 348.5, cut to 348.
        for (double x = kFiguresGrid.x() + 10; x < kFiguresGrid.x() + 15; x += 0.5)
            (isBorder(x, kFiguresGrid.y() + k * kFiguresRow + 0.25) ? on : off)++;
        EXPECT_GT(on, 0);
        EXPECT_GT(off, 0);
    }
    int onElsewhere = 0;
    // The same scan where no line belongs, which shows that the colour test does not match plain
    // background.
    for (double x = kFiguresGrid.x() + 10; x < kFiguresGrid.x() + 15; x += 0.5)
        onElsewhere += isBorder(x, kFiguresGrid.y() + 3 * kFiguresRow + 0.25);
    EXPECT_EQ(onElsewhere, 0) << "no separator under row 3";
}
