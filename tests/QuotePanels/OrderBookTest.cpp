/*
 * Checks what the order book panel draws, and when, by feeding answers to the shared engine and
 * reading back the recorded drawing operations, the log lines and, in the last test, rendered
 * pixels. The set-up makes the panel and sends static data; a test then sends a book, which alone
 * causes no redraw, and a minutes answer, which does. The book record lives in the engine, not in
 * the view, so clearing it through one view empties it for the others.
 */
#include "Graphics/Context.h"
#include "Market/DataProvider/BuySellData.h"
#include "Market/View/BuySellView.h"
#include "PanelFixture.h"

#include <algorithm>

using gfx::DrawOp;

namespace {

// The book at its width beside the chart, 250 high: ten rows of 25, the middle line at 161, the
// caption and number columns 14 wide each.
const gfx::Rect kOrderBook { 195, 36, 125, 250 };
// 36 + 250 / 2, and a row is 250 / 10. Neither is computed from kOrderBook, so a change to that
// rectangle has to be carried into both.
constexpr double kOrderBookMiddle = 161;
constexpr double kOrderBookRow = 25;

// Sell 5 … sell 1, buy 1 … buy 5 around a previous close of 10.00.
const std::vector<PanelTest::Level> kTenLevels {
    { 1050, 500 }, { 1040, 400 }, { 1030, 30000 }, { 1020, 200 }, { 1010, 100 },
    { 1000, 150 }, { 990, 0 },    { 980, 350 },    { 0, 450 },    { 960, 123456 },
};

class OrderBook : public PanelTest {
protected:
    BuySellView* book { nullptr };

    void SetUp() override
    {
        PanelTest::SetUp();
        book = makeChart<BuySellView>(kOrderBook);
        // A close of 1000 with two decimals is 10.00, the scale the prices here are written in.
        // The minutes answer redraws the book only while static data is held.
        sendStatic("SH600100", 1, 2, 1000);
    }

    // A minutes answer as the host's refresh sends one after the book.
    void sendMinutesAfterBook() { sendMinutes(1000, day(3)); }

    // The level texts: the prices and volumes right of the number column, in drawing order.
    std::vector<const DrawOp*> levelTexts()
    {
        // Captions start at offset 0 and numbers at 16, so the exact match on 28 drops both. The
        // pointers refer to the recording member, which the next textsOf() or levelTexts()
        // replaces; read them before calling either again.
        std::vector<const DrawOp*> out;
        for (const DrawOp* op : textsOf(book))
            if (op->rect.x() == kOrderBook.x() + 28)
                out.push_back(op);
        return out;
    }
};

} // namespace

TEST_F(OrderBook, SellLevelsUpwardsBuyLevelsDownwardsFromTheMiddle)
{
    // The levels cover the formatting cases: 1000 equals the close and takes clrPlane, as does the
    // absent price 0, shown as "--"; volume 0 is "--" too; 30000 becomes 3.00万 and 123456 rounds
    // to 12.35万.
    sendBook(1000, kTenLevels);
    sendMinutesAfterBook();
    auto texts = levelTexts();
    ASSERT_EQ(texts.size(), 20u);
    // Drawing order: sell 1 then buy 1, sell 2 then buy 2, …; price then volume of each.
    const struct {
        const char* price;
        const char* priceColour;
        const char* vol;
        double top;
    } rows[] = {
        { "10.10", "clrRise", "100", kOrderBookMiddle - kOrderBookRow },      { "10.00", "clrPlane", "150", kOrderBookMiddle },
        { "10.20", "clrRise", "200", kOrderBookMiddle - 2 * kOrderBookRow },  { "9.90", "clrFall", "--", kOrderBookMiddle + kOrderBookRow },
        { "10.30", "clrRise", "3.00万", kOrderBookMiddle - 3 * kOrderBookRow }, { "9.80", "clrFall", "350", kOrderBookMiddle + 2 * kOrderBookRow },
        { "10.40", "clrRise", "400", kOrderBookMiddle - 4 * kOrderBookRow },  { "--", "clrPlane", "450", kOrderBookMiddle + 3 * kOrderBookRow },
        { "10.50", "clrRise", "500", kOrderBookMiddle - 5 * kOrderBookRow },  { "9.60", "clrFall", "12.35万", kOrderBookMiddle + 4 * kOrderBookRow },
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        // Even i are sell levels and odd i buy levels: i = 3 reads texts[6] and texts[7], the
        // price 9.90 and volume "--" of buy 2.
        const DrawOp& price = *texts[2 * i];
        const DrawOp& vol = *texts[2 * i + 1];
        EXPECT_EQ(price.text, rows[i].price);
        EXPECT_EQ(price.color, *colour(rows[i].priceColour));
        EXPECT_EQ(price.alignment, gfx::TextAlignment::Left);
        EXPECT_EQ(vol.text, rows[i].vol);
        EXPECT_EQ(vol.color, *colour("clrVol"));
        EXPECT_EQ(vol.alignment, gfx::TextAlignment::Right);
        for (const DrawOp* op : { &price, &vol }) {
            EXPECT_DOUBLE_EQ(op->rect.midY(), rows[i].top + kOrderBookRow / 2);
            EXPECT_EQ(op->fontSize, 14);
        }
        EXPECT_EQ(price.rect.width(), kOrderBook.width() - 28);
        // The volume ends 2 points off the panel's edge.
        EXPECT_EQ(vol.rect.width(), kOrderBook.width() - 30);
    }
}

TEST_F(OrderBook, FrameCaptionsAndLevelNumbersWithoutABook)
{
    auto texts = textsOf(book);
    ASSERT_EQ(texts.size(), 14u);
    const struct {
        const char* text;
        double top;
    } captions[] = { { "卖", 36 + 0.15 * 250 }, { "盘", 36 + 0.3 * 250 }, { "买", 36 + 0.65 * 250 }, { "盘", 36 + 0.8 * 250 } };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(texts[i]->text, captions[i].text);
        EXPECT_EQ(texts[i]->color, *colour("clrWhiteText"));
        EXPECT_EQ(texts[i]->alignment, gfx::TextAlignment::Center);
        EXPECT_DOUBLE_EQ(texts[i]->rect.y(), captions[i].top) << "not centred vertically";
        EXPECT_EQ(texts[i]->rect.x(), kOrderBook.x());
        EXPECT_EQ(texts[i]->rect.width(), 14);
    }
    // Numbers 1 to 5 counting away from the middle on both sides.
    for (int n = 1; n <= 5; ++n) {
        // The numbers follow the four captions in sell, buy pairs: n = 3 reads texts[8] and
        // texts[9].
        const DrawOp& sell = *texts[size_t(4 + 2 * (n - 1))];
        const DrawOp& buy = *texts[size_t(5 + 2 * (n - 1))];
        for (const DrawOp* op : { &sell, &buy }) {
            EXPECT_EQ(op->text, std::to_string(n));
            EXPECT_EQ(op->color, *colour("CLRINFOTEXT"));
            // 2 points right of the column line.
            EXPECT_EQ(op->rect.x(), kOrderBook.x() + 16);
        }
        EXPECT_DOUBLE_EQ(sell.rect.midY(), kOrderBookMiddle - kOrderBookRow * (n - 0.5));
        EXPECT_DOUBLE_EQ(buy.rect.midY(), kOrderBookMiddle + kOrderBookRow * (n - 0.5));
    }
    // Searches the recording that textsOf() made at the start of the test, so that call has to
    // come first.
    EXPECT_EQ(linesAcrossAt(book, kOrderBookMiddle).size(), 1u) << "middle line";
    bool columnLine = false;
    for (const DrawOp* op : opsOf(recording, book, DrawOp::Kind::StrokePath))
        columnLine |= op->points.size() == 2 && op->points[0].x == kOrderBook.x() + 14 && op->points[1].x == kOrderBook.x() + 14 &&
                      op->points[0].y == kOrderBook.y() && op->points[1].y == kOrderBook.maxY();
    EXPECT_TRUE(columnLine);
}

TEST_F(OrderBook, OddCountLeavesTheLastItemUndrawn)
{
    // Five items give two per side, with the middle between index 1 and 2: sell 1 is 1010, buy 1
    // is 1000, sell 2 is 1020 and buy 2 is 990. The fifth, 980, gets no text.
    sendBook(1000, { { 1020, 1 }, { 1010, 2 }, { 1000, 3 }, { 990, 4 }, { 980, 5 } });
    sendMinutesAfterBook();
    std::vector<std::string> shown;
    for (const DrawOp* op : levelTexts())
        shown.push_back(op->text);
    EXPECT_EQ(shown, (std::vector<std::string> { "10.10", "2", "10.00", "3", "10.20", "1", "9.90", "4" }));
}

// A record whose count claims more levels than it holds is drawn from what it holds.
TEST_F(OrderBook, CountBeyondTheHeldLevelsReadsOnlyThoseHeld)
{
    // Placed in the engine directly, with a count of 10 over four items. The middle has to come
    // from the four held: sell 1 is index 1 (1010) and buy 1 index 2 (1000). Half of the claimed
    // count would start at index 4, past the end.
    auto held = std::make_unique<BuySellData>();
    held->lastclose = 1000;
    held->count = 10;
    held->buysellitem.resize(4);
    for (int i = 0; i < 4; ++i)
        held->buysellitem[size_t(i)].price = 1020 - 10 * i;
    engine().buyselldata = std::move(held);
    sendMinutesAfterBook();
    auto texts = levelTexts();
    ASSERT_EQ(texts.size(), 8u);
    EXPECT_EQ(texts[0]->text, "10.10");
    EXPECT_EQ(texts[2]->text, "10.00");
}

TEST_F(OrderBook, RedrawsOnTheMinutesAnswerNotOnTheBookAnswer)
{
    const struct {
        bool staticHeld, bookHeld;
        int answer;
        bool redraws;
    } cases[] = {
        { true, true, 2201, true }, { false, true, 2201, false }, { true, false, 2201, false },
        { true, true, 2204, false }, { true, true, 2203, false },
    };
    // The cases share one engine, so each restores or drops the records it depends on; the third,
    // for example, sends the static data again that the second removed.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.staticHeld << c.bookHeld << " " << c.answer);
        if (c.staticHeld)
            sendStatic("SH600100", 1, 2, 1000);
        else
            engine().securitystaticlist.reset();
        // In the 2204 case nothing is sent here: the book arrives only as the answer under test.
        if (c.bookHeld && c.answer != 2204)
            sendBook(1000, kTenLevels);
        else if (!c.bookHeld)
            engine().buyselldata.reset();
        // Draws whatever the preparation marked, so that the flag and the log lines checked below
        // come from the answer alone. No step may follow the answer before needsDisplay() is read,
        // as it would clear the flag.
        host.step();
        logLines().clear();
        ASSERT_FALSE(book->needsDisplay());
        if (c.answer == 2201)
            sendMinutesAfterBook();
        else if (c.answer == 2204)
            sendBook(1000, kTenLevels);
        else
            sendQuote({ 1010, 10, 10, 1010, 1000, 1000, 1000, 0, 0, 0, 0, 0 });
        EXPECT_EQ(book->needsDisplay(), c.redraws);
        EXPECT_EQ(std::count(logLines().begin(), logLines().end(), "1drawbuysell"), c.redraws ? 1 : 0);
    }
}

TEST_F(OrderBook, ABookWithoutMinutesLeavesTheDrawnLevels)
{
    sendBook(1000, kTenLevels);
    sendMinutesAfterBook();
    ASSERT_EQ(levelTexts()[0]->text, "10.10");
    logLines().clear();
    sendBook(1000, { { 0, 0 }, { 1110, 9 } });
    // Runs any pending drawing; zero "2updraw" lines afterwards show that the new book left the
    // panel as it was.
    host.step();
    EXPECT_EQ(std::count(logLines().begin(), logLines().end(), "2updraw"), 0);
    sendMinutesAfterBook();
    host.step();
    EXPECT_EQ(std::count(logLines().begin(), logLines().end(), "2updraw"), 1);
}

TEST_F(OrderBook, ClearingOneBookEmptiesItForEveryReader)
{
    BuySellView* other = makeChart<BuySellView>({ 0, 36, 125, 250 });
    sendBook(1000, kTenLevels);
    sendMinutesAfterBook();
    logLines().clear();
    book->clearViewData();
    EXPECT_EQ(logLines(), (std::vector<std::string> { "1clear drawbuysell" }));
    EXPECT_FALSE(engine().buyselldata);
    // Marked by hand, so the test does not depend on clearing one view also marking the other. The
    // redraw then finds no book in the engine and leaves the 14 fixed texts.
    other->setNeedsDisplay();
    EXPECT_EQ(textsOf(other).size(), 14u) << "frame, captions and numbers only";
    EXPECT_EQ(levelTexts().size(), 0u);
}

TEST_F(OrderBook, RenderShowsTheMiddleLineAndTheCaptionColumn)
{
    sendBook(1000, kTenLevels);
    sendMinutesAfterBook();
    ASSERT_TRUE(host.renderPNG("order_book.png", 2));
    auto shot = host.window().snapshot(2);
    const gfx::Color border = *colour("clrBorder");
    // Takes window points and doubles them for the snapshot's scale of 2. The quarter-point
    // offsets below land inside the line's first pixel: y 161.25 becomes pixel row 322.
    auto isBorder = [&](double x, double y) {
        const gfx::Color c = shot->pixel(int(x * 2), int(y * 2));
        return std::fabs(c.r - border.r) < 0.02 && std::fabs(c.b - border.b) < 0.02;
    };
    EXPECT_TRUE(isBorder(kOrderBook.x() + 60, kOrderBookMiddle + 0.25)) << "middle line";
    EXPECT_TRUE(isBorder(kOrderBook.x() + 14.25, kOrderBookMiddle - 2.5 * kOrderBookRow)) << "caption column line";
    EXPECT_FALSE(isBorder(kOrderBook.x() + 60, kOrderBookMiddle - kOrderBookRow + 0.25)) << "no line between levels";
}
