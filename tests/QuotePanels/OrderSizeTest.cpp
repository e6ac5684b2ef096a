/*
 * Checks the order-size page: two summary boxes of labels and values, and below them a scrolling
 * list of big trades. sendScatter() delivers one 2931 answer that feeds both parts through the
 * engine's level2catter record. The page's texts are read with textsOf(), which records afresh,
 * while reportTexts() only searches the recording already held, so a test has to record after each
 * change before calling it.
 */
#include "Graphics/Context.h"
#include "Market/CustomClasses/ScrollView.h"
#include "Market/View/Level2ScatterReportView.h"
#include "Market/View/Level2ScatterView.h"
#include "PanelFixture.h"

#include <cmath>

using gfx::DrawOp;

namespace {

// time is hour and minute as one number, so 905 is 09:05. kind is sent with put8 and time with
// put16, while vol keeps 32 bits.
struct BigTrade {
    int kind, time;
    int32_t vol;
};

class OrderSize : public PanelTest {
protected:
    Level2ScatterView* page { nullptr };

    void SetUp() override
    {
        PanelTest::SetUp();
        // PanelTest's own clearing does not cover this record, so it is dropped here before the
        // page is made and again in TearDown.
        engine().level2catter.reset();
        page = makeChart<Level2ScatterView>({ 0, 36, 320, 300 });
    }
    void TearDown() override
    {
        engine().level2catter.reset();
        PanelTest::TearDown();
    }

    // Order-size distribution (2931): shares and counts, then the big trades in answer order.
    void sendScatter(std::array<int, 10> figures, const std::vector<BigTrade>& trades)
    {
        Bytes p;
        for (int v : figures)
            put16(p, v);
        put16(p, 0);
        put16(p, int(trades.size()));
        for (const BigTrade& t : trades) {
            put8(p, t.kind);
            put16(p, t.time);
            put32(p, t.vol);
        }
        deliver(2931, p);
    }
    std::vector<const DrawOp*> reportTexts() { return opsOf(recording, page->l2scatterview, DrawOp::Kind::Text); }
};

} // namespace

TEST_F(OrderSize, SummaryBoxesLabelsAndValues)
{
    // mid, big, extra-large buy shares; the same for sell; buy and sell counts; institutions.
    sendScatter({ 300, 1234, 50, 0, 700, 800, 9, 9, 5, 0 }, {});
    // Eight labels come first, then eight values, buy before sell. Rows run from extra-large to
    // mid, the reverse of the answer: 50, 1234, 300 read 0.50, 12.34, 3.00. Zeros read "--", and
    // the two counts of 9 appear nowhere.
    auto texts = textsOf(page);
    ASSERT_EQ(texts.size(), 16u);
    const struct {
        const char* text;
        double x;
        const char* colour;
    } shown[] = {
        { "特大买单", 18, "clrRise" }, { "大买单", 18, "clrRise" }, { "中买单", 18, "clrRise" }, { "机构吃货", 18, "clrRise" },
        { "特大卖单", 178, "clrFall" }, { "大卖单", 178, "clrFall" }, { "中卖单", 178, "clrFall" }, { "机构吐货", 178, "clrFall" },
        { "0.50", 85, "clrRise" }, { "12.34", 85, "clrRise" }, { "3.00", 85, "clrRise" }, { "5 笔", 85, "clrRise" },
        { "8.00", 245, "clrFall" }, { "7.00", 245, "clrFall" }, { "--", 245, "clrFall" }, { "--", 245, "clrFall" },
    };
    for (size_t i = 0; i < std::size(shown); ++i) {
        SCOPED_TRACE(shown[i].text);
        EXPECT_EQ(texts[i]->text, shown[i].text);
        EXPECT_EQ(texts[i]->rect.x(), shown[i].x);
        EXPECT_EQ(texts[i]->color, *colour(shown[i].colour));
        EXPECT_EQ(texts[i]->fontName, i < 8 ? "Helvetica-Bold" : "Helvetica");
        EXPECT_DOUBLE_EQ(texts[i]->rect.midY(), 36 + 5 + 25 * double(i % 4) + 12.5);
    }
    auto gradients = opsOf(recording, page, DrawOp::Kind::Gradient);
    ASSERT_EQ(gradients.size(), 2u);
    // The frame is relative to the page, whose height of 300 it fills to the bottom (110 + 190);
    // the text positions above are window points and include the page's offset of 36.
    EXPECT_EQ(page->scrollview->frame(), (gfx::Rect { 20, 110, 290, 190 }));
}

TEST_F(OrderSize, ReportRowsResizeTheScrollContent)
{
    std::vector<BigTrade> trades;
    for (int i = 0; i < 16; ++i)
        trades.push_back({ i % 5, 905 + i, 1000 * i });
    sendScatter({}, trades);
    host.step();
    recording = host.record();
    // 16 rows of 25, more than the 190 visible, so the content really has to scroll.
    EXPECT_EQ(page->l2scatterview->frame().height(), 400);
    EXPECT_EQ(page->scrollview->contentSize().height, 400);
    EXPECT_FALSE(page->scrollview->bounces());
    auto texts = reportTexts();
    ASSERT_FALSE(texts.empty());
    // Newest first: the answer's last record (kind 0 at 09:20) heads the list.
    EXPECT_EQ(texts[0]->text, "09:20");
    EXPECT_EQ(texts[1]->text, "大笔买入");
    EXPECT_EQ(texts[0]->color, *colour("clrRise"));
    EXPECT_EQ(texts[0]->fontName, "Helvetica-Bold");
    EXPECT_EQ(texts[2]->alignment, gfx::TextAlignment::Right);
    // The list is 280 wide (20 in from each side of the page): columns of 93.
    EXPECT_EQ(texts[2]->rect.x(), 20 + 2 * 93);
    // Kind 4 (09:19): time and volume in the fall colour, no kind text.
    EXPECT_EQ(texts[3]->text, "09:19");
    EXPECT_EQ(texts[3]->color, *colour("clrFall"));
    // A row normally has three texts, but kind 4 has no middle one, so the volume follows the time
    // directly at index 4.
    EXPECT_EQ(texts[4]->text, "14000");

    sendScatter({}, {});
    host.step();
    recording = host.record();
    EXPECT_EQ(page->l2scatterview->frame().height(), 0);
    EXPECT_TRUE(reportTexts().empty());
}

TEST_F(OrderSize, ClearingLeavesBoxesAndLabels)
{
    sendScatter({ 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }, { { 2, 930, 5 } });
    page->l2scatterview->clearViewData();
    EXPECT_FALSE(engine().level2catter);
    // The eight labels stay and the values go. This call also makes the recording that
    // reportTexts() searches next.
    EXPECT_EQ(textsOf(page).size(), 8u);
    EXPECT_TRUE(reportTexts().empty());
    ASSERT_TRUE(host.renderPNG("order_size.png", 2));
    auto shot = host.window().snapshot(2);
    // Compares channels within one pixel instead of matching an exact colour, since the boxes are
    // filled with gradients. Both points are 60 below the page's top, one in each box.
    const gfx::Color inLeft = shot->pixel(int(60 * 2), int((36 + 60) * 2));
    const gfx::Color inRight = shot->pixel(int(220 * 2), int((36 + 60) * 2));
    EXPECT_GT(inLeft.r, inLeft.g) << "the buy box is reddish";
    EXPECT_GT(inRight.g, inRight.r) << "the sell box is greenish";
}
