/*
 * Checks the twelve capital-flow figures that L2BaseInfoView draws from answer 2930, and the bare
 * controller that hosts the view. The values depend on three records held by the engine: the
 * static one, the quote and the capital record. Tests therefore call holdStockQuote before
 * sendCapital, and reset or clear records to see the panel fall back to its labels. Views share
 * these records, so clearing through one panel affects what another draws.
 */
#include "Market/View/L2BaseInfoView.h"
#include "Market/ViewController/L2BaseInfoViewController.h"
#include "PanelFixture.h"
#include "UI/Screen.h"

#include <array>

using gfx::DrawOp;

namespace {

// Beside the Level-2 chart, 250 high: rows of 20, 10 points left over.
const gfx::Rect kPanel { 200, 37, 120, 250 };
// 250 points over 12 rows would be 20.8 each; the height is cut to whole points.
constexpr int kCapitalRow = 20;

// In drawing order from the top row. 均价 occurs twice, so rows are matched by index and not by
// text.
const char* const kLabels[] = { "总卖", "均价", "总买", "均价", "DDX", "单数差",
                                "特大买单", "特大卖单", "大买单", "大卖单", "中买单", "中卖单" };

class CapitalFigures : public PanelTest {
protected:
    L2BaseInfoView* panel { nullptr };

    void SetUp() override
    {
        PanelTest::SetUp();
        panel = makeChart<L2BaseInfoView>(kPanel);
    }

    // Capital flow (2930): totals and averages, DDX × 1000, count difference, six order counts.
    void sendCapital(int32_t sellcount, int32_t sellave, int32_t buycount, int32_t buyave, int ddx, int32_t dc,
                     std::array<int32_t, 6> counts)
    {
        Bytes p;
        for (int32_t v : { sellcount, sellave, buycount, buyave })
            put32(p, v);
        // The one 16-bit field among 32-bit ones: -1234 has to be read back with its sign to show
        // as -1.234.
        put16(p, ddx);
        put32(p, dc);
        for (int32_t v : counts)
            put32(p, v);
        deliver(2930, p);
    }
    // Type 1, two decimals and a previous close of 1000, so an average of 1010 reads 10.10 and is
    // coloured as a rise.
    void holdStockQuote()
    {
        sendStatic("SZ000002", 1, 2, 1000);
        sendQuote({ 1000, 10, 10, 1000, 1000, 1000, 1000, 0, 0, 0, 0, 0 });
    }
    std::vector<int> separatorRows()
    {
        std::vector<int> rows;
        // A row is entered once per line found at its bottom edge, so comparing the result also
        // catches a separator drawn twice.
        for (int k = 1; k <= L2BaseInfoView::kRows; ++k)
            for (const DrawOp* op : linesAcrossAt(panel, kPanel.y() + k * kCapitalRow)) {
                EXPECT_EQ(op->dash, (std::vector<double> { 2, 3 }));
                rows.push_back(k);
            }
        return rows;
    }
};

} // namespace

TEST_F(CapitalFigures, TwelveRowsOfBoldLabelsAndRightAlignedValues)
{
    holdStockQuote();
    // Buy orders 3/2/1 a side, sell orders 0/5/6: the counts of the sides are not swapped.
    sendCapital(123456, 1010, 0, 0, -1234, 0, { 3, 0, 2, 5, 1, 6 });
    // Zero is not shown alike everywhere: a zero total or average turns into --, while a zero
    // count difference stays 0 and a zero order count stays 0 笔.
    const struct {
        const char* value;
        const char* colour;
    } values[] = {
        { "12.35万", "clrVol" }, { "10.10", "clrRise" }, { "--", "clrVol" }, { "--", "clrPlane" },
        { "-1.234", "clrFall" }, { "0", "clrWhiteText" }, { "3 笔", "clrRise" }, { "0 笔", "clrFall" },
        { "2 笔", "clrRise" },  { "5 笔", "clrFall" },   { "1 笔", "clrRise" }, { "6 笔", "clrFall" },
    };
    auto texts = textsOf(panel);
    ASSERT_TRUE(host.renderPNG("capital_figures.png", 2));
    ASSERT_EQ(texts.size(), 24u);
    for (size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(kLabels[i]);
        const DrawOp& label = *texts[i];
        // The twelve labels are drawn first and the twelve values after them, so a row's value
        // lies 12 texts behind its label.
        const DrawOp& value = *texts[12 + i];
        EXPECT_EQ(label.text, kLabels[i]);
        EXPECT_EQ(label.fontName, "Helvetica-Bold");
        EXPECT_EQ(label.color, *colour("CLRINFOTEXT"));
        EXPECT_EQ(label.alignment, gfx::TextAlignment::Left);
        EXPECT_EQ(value.text, values[i].value);
        EXPECT_EQ(value.color, *colour(values[i].colour));
        EXPECT_EQ(value.fontName, "Helvetica");
        EXPECT_EQ(value.alignment, gfx::TextAlignment::Right);
        for (const DrawOp* op : { &label, &value }) {
            EXPECT_EQ(op->fontSize, 15);
            EXPECT_DOUBLE_EQ(op->rect.midY(), kPanel.y() + kCapitalRow * (double(i) + 0.5));
        }
    }
    EXPECT_EQ(separatorRows(), (std::vector<int> { 2, 4, 6 }));
}

TEST_F(CapitalFigures, ValuesOnlyWithStaticDynamicAndCapitalRecords)
{
    const struct {
        bool staticHeld, quoteHeld;
        bool redraws;
    } cases[] = { { true, true, true }, { true, false, false }, { false, true, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.staticHeld << c.quoteHeld);
        holdStockQuote();
        // Both records are sent first and the unwanted one is then dropped, so nothing held since
        // the previous case can leak in.
        if (!c.staticHeld)
            engine().securitystaticlist.reset();
        if (!c.quoteHeld)
            engine().stk_dynamic.reset();
        // Uses up the redraw that the quote may have asked for; what needsDisplay reports next
        // comes from the capital answer alone.
        host.step();
        sendCapital(1, 1, 1, 1, 1, 1, { 1, 1, 1, 1, 1, 1 });
        EXPECT_EQ(panel->needsDisplay(), c.redraws);
        // Forces a drawing even where none was requested, to show that without both records the 12
        // labels remain and no values.
        panel->setNeedsDisplay();
        EXPECT_EQ(textsOf(panel).size(), c.redraws ? 24u : 12u);
    }
}

TEST_F(CapitalFigures, ClearingLeavesLabelsAndSeparatorsForEveryReader)
{
    L2BaseInfoView* other = makeChart<L2BaseInfoView>({ 0, 37, 120, 250 });
    holdStockQuote();
    sendCapital(5, 5, 5, 5, 5, 5, { 5, 5, 5, 5, 5, 5 });
    ASSERT_EQ(textsOf(other).size(), 24u);
    panel->clearViewData();
    EXPECT_FALSE(engine().capitalinfoitem);
    EXPECT_EQ(textsOf(panel).size(), 12u);
    EXPECT_EQ(separatorRows(), (std::vector<int> { 2, 4, 6 }));
    // The clear was called on the other panel, so this one is marked by hand before it is read
    // again.
    other->setNeedsDisplay();
    EXPECT_EQ(textsOf(other).size(), 12u);
}

TEST_F(CapitalFigures, HostTakesTheScreenBoundsUntilItsEmbedderSetsTheFrame)
{
    L2BaseInfoViewController host2;
    // Asking for the view comes first, so that a controller which builds its view on demand has
    // done so before its pointers are compared.
    ui::View* view = host2.view();
    ASSERT_NE(host2.l2baseinfoView, nullptr);
    EXPECT_EQ(view, host2.l2baseinfoView);
    EXPECT_EQ(host2.bView, host2.l2baseinfoView);
    EXPECT_EQ(view->frame(), ui::Screen::bounds());
    EXPECT_EQ(host2.l2baseinfoView->m_operation, &host2);
}
