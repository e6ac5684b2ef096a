/*
 * Feeds index answers through the engine's response handling to an index ticker in a headless
 * window and compares the texts it draws with fixed strings. The fixture clears the stub network
 * and the engine's list, quote and static record first, because the engine is a single instance
 * whose state outlives a test. An index answer goes in as wire bytes, while a live quote is put
 * straight into the engine and announced to the observers. Stepping the host moves time on, which
 * brings the ticker's five-second timer due.
 */
#include "Core/RunLoop.h"
#include "Graphics/Context.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/Stkdynamic.h"
#include "Market/View/IndexBarView.h"
#include "UI/Window.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/StubNet.h"
#include "tests/Widgets/WidgetFixture.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Entry {
    std::string name;
    // Number of decimals in price and close: 325012 with 2 stands for 3250.12. The amount is not
    // scaled by it.
    int bit { 2 };
    int price { 0 }, close { 0 }, amount { 0 };
};

// One entry above its previous close, one below and one unchanged. The names matter too, since a
// live quote finds its entry by name.
const std::vector<Entry> kThree { { "沪指", 2, 325012, 320000, 98765 },
                                  { "深成指", 2, 1100000, 1120000, 123456 },
                                  { "恒生指数", 2, 2000000, 2000000, 500 } };

} // namespace

// A ticker in the headless window over the real engine, fed index answers as the server sends them.
class IndexTickerTest : public WidgetTest {
protected:
    static inline const gfx::Rect kFrame { 75, 349, 196, IndexBarView::kHeight };

    IndexTickerTest()
    {
        StubNet::reset();
        engine().setNetSocketCalls(StubNet::calls());
        engine().indexlist.clear();
        engine().stk_dynamic.reset();
        engine().securitystaticlist.reset();
    }

    static DataEngine& engine() { return DataEngine::Instance(); }

    IndexBarView* makeTicker(gfx::Rect frame = kFrame)
    {
        // The view is handed over to the window here, so tests hold a plain pointer that must not
        // be used once the ticker is removed from its superview.
        return show(std::make_unique<IndexBarView>(frame, nullptr));
    }

    void feedIndex(const std::vector<Entry>& entries)
    {
        // The write order is the record layout: a 16-bit count, then for each entry the name, one
        // byte of decimals and three 32-bit numbers. Swapping two puts would still parse, but with
        // the figures in the wrong fields.
        Bytes p;
        put16(p, int(entries.size()));
        for (const Entry& e : entries) {
            putString(p, e.name);
            put8(p, e.bit);
            put32(p, e.price);
            put32(p, e.close);
            put32(p, e.amount);
        }
        // The tag is read from the engine at each call and cut to its low six bits, so repeated
        // feeds follow the engine's current value instead of a fixed one.
        const Bytes packet = answer(uint8_t(engine().__ctag & 0x3F), 2207, p);
        engine().procResponse(packet.data(), int(packet.size()), nullptr);
        host.step();
    }

    // The live quote of the open security, broadcast as the engine does after its answer.
    void feedDynamic(const std::string& code, int median, int newprice, int lastclose, int amount)
    {
        // Both records are in place before the observers are called, because the code picks the
        // entry, the median scales the prices and the quote brings the figures. Tests look at the
        // list right after this call, without stepping the host.
        auto security = std::make_unique<SecurityStatic>();
        security->code = code;
        security->median = median;
        engine().securitystaticlist = std::move(security);
        auto quote = std::make_unique<Stkdynamic>();
        quote->newprice = newprice;
        quote->lastclose = lastclose;
        quote->amount = amount;
        engine().stk_dynamic = std::move(quote);
        engine().observer.fireDynamic();
    }

    // The texts the ticker drew in its last pass.
    std::vector<std::string> shown(IndexBarView* ticker)
    {
        std::vector<std::string> texts;
        // The ops are pointers into the recording, so it is kept in a local until their strings
        // have been copied out.
        const gfx::Recording recording = host.record();
        for (const gfx::DrawOp* op : opsOf(recording, ticker, gfx::DrawOp::Kind::Text))
            texts.push_back(op->text);
        return texts;
    }
};

TEST_F(IndexTickerTest, EmptyUntilTheFirstIndexAnswerWhichShowsAtOnce)
{
    IndexBarView* ticker = makeTicker();
    // Twelve seconds cover two timer steps; with an empty list the position has nowhere to go and
    // stays 0.
    host.step(12);
    EXPECT_EQ(ticker->selectedIndex(), 0);
    EXPECT_TRUE(shown(ticker).empty());
    EXPECT_TRUE(StubNet::sent.empty()) << "the ticker asks for nothing";

    feedIndex(kThree);
    // 325012 is 3250.12 and is shown with one decimal; the change is 325012 − 320000 = 5012, shown
    // as 50.12; 98765 万 is 9.8765 亿, rounded to 9.88.
    EXPECT_EQ(shown(ticker), (std::vector<std::string> { "沪指", "3250.1", "50.12", "9.88亿" }));
}

TEST_F(IndexTickerTest, StepsEveryFiveSecondsAndWraps)
{
    IndexBarView* ticker = makeTicker();
    feedIndex(kThree);
    // Each pair is a wait in seconds and the position expected after it. 4.9 and 0.1 together
    // reach the first step, and from position 2, the last of three entries, the next step goes
    // back to 0.
    const std::vector<std::pair<double, int>> steps { { 4.9, 0 }, { 0.1, 1 }, { 5, 2 }, { 5, 0 }, { 5, 1 } };
    for (auto [seconds, expected] : steps) {
        host.step(seconds);
        EXPECT_EQ(ticker->selectedIndex(), expected);
    }
    EXPECT_EQ(shown(ticker).front(), "深成指") << "the whole name";
}

// The name box is 2 · 13 + 3 points wide: a longer name is drawn whole in a smaller size there,
// never cut to a stub ("上证" for 上证50 reads as the composite index) nor over the value.
TEST_F(IndexTickerTest, ALongNameIsDrawnWholeAndSmallerInItsBox)
{
    IndexBarView* ticker = makeTicker();
    const struct {
        const char* name;
        bool smaller;
    } cases[] = { { "沪指", false }, { "深成指", true }, { "上证50", true }, { "沪深300", true }, { "创业板指", true },
                  { "中证500", true }, { "A", false }, { "HSI", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        feedIndex({ { c.name, 2, 325012, 320000, 98765 } });
        const gfx::Recording recording = host.record();
        const auto texts = opsOf(recording, ticker, gfx::DrawOp::Kind::Text);
        // The order is name, value, change, turnover; the checks below use texts[0] as the name
        // and texts[1] as the value.
        ASSERT_EQ(texts.size(), 4u);
        EXPECT_EQ(texts[0]->text, c.name);
        EXPECT_FALSE(texts[0]->shortened);
        // 13 is the regular size. Two full-width characters take 26 of the box's 29 points and
        // keep it, while three would need 39 and so are drawn smaller.
        EXPECT_EQ(texts[0]->fontSize < 13, c.smaller) << texts[0]->fontSize;
        // Half the regular size is the smallest a name may become.
        EXPECT_GE(texts[0]->fontSize, 6.5);
        EXPECT_GE(texts[0]->inked.x(), kFrame.x());
        EXPECT_LE(texts[0]->inked.maxX() + 2, texts[1]->inked.x()) << "ends before the value";
    }
}

TEST_F(IndexTickerTest, OneEntryKeepsShowing)
{
    IndexBarView* ticker = makeTicker();
    feedIndex({ kThree[0] });
    for (int i = 0; i < 3; ++i) {
        host.step(5);
        EXPECT_EQ(ticker->selectedIndex(), 0);
        EXPECT_EQ(shown(ticker).front(), "沪指");
    }
}

TEST_F(IndexTickerTest, AListShrinkingUnderThePositionShowsNothingUntilTheNextStepRestarts)
{
    IndexBarView* ticker = makeTicker();
    std::vector<Entry> five = kThree;
    five.push_back({ "中小板指", 2, 500000, 490000, 100 });
    five.push_back({ "创业板指", 2, 200000, 210000, 100 });
    feedIndex(five);
    // Twenty seconds are four steps, from position 0 to 4, the last of five entries.
    host.step(20);
    ASSERT_EQ(ticker->selectedIndex(), 4);

    // The shorter answer leaves the position at 4, which is past the end of three entries, so
    // nothing is drawn until the timer moves it back into range.
    feedIndex(kThree);
    EXPECT_TRUE(shown(ticker).empty());
    host.step(5);
    EXPECT_EQ(ticker->selectedIndex(), 0);
    EXPECT_EQ(shown(ticker).front(), "沪指");
}

TEST_F(IndexTickerTest, TickersOfTwoScreensStepOnTheirOwnTimers)
{
    IndexBarView* first = makeTicker();
    feedIndex(kThree);
    host.step(2);
    // The second ticker starts two seconds after the first. Three seconds later the first has run
    // five and steps, while the second has run three and needs two more.
    IndexBarView* second = makeTicker({ 75, 300, 196, IndexBarView::kHeight });
    host.step(3);
    EXPECT_EQ(first->selectedIndex(), 1);
    EXPECT_EQ(second->selectedIndex(), 0);
    host.step(2);
    EXPECT_EQ(second->selectedIndex(), 1);
}

TEST_F(IndexTickerTest, ADestroyedTickerLeavesNoTimerAndNoObserver)
{
    // Counted before the ticker exists, so that timers already on the main loop do not disturb the
    // comparison.
    const size_t timersBefore = base::RunLoop::main().timerCount();
    IndexBarView* ticker = makeTicker();
    EXPECT_TRUE(engine().observer.contains(ticker));
    EXPECT_EQ(base::RunLoop::main().timerCount(), timersBefore + 1);
    feedIndex(kThree);
    ticker->removeFromSuperview();
    EXPECT_EQ(base::RunLoop::main().timerCount(), timersBefore);
    EXPECT_FALSE(engine().observer.contains(ticker));
    host.step(30);  // a step on the freed ticker would trip the address sanitizer
    // One more answer after the removal: an observer entry left behind would be called on the
    // freed ticker.
    feedIndex(kThree);
}

struct LiveCase {
    const char* name;
    std::string code;
    int median;
    int price, close;  // the quote's, in its own decimals
    std::vector<Entry> before;
    std::vector<Entry> after;
};

TEST_F(IndexTickerTest, ADynamicAnswerOfAReferenceIndexUpdatesItsEntryWithoutARedraw)
{
    // Two names begin with 深, so the Shenzhen case can show that the first match is updated and
    // the second left as it was.
    const std::vector<Entry> twoShenzhen { { "沪指", 2, 100, 100, 1 }, { "深成指", 2, 200, 200, 2 },
                                           { "深综指", 2, 300, 300, 3 } };
    // Going from three decimals to two cuts digits and does not round: 3200009 becomes 320000,
    // though a tenth of it is 320000.9. Going from one decimal to two multiplies, so 33000 becomes
    // 330000.
    const std::vector<LiveCase> cases {
        { "Shanghai", "SH000001", 2, 330000, 320000, kThree,
          { { "沪指", 2, 330000, 320000, 777 }, kThree[1], kThree[2] } },
        { "Shenzhen: the first entry beginning with 深 only", "SZ399001", 2, 330000, 320000, twoShenzhen,
          { twoShenzhen[0], { "深成指", 2, 330000, 320000, 777 }, twoShenzhen[2] } },
        { "Hang Seng", "KHHSI", 2, 330000, 320000, kThree, { kThree[0], kThree[1], { "恒生指数", 2, 330000, 320000, 777 } } },
        { "another code", "SH600000", 2, 330000, 320000, kThree, kThree },
        { "no entry with the matching name", "KHHSI", 2, 330000, 320000, twoShenzhen, twoShenzhen },
        // Values in the quote's three decimals land in the entry's two, and the other way round;
        // the turnover counts in 万 on both sides and is taken as it is.
        { "more decimals in the quote", "SH000001", 3, 3300004, 3200009, kThree,
          { { "沪指", 2, 330000, 320000, 777 }, kThree[1], kThree[2] } },
        { "fewer decimals in the quote", "SH000001", 1, 33000, 32000, kThree,
          { { "沪指", 2, 330000, 320000, 777 }, kThree[1], kThree[2] } },
    };
    IndexBarView* ticker = makeTicker();
    for (const LiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        feedIndex(c.before);
        // Recording draws the ticker, so the check below starts from a view with no redraw
        // pending, and one pending afterwards would come from the quote.
        shown(ticker);
        ASSERT_FALSE(ticker->needsDisplay());
        // No entry in the lists fed before has an amount of 777, so a write to the wrong entry
        // shows up in the comparison.
        feedDynamic(c.code, c.median, c.price, c.close, 777);
        ASSERT_EQ(engine().indexlist.size(), c.after.size());
        for (size_t i = 0; i < c.after.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(engine().indexlist[i].price, c.after[i].price);
            EXPECT_EQ(engine().indexlist[i].closeprice, c.after[i].close);
            EXPECT_EQ(engine().indexlist[i].amount, c.after[i].amount);
        }
        EXPECT_FALSE(ticker->needsDisplay()) << "no redraw until the next step";
    }
}

TEST_F(IndexTickerTest, NothingIsWrittenWithoutAQuoteAStaticRecordOrAList)
{
    makeTicker();
    feedDynamic("SH000001", 2, 330000, 320000, 777);  // no list yet
    EXPECT_TRUE(engine().indexlist.empty());
    feedIndex(kThree);
    // The quote from the first call is still held, but without the static record there is no code
    // to choose an entry by, so the price stays as fed.
    engine().securitystaticlist.reset();
    engine().observer.fireDynamic();
    EXPECT_EQ(engine().indexlist[0].price, kThree[0].price);
}

TEST_F(IndexTickerTest, DrawsTheFourColumnsInTheirColours)
{
    IndexBarView* ticker = makeTicker();
    feedIndex({ { "沪指", 2, 325012, 320000, 98765 } });
    const std::string png = testing::TempDir() + "index-ticker.png";
    ASSERT_TRUE(host.renderPNG(png, 2));
    std::printf("rendered %s\n", png.c_str());

    const gfx::Recording recording = host.record();
    const auto texts = opsOf(recording, ticker, gfx::DrawOp::Kind::Text);
    ASSERT_EQ(texts.size(), 4u);
    // Columns from the left edge: name 2·13 + 3 wide, then two of w = (196 − 26) / 3 − 3.
    const double w = (196.0 - 26) / 3 - 3;
    // w is 53.67, which puts the columns at 75, 104, 157.67 and 210.33; the last one begins a
    // point further left than the widths alone would give.
    const double lefts[] = { 75, 75 + 29, 75 + 29 + w, 75 + 29 + 2 * w - 1 };
    const gfx::Color colours[] = { colour("clrText"), colour("clrRise"), colour("clrRise"), colour("clrAmount") };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(texts[i]->text);
        EXPECT_NEAR(texts[i]->rect.x(), lefts[i], 0.5);
        EXPECT_EQ(texts[i]->color, colours[i]);
        EXPECT_EQ(texts[i]->fontName, "Helvetica");
        EXPECT_EQ(texts[i]->fontSize, 13);
    }
    // The strip behind an empty ticker shows through: the background is clear.
    EXPECT_EQ(ticker->backgroundColor(), gfx::Color::clear());
    // The snapshot has two pixels to a point, so the point coordinates below are doubled before
    // pixels are read.
    auto snapshot = host.window().snapshot(2);
    bool red = false;
    for (int x = int(lefts[1]) * 2; x < int(lefts[2]) * 2; ++x)
        for (int y = 349 * 2; y < 376 * 2; ++y) {
            const gfx::Color p = snapshot->pixel(x, y);
            // Glyph edges are blended with what lies behind them, so one clearly red pixel in the
            // value column is enough; an exact colour is not asked for.
            red = red || (p.r > 0.8 && p.g < 0.3 && p.b < 0.3);
        }
    EXPECT_TRUE(red) << "the value is painted in red";
}

TEST_F(IndexTickerTest, AZeroPriceShowsDashesInPlainWhite)
{
    IndexBarView* ticker = makeTicker();
    // The previous close is kept at 3200.00 to show that a price of 0 counts as no price, and does
    // not give a change of −3200.
    feedIndex({ { "沪指", 2, 0, 320000, 0 } });
    const gfx::Recording recording = host.record();
    const auto texts = opsOf(recording, ticker, gfx::DrawOp::Kind::Text);
    ASSERT_EQ(texts.size(), 4u);
    // Items 1 and 2 are the value and the change. The turnover is dashed as well, its amount being
    // 0, but its colour is not checked.
    for (size_t i : { 1u, 2u }) {
        EXPECT_EQ(texts[i]->text, "--");
        EXPECT_EQ(texts[i]->color, colour("clrPlane"));
    }
    EXPECT_EQ(texts[3]->text, "--");
}
