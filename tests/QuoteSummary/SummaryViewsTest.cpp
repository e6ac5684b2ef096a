/*
 * Checks what the quote summary's figures grid, title strip and trade list draw, and when they ask
 * to be redrawn. A test sends static data first, then a quote, index breadth or trades, and
 * inspects the recorded drawing operations for text, colour and geometry. Labels are found by
 * drawing order, while values are found by the cell they stand in, because a missing value leaves
 * no operation behind. The market value arithmetic is also tested directly, without any view. The
 * trade lists belong to the engine, so the fixture empties them around each test.
 */
#include "Graphics/Context.h"
#include "Market/DataProvider/UpDownInfo.h"
#include "Market/View/PanKouView.h"
#include "Util/Util.h"
#include "tests/QuotePanels/PanelFixture.h"
#include "SummaryFont.h"

#include <limits>

using gfx::DrawOp;

namespace {

// The grid is measured in widths of the 14-point font, while the title strip and the trade list
// use the default size, so the two units must not be mixed.
const double U = Util::GetSysFontWidth(14);
const double U0 = Util::GetSysFontWidth();
constexpr double W = 320;
// Width of one of the grid's two label and value columns: a margin of 1.5 U on either side takes 3
// U, and 2 L fills the rest of W.
const double L = (W - 3 * U) / 2;

// A view whose drawing pass a test can make on its own.
template <class View>
struct Drawn : View {
    using View::View;
    // Calls drawRect exactly once, without the window, so state that lasts for a single pass can
    // be observed. The context must be current while the view draws, and it keeps a pointer to r,
    // which is declared first and so outlives it. The this-> is required because the base class
    // depends on the template parameter.
    gfx::Recording pass()
    {
        gfx::Recording r;
        gfx::Context context(this->bounds().size, 1);
        context.setRecording(&r);
        gfx::Context::CurrentScope scope(context);
        this->drawRect(this->bounds());
        return r;
    }
};

// The summary screen's three views one under the other, as the screen lays them out.
class SummaryViews : public PanelTest {
protected:
    Drawn<PanKouView>* grid { nullptr };
    // Not wrapped in Drawn, since no test here makes a separate pass of the strip.
    PanKouDetailTitleView* strip { nullptr };
    Drawn<PanKouDetailView>* trades { nullptr };

    void SetUp() override
    {
        PanelTest::SetUp();
        // Trades left in the engine would appear as extra rows and upset the text counts, so both
        // lists are emptied before the views are made.
        engine().mintradelistex.clear();
        engine().securitymindatalistex.reset();
        grid = makeChart<Drawn<PanKouView>>({ 0, 0, W, 10.0 * E });
        strip = makeChart<PanKouDetailTitleView>({ 0, 10.0 * E, W, 27 });
        // Starts where the strip ends: ten grid rows, then the strip's 27 points. The expected row
        // positions below use the same sum.
        trades = makeChart<Drawn<PanKouDetailView>>({ 0, 10.0 * E + 27, W, 20.0 * E });
    }
    void TearDown() override
    {
        engine().mintradelistex.clear();
        engine().securitymindatalistex.reset();
        PanelTest::TearDown();
    }

    // One drawing pass of the view on its own, as its window's display pass makes it.
    template <class View>
    static gfx::Recording ownPass(Drawn<View>* view)
    {
        return view->pass();
    }

    // The value drawn in a row (from 1) and column (0 left, 1 right); null when none.
    const DrawOp* valueAt(const std::vector<const DrawOp*>& texts, int row, int column)
    {
        // A value starts 5 U into its column, 3.5 U right of its label, so labels never match. The
        // x must be equal to the last bit, while the vertical centre may be off by less than half
        // a point. Row 3 is centred at 2.5 E.
        for (const DrawOp* op : texts)
            if (op->rect.x() == 5 * U + column * L && std::abs(op->rect.midY() - (row - 0.5) * E) < 0.5)
                return op;
        return nullptr;
    }
    std::string valueText(const std::vector<const DrawOp*>& texts, int row, int column)
    {
        // Gives a readable mismatch instead of a null dereference when the cell is empty.
        const DrawOp* op = valueAt(texts, row, column);
        return op ? op->text : "(none)";
    }
};

} // namespace

TEST(MarketValue, ShareCountsAtTheLastPriceInTenThousands)
{
    // For the first case, 10.50 times 200,000,000 shares is 2,100,000,000, which is 210000
    // ten-thousands. With three decimals, 10500 is the same 10.50 and must give the same text. No
    // shares gives "--" for both kinds. A value that truncates to zero, such as 0.01 times 50,
    // reads "0" as a total but "--" as a circulating value.
    const struct {
        int64_t newprice, shares;
        int decimals;
        bool total;
        const char* text;
    } cases[] = {
        { 1050, 200000000, 2, true, "210000" },
        { 10500, 200000000, 3, true, "210000" },  // three decimals: not ten times too much
        { 10500, 100000000, 3, false, "105000" },
        { 1050, 0, 2, true, "--" },
        { 1050, 0, 2, false, "--" },
        { 1, 50, 2, true, "0" },   // a total below one with shares held
        { 1, 50, 2, false, "--" }, // a circulating value below one
        { 0, 100000000, 2, true, "0" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.newprice) + " x " + std::to_string(c.shares));
        EXPECT_EQ(PanKouView::marketValueText(c.newprice, c.shares, c.decimals, c.total), c.text);
    }
}

TEST_F(SummaryViews, StockGridLabelsValuesAndColours)
{
    sendStatic("SH600100", 1, 2, 1000, 200000000, 1100, 900, 100000000);
    sendQuote({ 1050, 12345, 500000, 1080, 990, 1010, 1000, 0, 0, 15000, 5000, 12 });
    auto texts = textsOf(grid);
    // The 20 labels are drawn first and the 20 values after them, which is why the loop below can
    // index labels directly.
    ASSERT_EQ(texts.size(), 40u);
    const char* labels[] = { "最新:", "均价:", "涨跌:", "涨幅:", "今开:", "昨收:", "总手:", "现手:", "换手:", "振幅:",
                             "总额:", "量比:", "内盘:", "外盘:", "总市值:", "流通:", "最高:", "最低:", "涨停:", "跌停:" };
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(labels[i]);
        EXPECT_EQ(texts[size_t(i)]->text, labels[i]);
        EXPECT_EQ(texts[size_t(i)]->color, *colour("clrWhiteText"));
        EXPECT_DOUBLE_EQ(texts[size_t(i)]->rect.x(), 1.5 * U + (i % 2) * L);
        // The integer division gives the row from 0: label 13 is in the right column of row 6,
        // centred at 6.5 E.
        EXPECT_NEAR(texts[size_t(i)]->rect.midY(), (i / 2 + 0.5) * E, 0.5) << "vertically centred in its row";
    }
    // A null text means that only the colour is checked, and a null colour that only the text is.
    // Prices are coloured against the previous close of 10.00: 10.10 rises, 9.90 falls and 10.00
    // itself is plain.
    const struct {
        int row, column;
        const char *text, *colour;
    } values[] = {
        { 1, 0, "10.50", "clrRise" }, { 2, 0, "0.50", "clrRise" },    { 3, 0, "10.10", "clrRise" },
        { 3, 1, "10.00", "clrPlane" }, { 4, 0, nullptr, "clrligtblue" }, { 6, 0, nullptr, "clrAmount" },
        { 7, 0, nullptr, "clrFall" },  { 7, 1, nullptr, "clrRise" },     { 8, 0, "210000", "clrText" },
        { 8, 1, "105000", "clrText" }, { 9, 0, "10.80", "clrRise" },     { 9, 1, "9.90", "clrFall" },
        { 10, 0, "11.00", nullptr },   { 10, 1, "9.00", nullptr },
    };
    for (const auto& v : values) {
        SCOPED_TRACE(std::to_string(v.row) + "/" + std::to_string(v.column));
        const DrawOp* op = valueAt(texts, v.row, v.column);
        ASSERT_NE(op, nullptr);
        if (v.text) {
            EXPECT_EQ(op->text, v.text);
        }
        if (v.colour) {
            EXPECT_EQ(op->color, *colour(v.colour));
        }
        EXPECT_DOUBLE_EQ(op->rect.width(), L - 5 * U);
        EXPECT_EQ(op->alignment, gfx::TextAlignment::Left);
    }
    // One dashed separator is expected below each of rows 3, 6 and 8, a point lower than the row's
    // edge.
    for (int under : { 3, 6, 8 }) {
        SCOPED_TRACE(under);
        auto lines = linesAcrossAt(grid, 1.0 + under * E);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]->dash, (std::vector<double> { 2, 3 }));
        EXPECT_EQ(lines[0]->color, *colour("clrBorder"));
    }
}

TEST_F(SummaryViews, ThreeDecimalStockValuesItsShares)
{
    sendStatic("SZ150001", 1, 3, 10000, 200000000, 0, 0, 0);
    sendQuote({ 10500, 0, 0, 0, 0, 0, 10000, 0, 0, 0, 0, 0 });
    auto texts = textsOf(grid);
    // 10.500 times 200,000,000 shares in ten-thousands. Dividing by 100 instead of 1000 would show
    // 2100000.
    EXPECT_EQ(valueText(texts, 8, 0), "210000");
    EXPECT_EQ(valueText(texts, 8, 1), "--") << "no circulating shares";
}

// The largest price and share counts the answers carry give market values of 13 digits: each is
// drawn whole inside its cell, smaller, not trimmed to its first digits nor over the next column.
TEST_F(SummaryViews, TheWidestMarketValuesAreDrawnWholeInTheirCells)
{
    // The product, about 4.61e18, still fits a signed 64-bit integer, whose limit is about
    // 9.22e18. Divided by 100 for the decimals and by 10,000 for the unit, it leaves the 13 digits
    // 4611686014132.
    constexpr int32_t kLargest = std::numeric_limits<int32_t>::max();
    sendStatic("SH600100", 1, 2, 1000, kLargest, 1100, 900, kLargest);
    sendQuote({ kLargest, 0, 0, 0, 0, 0, 1000, 0, 0, 0, 0, 0 });
    auto texts = textsOf(grid);
    for (int column : { 0, 1 }) {
        SCOPED_TRACE(column);
        const DrawOp* op = valueAt(texts, 8, column);
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->text, PanKouView::marketValueText(kLargest, kLargest, 2, column == 0));
        EXPECT_GE(op->text.size(), 13u);
        EXPECT_FALSE(op->shortened);
        EXPECT_LT(op->fontSize, 14) << "drawn smaller";
        // The inked extent is compared as well as the font size, because text can be smaller and
        // still run past its cell.
        EXPECT_LE(op->inked.maxX(), op->rect.maxX() + 0.5) << "inside its cell";
    }
}

TEST_F(SummaryViews, WithoutAQuoteOnlyLimitsAndAnIndexsBreadth)
{
    sendStatic("SH600100", 1, 2, 1000, 200000000, 1100, 900, 100000000);
    auto texts = textsOf(grid);
    // The limit prices come with the static data, so they appear before any quote: 20 labels and 2
    // values.
    EXPECT_EQ(texts.size(), 22u) << "labels and the limit prices";
    EXPECT_EQ(valueText(texts, 10, 0), "11.00");
    EXPECT_EQ(valueAt(texts, 8, 0), nullptr) << "a stock's market values need the last price";

    sendStatic("SH000001", 0, 2, 300000, 0, 0, 0, 0);
    sendBreadth(500, 100, 400, 0, 0, 123456, 654321);
    texts = textsOf(grid);
    ASSERT_NE(valueAt(texts, 8, 0), nullptr);
    // Compared with the engine's own strings, so this checks which figure stands in which column
    // and not how it is formatted.
    EXPECT_EQ(valueText(texts, 8, 0), engine().updowninfo->getQMarketAmountString());
    EXPECT_EQ(valueText(texts, 8, 1), engine().updowninfo->getMarketAmountString());
    EXPECT_EQ(valueAt(texts, 8, 0)->color, *colour("clrAmount"));
    EXPECT_EQ(valueAt(texts, 1, 0), nullptr);

    sendQuote({ 310000, 0, 0, 0, 0, 0, 300000, 0, 0, 0, 0, 0 });
    texts = textsOf(grid);
    EXPECT_EQ(valueText(texts, 8, 0), engine().updowninfo->getQMarketAmountString()) << "an index keeps its breadth";
}

TEST_F(SummaryViews, ResetBlanksOneRedrawOnly)
{
    sendStatic("SH600100", 1, 2, 1000, 200000000, 1100, 900, 100000000);
    sendQuote({ 1050, 0, 0, 0, 0, 0, 1000, 0, 0, 0, 0, 0 });
    sendTicks({ { 931, 1050, 3 } }, 1);
    // Draws once with values before the reset; the returned texts are not needed.
    textsOf(grid);
    grid->reset();
    trades->reset();
    EXPECT_TRUE(grid->needsDisplay());
    EXPECT_TRUE(trades->needsDisplay());
    // The window's own pass: the cleared one, then one with values again.
    const struct {
        // The first pass after a reset draws the grid's 20 labels alone, without even the limit
        // prices, and no trades. The second has all 40 grid texts and the three texts of the
        // single trade. Passes are made one at a time because the first one uses the reset up.
        size_t gridTexts, tradeTexts;
    } passes[] = { { 20, 0 }, { 40, 3 } };
    for (const auto& p : passes) {
        EXPECT_EQ(ownPass(grid).texts().size(), p.gridTexts);
        EXPECT_EQ(ownPass(trades).texts().size(), p.tradeTexts);
    }
}

TEST_F(SummaryViews, QuoteRedrawsHiddenGridTradesOnlyAShownList)
{
    sendStatic("SH600100", 1, 2, 1000);
    // Lets the pending drawing happen first, so that the flags checked below are raised by the new
    // data and not left over from the set-up.
    host.step();
    owner.isviewupdate = false;
    sendQuote({ 1050, 0, 0, 0, 0, 0, 1000, 0, 0, 0, 0, 0 });
    sendTicks({ { 931, 1050, 3 } }, 1);
    EXPECT_TRUE(grid->needsDisplay());
    EXPECT_FALSE(trades->needsDisplay());

    owner.isviewupdate = true;
    host.step();
    sendTicks({ { 932, 1050, 4 } }, 1);
    EXPECT_TRUE(trades->needsDisplay());
}

TEST_F(SummaryViews, TradeRowsNewestFirstUnderTheirTitles)
{
    sendStatic("SH600100", 1, 2, 1000);
    // The times are deliberately out of order: rows must be the answer reversed, not sorted by
    // time, so 13:01 stands above 14:05. The price carries the active-buy flag in the same
    // integer, and it must be masked off before the price is shown. The flag colours the volume as
    // a rise, its absence as a fall, and a zero price leaves both plain. A zero price or volume
    // reads "--".
    const struct {
        Trade trade;
        const char *time, *price, *priceColour, *vol, *volColour;
    } cases[] = {  // oldest first, as answered
        { { 930, kActiveBuy | 1010, 50 }, "9:30", "10.10", "clrRise", "50", "clrRise" },
        { { 1405, 990, 0 }, "14:05", "9.90", "clrFall", "--", "clrFall" },
        { { 1301, 1000, 7 }, "13:01", "10.00", "clrPlane", "7", "clrFall" },
        { { 1500, 0, 10 }, "15:00", "--", "clrPlane", "10", "clrPlane" },
    };
    std::vector<Trade> list;
    for (const auto& c : cases)
        list.push_back(c.trade);
    sendTicks(list, 1);
    ASSERT_TRUE(host.renderPNG("quote_summary_views.png", 2));
    auto texts = textsOf(trades);
    ASSERT_EQ(texts.size(), 3 * std::size(cases));
    // Three equal columns between margins of U0; the title strip must use the same width to line
    // up.
    const double m = (W - 2 * U0) / 3;
    const double top = 10.0 * E + 27;
    for (size_t row = 0; row < std::size(cases); ++row) {
        // Row 0 is the last trade sent, so the cases are walked backwards.
        const auto& c = cases[std::size(cases) - 1 - row];
        SCOPED_TRACE(c.time);
        const DrawOp& time = *texts[3 * row];
        const DrawOp& price = *texts[3 * row + 1];
        const DrawOp& vol = *texts[3 * row + 2];
        EXPECT_EQ(time.text, c.time);
        EXPECT_EQ(time.color, *colour("CLRINFOTEXT"));
        EXPECT_EQ(price.text, c.price);
        EXPECT_EQ(price.color, *colour(c.priceColour));
        EXPECT_EQ(vol.text, c.vol);
        EXPECT_EQ(vol.color, *colour(c.volColour));
        EXPECT_NEAR(time.rect.midY(), top + (double(row) + 0.5) * E, 0.5);
        EXPECT_DOUBLE_EQ(time.rect.x(), U0);
        EXPECT_DOUBLE_EQ(price.rect.x(), U0 + m);
        EXPECT_DOUBLE_EQ(vol.rect.x(), U0 + 2 * m);
        EXPECT_EQ(vol.alignment, gfx::TextAlignment::Right);
    }

    auto titles = textsOf(strip);
    ASSERT_EQ(titles.size(), 3u);
    const char* names[] = { "时间", "价格", "成交量" };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(titles[i]->text, names[i]);
        EXPECT_EQ(titles[i]->fontName, "Helvetica-Bold");
        EXPECT_EQ(titles[i]->color, *colour("CLRINFOTEXT"));
        EXPECT_DOUBLE_EQ(titles[i]->rect.x(), U0 + double(i) * m) << "lined up with its column";
        EXPECT_NEAR(titles[i]->rect.midY(), 10.0 * E + 13, 0.5) << "centred in the strip";
    }
    EXPECT_EQ(titles[2]->alignment, gfx::TextAlignment::Right);
}
