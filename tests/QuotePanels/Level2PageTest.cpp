/*
 * Checks the Level-2 page: the ten-level book of L2BuySellView, the order queues of
 * DelegateQueueView, and the controller that lays both over two pictures. The book joins the five
 * inner levels of one answer with the outer levels of 2915, so the five-level answer goes first,
 * as it clears the outer ones. The queues come from 2917 and take lot size and best-level volumes
 * from records already held. Most tests read recorded texts, while the page tests also sample
 * rendered pixels to judge the pictures and the contrast of the figures over them.
 */
#include "Graphics/Context.h"
#include "Market/View/DelegateQueueView.h"
#include "Market/View/L2BuySellView.h"
#include "Market/ViewController/L2BuySellViewController.h"
#include "PanelFixture.h"
#include "UI/ImageView.h"

#include <algorithm>
#include <cmath>

using gfx::DrawOp;

namespace {

// Side 0 is a buy queue and 1 a sell queue; a queue with another side is not shown. The order
// count is sent on its own and need not equal the number of volumes.
struct QueueAnswer {
    int side;
    int32_t price, orders;
    std::vector<int32_t> volumes;
};

// Ten-level book beside the queues, 300 high: rows of 15, the middle at 186.
const gfx::Rect kLevel2Book { 200, 36, 120, 300 };
const gfx::Rect kQueues { 0, 36, 200, 300 };
constexpr double kLevel2Middle = 186;
constexpr double kLevel2Row = 15;

class Level2Page : public PanelTest {
protected:
    // The unit is the number of shares in a lot, by which queue volumes are divided for display.
    void holdStock(int unit = 100)
    {
        sendStatic("SH600100", 1, 2, 1000, 0, 0, 0, 0, unit);
        sendQuote({ 1000, 10, 10, 1000, 1000, 1000, 1000, 0, 0, 0, 0, 0 });
    }
    // The five-level book, sell 5 … sell 1 at 10.05 … 10.01, buy 1 … buy 5 at 10.00 … 9.96.
    void sendFiveLevels()
    {
        std::vector<Level> levels;
        // Prices fall from sell 5 to buy 5 while volumes climb from 100, so sell 1 is item 4 with
        // 10.01 and 104, and buy 1 is item 5 with 10.00 and 105.
        for (int i = 0; i < 10; ++i)
            levels.push_back({ 1005 - i, 100 + i });
        sendBook(1000, levels);
    }
    // The Level-2 book (2915): sell 10 … sell 6 at 10.10 … 10.06, buy 6 … buy 10 at 9.95 … 9.91.
    void sendOuterLevels()
    {
        Bytes p;
        for (int i = 0; i < 4; ++i)
            put32(p, 0);
        // Ten items cover both sides: five outer sell levels from the highest price down, then
        // five outer buy levels.
        put16(p, 10);
        for (int i = 0; i < 5; ++i) {
            put32(p, 1010 - i);
            put32(p, 900 + i);
        }
        for (int i = 0; i < 5; ++i) {
            put32(p, 995 - i);
            put32(p, 950 + i);
        }
        deliver(2915, p);
    }
    // Order queues (2917): one or two queues, each with its side.
    void sendQueues(const std::vector<QueueAnswer>& queues)
    {
        Bytes p;
        put32(p, 77);
        put8(p, int(queues.size()));
        for (size_t q = 0; q < queues.size(); ++q) {
            // The side travels with its queue, so the position in the answer carries no meaning.
            put8(p, queues[q].side);
            put32(p, queues[q].price);
            put32(p, queues[q].orders);
            put16(p, int(queues[q].volumes.size()));
            for (int32_t v : queues[q].volumes)
                put32(p, v);
        }
        deliver(2917, p);
    }
    // Texts of the queue view in its upper (sell) or lower (buy) half.
    std::vector<const DrawOp*> queueTexts(DelegateQueueView* view, bool upper)
    {
        std::vector<const DrawOp*> out;
        for (const DrawOp* op : textsOf(view))
            if ((op->rect.midY() < kLevel2Middle) == upper)
                out.push_back(op);
        return out;
    }
    static bool has(const std::vector<const DrawOp*>& ops, const std::string& text)
    {
        return std::any_of(ops.begin(), ops.end(), [&](const DrawOp* op) { return op->text == text; });
    }
};

} // namespace

TEST_F(Level2Page, TenLevelsAwayFromTheMiddleLine)
{
    auto* book = makeChart<L2BuySellView>(kLevel2Book);
    holdStock();
    sendFiveLevels();
    sendOuterLevels();
    auto texts = textsOf(book);
    // Captions, twenty numbers, twenty levels of two texts.
    ASSERT_EQ(texts.size(), 4u + 20u + 40u);
    for (int k = 0; k < 10; ++k) {
        // The numbers follow the four captions in pairs, upper then lower. The upper half counts
        // down from 10 and the lower half up from 1, so that the two 1s meet at the middle.
        const DrawOp& upper = *texts[size_t(4 + 2 * k)];
        const DrawOp& lower = *texts[size_t(5 + 2 * k)];
        EXPECT_EQ(upper.text, std::to_string(10 - k));
        EXPECT_DOUBLE_EQ(upper.rect.midY(), kLevel2Book.y() + kLevel2Row * (k + 0.5));
        EXPECT_EQ(lower.text, std::to_string(k + 1));
        EXPECT_DOUBLE_EQ(lower.rect.midY(), kLevel2Middle + kLevel2Row * (k + 0.5));
        EXPECT_EQ(upper.rect.width(), 16) << "the number column is 5 wider, its numbers 2 points off its line";
    }
    // Sell 1 just above the middle (item 9), buy 1 just below (item 10), then outwards.
    const DrawOp& sell1 = *texts[24];
    const DrawOp& buy1 = *texts[26];
    EXPECT_EQ(sell1.text, "10.01");
    EXPECT_DOUBLE_EQ(sell1.rect.midY(), kLevel2Middle - kLevel2Row / 2);
    EXPECT_EQ(sell1.rect.x(), kLevel2Book.x() + 31);
    EXPECT_EQ(buy1.text, "10.00");
    EXPECT_EQ(buy1.color, *colour("clrPlane")) << "against the quote's previous close";
    EXPECT_DOUBLE_EQ(buy1.rect.midY(), kLevel2Middle + kLevel2Row / 2);
    EXPECT_EQ(texts[24 + 4 * 9]->text, "10.10") << "sell 10 at the top";
    EXPECT_EQ(texts[26 + 4 * 9]->text, "9.91") << "buy 10 at the bottom";
    EXPECT_EQ(texts[24 + 4 * 9]->fontSize, 13);

    // A new five-level book clears the outer levels until the next Level-2 answer.
    sendFiveLevels();
    // The five-level answer asks for no redraw from this view, so the test marks it itself.
    book->setNeedsDisplay();
    texts = textsOf(book);
    EXPECT_EQ(texts[24 + 4 * 9]->text, "--");
    EXPECT_EQ(texts[24]->text, "10.01");
}

TEST_F(Level2Page, RedrawsOnTheLevel2AndMinutesAnswersNotOnTheFiveLevelAnswer)
{
    auto* book = makeChart<L2BuySellView>(kLevel2Book);
    const struct {
        const char* name;
        bool quoteHeld;
        int answer;
        bool redraws;
    } cases[] = {
        { "Level-2 book", true, 2915, true },
        { "minutes", true, 2201, true },
        { "five-level book", true, 2204, false },
        { "Level-2 book without the quote", false, 2915, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Also brings back the quote that an earlier case may have dropped.
        holdStock();
        sendFiveLevels();
        if (!c.quoteHeld)
            engine().stk_dynamic.reset();
        // Settles the redraws caused by the preparation before the answer under test is sent.
        host.step();
        if (c.answer == 2915)
            sendOuterLevels();
        else if (c.answer == 2201)
            sendMinutes(1000, day(2));
        else
            sendFiveLevels();
        EXPECT_EQ(book->needsDisplay(), c.redraws);
    }
    // Inner and outer levels live in two separate records, and clearing has to drop both.
    book->clearViewData();
    EXPECT_FALSE(engine().buyselldata);
    EXPECT_FALSE(engine().l2exbuysellinfo);
}

TEST_F(Level2Page, QueuesGoToTheHalfOfTheirSide)
{
    auto* queues = makeChart<DelegateQueueView>(kQueues);
    holdStock();
    const struct {
        const char* name;
        std::vector<QueueAnswer> answer;
        // A null price means that this half must stay empty.
        const char *upperPrice, *lowerPrice;
    } cases[] = {
        { "buy queue first", { { 0, 1000, 3, { 100 } }, { 1, 1001, 2, { 200 } } }, "10.01", "10.00" },
        { "sell queue first", { { 1, 1001, 2, { 200 } }, { 0, 1000, 3, { 100 } } }, "10.01", "10.00" },
        { "one buy queue", { { 0, 1000, 3, { 100 } } }, nullptr, "10.00" },
        { "one sell queue", { { 1, 1001, 3, { 100 } } }, "10.01", nullptr },
        { "unknown side", { { 5, 1000, 3, { 100 } }, { 1, 1001, 2, { 200 } } }, "10.01", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sendQueues(c.answer);
        for (bool upper : { true, false }) {
            const char* price = upper ? c.upperPrice : c.lowerPrice;
            auto texts = queueTexts(queues, upper);
            if (!price) {
                EXPECT_TRUE(texts.empty()) << upper;
                continue;
            }
            ASSERT_GE(texts.size(), 2u);
            EXPECT_EQ(texts[0]->text, "①");
            EXPECT_EQ(texts[0]->fontName, "Helvetica-Bold");
            EXPECT_EQ(texts[1]->text, price);
            // The header is the row next to the middle line.
            EXPECT_DOUBLE_EQ(texts[0]->rect.midY(), upper ? kLevel2Middle - kLevel2Row / 2 : kLevel2Middle + kLevel2Row / 2);
        }
    }
}

TEST_F(Level2Page, OrderVolumesInLotsFourARowAwayFromTheMiddle)
{
    auto* queues = makeChart<DelegateQueueView>(kQueues);
    holdStock();
    // The header's volume is taken from this book, as buy 1 with 105, and not from the sum of the
    // queue. Without the book there would be no 105 and no average.
    sendFiveLevels();
    // At 100 shares a lot, volumes of a lot or more are cut to whole lots (150 gives 1, 12345
    // gives 123), smaller ones keep two decimals (50 gives 0.50), and zero gives --.
    sendQueues({ { 0, 1000, 10, { 50, 150, 0, 12345, 99 } } });
    auto texts = queueTexts(queues, false);
    std::vector<std::string> cells;
    for (const DrawOp* op : texts)
        if (op->rect.width() == 50) {
            cells.push_back(op->text);
            EXPECT_EQ(op->color, *colour("clrRise")) << "a buy queue";
            EXPECT_EQ(op->alignment, gfx::TextAlignment::Right);
        }
    EXPECT_EQ(cells, (std::vector<std::string> { "0.50", "1", "--", "123", "0.99" }));
    // Texts 0 to 3 come before the cells, so text 4 is the first order and text 8 the fifth.
    EXPECT_DOUBLE_EQ(texts[4]->rect.midY(), kLevel2Middle + 1.5 * kLevel2Row) << "first row under the header";
    EXPECT_EQ(texts[4]->rect.x(), 0);
    EXPECT_DOUBLE_EQ(texts[8]->rect.midY(), kLevel2Middle + 2.5 * kLevel2Row) << "fifth order starts the next row";
    EXPECT_EQ(texts[8]->rect.x(), 0);
    // Buy 1 holds 105 lots over 10 orders.
    EXPECT_TRUE(has(texts, "10.5手/笔"));
    EXPECT_TRUE(has(texts, "10笔"));
    EXPECT_TRUE(has(texts, "105"));
}

TEST_F(Level2Page, AtMostThirtyThreeVolumesThenDots)
{
    auto* queues = makeChart<DelegateQueueView>(kQueues);
    holdStock();
    // 33 is the edge: the dots already appear with exactly 33 volumes, not just when some are left
    // out.
    for (int count : { 32, 33, 40 }) {
        SCOPED_TRACE(count);
        sendQueues({ { 1, 1001, count, std::vector<int32_t>(size_t(count), 300) } });
        auto texts = queueTexts(queues, true);
        const auto lots = std::count_if(texts.begin(), texts.end(), [](const DrawOp* op) { return op->text == "3"; });
        EXPECT_EQ(lots, std::min(count, 33));
        const auto dots = std::find_if(texts.begin(), texts.end(), [](const DrawOp* op) { return op->text == "..."; });
        ASSERT_EQ(dots != texts.end(), count >= 33);
        if (dots != texts.end()) {
            // Counting from 0, the dots are cell 33: 33 / 4 is row 8 and the remainder 1 is the
            // second column, at x = 50. Half a row, eight full rows and the header row make the
            // 9.5 rows from the middle.
            EXPECT_EQ((*dots)->color, *colour("clrFall")) << "a sell queue";
            // The 34th cell: second of the ninth row above the header.
            EXPECT_EQ((*dots)->rect.x(), 50);
            EXPECT_DOUBLE_EQ((*dots)->rect.midY(), kLevel2Middle - kLevel2Row * 9.5);
        }
    }
}

TEST_F(Level2Page, ShortLadderZeroOrdersAndZeroLotDoNotFail)
{
    auto* queues = makeChart<DelegateQueueView>(kQueues);
    // Lot size 0 here and order count 0 below would both be divisors; the figures that need them
    // must read -- instead.
    holdStock(0);
    sendBook(1000, { { 1001, 5 }, { 1000, 6 } });  // two levels: no ten-level ladder
    sendQueues({ { 0, 1000, 0, { 50, 500 } }, { 1, 1001, 0, {} } });
    auto lower = queueTexts(queues, false);
    EXPECT_TRUE(has(lower, "--手/笔"));
    EXPECT_TRUE(has(lower, "--笔"));
    // Counts exact matches, so the two texts with a unit after the dashes are not included.
    EXPECT_EQ(std::count_if(lower.begin(), lower.end(), [](const DrawOp* op) { return op->text == "--"; }), 2)
        << "no lot size: the volumes show --";
    queues->clearViewData();
    EXPECT_EQ(engine().wttype1_sell, 0);
    EXPECT_TRUE(textsOf(queues).empty());
}

TEST_F(Level2Page, PicturesShowThroughTheTransparentQueueView)
{
    L2BuySellViewController page;
    host.window().setRootViewController(&page);
    host.step();
    EXPECT_EQ(page.bView, page.buysellView);
    EXPECT_EQ(page.bView2, page.queueView);
    // The two views split the 320 points into 200 for the queues and 120 for the book, over the
    // same height of 272. The pictures are 112 wide and centred in the queue part: (200 - 112) / 2
    // = 44.
    EXPECT_EQ(page.buysellView->frame(), (gfx::Rect { 200, 1, 120, 272 }));
    EXPECT_EQ(page.queueView->frame(), (gfx::Rect { 0, 1, 200, 272 }));
    EXPECT_EQ(page.sellOneView->frame(), (gfx::Rect { 44, 37.5, 112, 56 }));
    EXPECT_EQ(page.buyOneView->frame(), (gfx::Rect { 44, 168.5, 112, 56 }));
    // Later subviews are drawn over earlier ones, so the queue view has to come last for its
    // figures to cover the pictures.
    EXPECT_EQ(page.view()->subviews().back(), page.queueView) << "the queues on top";

    holdStock();
    sendFiveLevels();
    sendOuterLevels();
    // Short queues on purpose: they fill just the rows next to the middle and leave the sampled
    // spots of the pictures free.
    sendQueues({ { 1, 1001, 3, { 100, 200, 300 } }, { 0, 1000, 2, { 500, 600 } } });
    ASSERT_TRUE(host.renderPNG("level2_page.png", 2));
    auto shot = host.window().snapshot(2);
    // Snapshot pixels are addressed in window coordinates, so the page's own offset has to be
    // added to points given within the page.
    const gfx::Rect onScreen = page.view()->convertRectTo(page.view()->bounds(), nullptr);
    auto lit = [&](double x, double y) {
        const gfx::Color c = shot->pixel(int((onScreen.x() + x) * 2), int((onScreen.y() + y) * 2));
        // The plates are dim marks: lit, not black.
        return c.r + c.g + c.b > 0.05;
    };
    // The middle of each picture lies where the queues draw nothing.
    EXPECT_TRUE(lit(60, 37.5 + 28)) << "sell-one picture";
    EXPECT_TRUE(lit(60, 168.5 + 28)) << "buy-one picture";
    const gfx::Color border = *colour("clrBorder");
    // The book starts at y = 1 and is 272 high, so its middle line lies 136 below that; x = 285 is
    // inside the book's 200 to 320.
    const gfx::Color mid = shot->pixel(int((onScreen.x() + 285) * 2), int((onScreen.y() + 1 + 136) * 2));
    EXPECT_NEAR(mid.r, border.r, 0.02) << "the book's middle line";
}

// Relative luminance of a colour as shown (sRGB), and the contrast of two.
double luminance(const gfx::Color& c)
{
    // Stored channel values are not proportional to light, so the sRGB curve is undone before
    // weighting. The weights add up to 1, which puts black at 0 and white at 1.
    auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}
double contrast(double a, double b)
{
    // Ordering the two first makes the result independent of which is text and which is ground. It
    // runs from 1 for equal luminance to 1.05 / 0.05 = 21 for black and white.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The best bid and ask plates lie under the queues, where the figures of a long queue go: every
// figure keeps the contrast of readable text against whatever of the plates lies under it (the
// widest figures in every cell too), and the plates show.
TEST_F(Level2Page, EveryFigureStaysReadableOverThePlates)
{
    struct Case {
        const char* name;
        std::vector<int32_t> volumes;
        int32_t orders;
    };
    std::vector<int32_t> typical;
    for (int i = 0; i < 30; ++i)
        typical.push_back(100 * (i % 3 == 0 ? 90 : i % 3 == 1 ? 44 : 123 + i));
    const Case cases[] = {
        { "lots of two and three digits", typical, 30 },
        // Eight-digit lots in every cell, past the 33 shown, and the widest order counts.
        { "the widest figures", std::vector<int32_t>(40, 2147483600), 99999999 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        L2BuySellViewController page;
        host.window().setRootViewController(&page);
        host.step();
        holdStock();
        sendFiveLevels();
        sendOuterLevels();
        // Both sides get the long queue, so that figures run over both pictures.
        sendQueues({ { 1, 1001, c.orders, c.volumes }, { 0, 1000, c.orders, c.volumes } });
        ASSERT_TRUE(host.renderPNG(std::string("level2_page_") + (c.orders > 100 ? "widest" : "typical") + ".png", 2));

        // Recorded while the queue view is still visible. The figures point into this recording,
        // so it has to live as long as they are used.
        const gfx::Recording recording = host.record();
        const auto figures = opsOf(recording, page.queueView, DrawOp::Kind::Text);
        ASSERT_GE(figures.size(), size_t(2 * 30));
        // What lies under the figures: the page without its queues.
        page.queueView->setHidden(true);
        // The step lets the hiding take effect before the snapshot is taken.
        host.step();
        auto under = host.window().snapshot(2);

        int overPlates = 0;
        for (const DrawOp* figure : figures) {
            // The plates are converted to window coordinates below so that they can be compared
            // with the inked extent.
            const gfx::Rect ink = figure->inked;
            bool overPlate = false;
            for (const ui::ImageView* plate : { page.sellOneView, page.buyOneView })
                overPlate = overPlate || plate->convertRectTo(plate->bounds(), nullptr).intersects(ink);
            overPlates += overPlate;
            // The highest possible contrast, so the first pixel looked at can only lower it.
            double worst = 21;
            // Rounding outwards takes in pixels that the ink covers just partly; the factor 2 is
            // the snapshot's scale.
            for (int y = int(std::floor(ink.y() * 2)); y < int(std::ceil(ink.maxY() * 2)); ++y)
                for (int x = int(std::floor(ink.x() * 2)); x < int(std::ceil(ink.maxX() * 2)); ++x) {
                    const gfx::Color back = under->pixel(x, y);
                    const double a = figure->color.a;
                    // A translucent figure is mixed with the ground under it, and the contrast is
                    // taken from this visible colour rather than from the nominal one.
                    const gfx::Color shown { figure->color.r * a + back.r * (1 - a), figure->color.g * a + back.g * (1 - a),
                                             figure->color.b * a + back.b * (1 - a), 1 };
                    worst = std::min(worst, contrast(luminance(shown), luminance(back)));
                }
            // 4.5 is the usual accessibility minimum for text of normal size.
            EXPECT_GE(worst, 4.5) << figure->text << " at " << ink.x() << "," << ink.y();
        }
        // Without this the contrast check could pass simply because no figure touched a plate.
        EXPECT_GT(overPlates, 8) << "figures lie over the plates";
        for (const ui::ImageView* plate : { page.sellOneView, page.buyOneView }) {
            const gfx::Rect r = plate->convertRectTo(plate->bounds(), nullptr);
            // Taken from the picture without the queues, so a figure cannot be mistaken for the
            // plate.
            const gfx::Color middle = under->pixel(int(r.midX() * 2), int((r.y() + 8) * 2));
            EXPECT_GT(middle.r + middle.g + middle.b, 0.05) << "the plate shows";
        }
        // The page is local to the loop body, so the window has to let go of it before it is
        // destroyed.
        host.window().setRootViewController(nullptr);
    }
}
