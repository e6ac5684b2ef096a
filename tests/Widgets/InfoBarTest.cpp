/*
 * Checks the quote bars under a minute chart: the layout of their parts, the texts, colours and
 * arrow a quote gives them, and what stays when a record is absent. A test puts records into the
 * shared DataEngine, fires the observer that belongs to them and then reads the bar's parts or a
 * recording of its drawing. Storing a record does not tell the bars by itself, so the hold helpers
 * come before the fire calls. The fixture empties the engine around each test because the engine
 * outlives them all. Stock, futures and fund bars differ in which broadcast they follow and which
 * parts they show.
 */
#include "Market/CustomClasses/InfoBarOperation.h"
#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/CustomClasses/MinuteInfoPriceLabel.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityDynamic.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/Stkdynamic.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "WidgetFixture.h"

#include <algorithm>

using gfx::DrawOp;
using gfx::Point;
using gfx::Rect;

namespace {

// Takes the engine as a parameter because it stands outside the fixture. The move frees the record
// held before, so pointers into the old one must not be kept. Just the price is set; the previous
// close that the futures bar compares with comes from holdStatic().
void holdProductQuote(DataEngine& engine, int32_t newprice)
{
    auto q = std::make_unique<SecurityDynamic>();
    q->newprice = newprice;
    engine.securitydynamiclist = std::move(q);
}

// Rows of net values with 4 decimals.
void holdFunds(DataEngine& engine, std::vector<int32_t> values, int32_t current)
{
    engine.openfundstocklist.clear();
    for (int32_t value : values) {
        // The row is created in place and then filled through back(). With bit at 4, a value of
        // 10250 reads as 1.0250.
        engine.openfundstocklist.emplace_back();
        engine.openfundstocklist.back().value = value;
        engine.openfundstocklist.back().bit = 4;
    }
    // The index is stored unchecked, so that a test can point it outside the rows on purpose.
    engine.stockfunc_curIndex = current;
}

// Keeps the sender's tag beside the two indexes, so a test can tell which button was pressed even
// though both buttons report the same pair of indexes.
struct ClickLog : InfoBarOperation {
    std::vector<std::tuple<int, int, int>> clicks;
    void InfoBarClick(ui::Button* sender, int buttonIndex, int button2Index) override
    {
        clicks.emplace_back(sender->tag(), buttonIndex, button2Index);
    }
};

class InfoBarTest : public WidgetTest {
protected:
    // Clearing before the test guards against records left by other tests in the same process;
    // clearing after it keeps this test's records from reaching them.
    void SetUp() override { clearHeld(); }
    void TearDown() override { clearHeld(); }

    static DataEngine& engine() { return DataEngine::Instance(); }
    static void clearHeld()
    {
        engine().stk_dynamic.reset();
        engine().securitystaticlist.reset();
        engine().securitydynamiclist.reset();
        engine().openfundstocklist.clear();
        engine().stockfunc_curIndex = 0;
    }
    // With median at 2, the previous close of 1000 reads as 10.00. The prices in the tests are
    // chosen against that figure: 1025 is a rise of 0.25 or 2.50%, and 980 is a fall.
    static void holdStatic()
    {
        auto s = std::make_unique<SecurityStatic>();
        s->type = 0;
        s->median = 2;
        s->unit = 100;
        s->lastclose = 1000;
        s->totalequity = 1000;
        engine().securitystaticlist = std::move(s);
    }
    // The default previous close equals the one in holdStatic(), so the two records agree on the
    // base of the change.
    static void holdQuote(int32_t newprice, int32_t lastclose = 1000)
    {
        auto q = std::make_unique<Stkdynamic>();
        q->newprice = newprice;
        q->lastclose = lastclose;
        engine().stk_dynamic = std::move(q);
    }

    // The indexes 5 and 3 given here are the ones the click test expects back. show() takes over
    // the bar, and the returned pointer does not own it. An owner of nullptr is allowed and gives
    // a bar that ignores quotes.
    template <class Bar = MinuteInfoBar>
    Bar* makeBar(ui::ViewController* owner)
    {
        auto bar = std::make_unique<Bar>(Rect { 0, 100, 320, 35 }, owner);
        bar->setBtnTitle("资讯", 5);
        bar->setBtn2Title("Level2", 3);
        return show(std::move(bar));
    }

    // Looks at direct children only and compares by address. A part taken out of the container can
    // still be reached through the bar, so its presence has to be asked here and not judged from
    // its pointer.
    static bool contains(const ui::View* container, const ui::View* part)
    {
        auto views = container->subviews();
        return std::find(views.begin(), views.end(), part) != views.end();
    }

    // The arrow the price box drew, if any.
    std::vector<Point> arrowOf(MinuteInfoBar* bar)
    {
        // The recording stays in a local while its operations are read, and the points are
        // returned by value, so the caller does not depend on it.
        gfx::Recording recording = host.record();
        auto fills = opsOf(recording, bar->newPrice, DrawOp::Kind::FillPath);
        return fills.empty() ? std::vector<Point> {} : fills.front()->points;
    }

    ViewBaseController screen;
};

} // namespace

// Showing the second button costs the bar its change figure: zdVal leaves the container and zfVal
// moves left from 192 to 122. BTN2 then covers 205 to 265 and ends where BTN1 begins, and BTN1
// ends at the bar's width of 320.
TEST_F(InfoBarTest, LayoutFollowsTheSecondButton)
{
    MinuteInfoBar* bar = makeBar(&screen);
    ui::View* box = bar->infoBarView;
    EXPECT_EQ(bar->newPrice->frame(), (Rect { 3, 2, 107, 32 }));
    EXPECT_TRUE(contains(box, bar->zdVal));
    EXPECT_EQ(bar->zdVal->frame(), (Rect { 122, 0, 70, 35 }));
    EXPECT_EQ(bar->zfVal->frame(), (Rect { 192, 0, 76, 35 }));
    EXPECT_EQ(bar->BTN1->frame(), (Rect { 265, 0, 55, 35 }));
    EXPECT_TRUE(contains(box, bar->BTN1));
    EXPECT_FALSE(contains(box, bar->BTN2));
    EXPECT_EQ(bar->BTN1->title(), "资讯");

    bar->setBtn2Hidden(false);
    // Parts are added or left out while the bar draws, so the flag needs a redraw and a step of
    // the host before the container is read.
    bar->setNeedsDisplay();
    host.step();
    EXPECT_FALSE(contains(box, bar->zdVal));
    EXPECT_EQ(bar->zfVal->frame(), (Rect { 122, 0, 90, 35 }));
    EXPECT_TRUE(contains(box, bar->BTN2));
    EXPECT_EQ(bar->BTN2->frame(), (Rect { 205, 0, 60, 35 }));

    bar->setBtnHidden(true);  // its place stays empty; the second keeps its own
    bar->setBtn2Hidden(true);
    bar->setBtn2Hidden(false);
    bar->setNeedsDisplay();
    host.step();
    EXPECT_FALSE(contains(box, bar->BTN1));
    EXPECT_EQ(bar->BTN2->frame(), (Rect { 205, 0, 60, 35 }));

    bar->setBtn2Hidden(true);
    bar->setNeedsDisplay();
    host.step();
    EXPECT_TRUE(contains(box, bar->zdVal));
    EXPECT_EQ(bar->zfVal->frame(), (Rect { 192, 0, 76, 35 }));
    // Redrawing rebuilds the container without piling up parts.
    for (int i = 0; i < 3; ++i) {
        bar->setNeedsDisplay();
        host.step();
    }
    // Both buttons are hidden by now, so neither is counted among the four.
    EXPECT_EQ(box->subviewCount(), 4u);  // backdrop, price, change, percent
}

TEST_F(InfoBarTest, ButtonsReportBothIndexesOnceAttached)
{
    StockMinuteInfoBar* bar = makeBar<StockMinuteInfoBar>(&screen);
    EXPECT_FALSE(bar->BTN2->isHidden());
    // This tap comes before attach(), so it must be dropped without harm. The expected list, with
    // two entries for three taps, proves it.
    host.tap(bar->BTN1);
    ClickLog log;
    bar->attach(&log);
    host.tap(bar->BTN1);
    host.tap(bar->BTN2);
    EXPECT_EQ(log.clicks, (std::vector<std::tuple<int, int, int>> { { 0, 5, 3 }, { 1, 5, 3 } }));
}

// Runs one rise and one fall through the whole path: records held, broadcast fired, texts and
// colours read, then the drawn arrow. The sign of the price box's zfVal() goes with the direction,
// above zero for the rise.
TEST_F(InfoBarTest, QuoteBroadcastsFillPriceChangeAndArrow)
{
    MinuteInfoBar* bar = makeBar(&screen);
    holdStatic();
    holdQuote(1025);
    engine().observer.fireDynamic();
    EXPECT_EQ(bar->newPrice->text(), "10.25");
    EXPECT_EQ(bar->newPrice->backgroundColor(), colour("clrRiseEx"));
    EXPECT_EQ(bar->zdVal->text(), "+0.25");
    EXPECT_EQ(bar->zfVal->text(), "+2.50%");
    EXPECT_EQ(bar->zfVal->textColor(), colour("clrRiseEx"));
    EXPECT_GT(bar->newPrice->zfVal(), 0);

    std::vector<Point> up = arrowOf(bar);
    ASSERT_EQ(up.size(), 7u);
    // Coordinates grow downwards. Point 0 is a shoulder and point 1 the tip, so a rise has the tip
    // 5 points smaller in y.
    EXPECT_EQ(up[1].y + 5, up[0].y);  // the tip is above its shoulders
    gfx::Recording recording = host.record();
    const DrawOp* price = recording.findText("10.25");
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->owner, bar->newPrice);
    EXPECT_EQ(price->rect.x(), up[0].x + 15);  // text right of the arrow

    // 980 lies below the close of 1000, so the same seven-point shape must now point down.
    holdQuote(980);
    engine().observer.fireDynamic();
    EXPECT_EQ(bar->newPrice->backgroundColor(), colour("clrFallEx"));
    std::vector<Point> down = arrowOf(bar);
    ASSERT_EQ(down.size(), 7u);
    EXPECT_GT(down[1].y, down[0].y);  // the tip is below
}

// Two prices have no direction: 0, which is shown as dashes, and 1000, which equals the previous
// close. Both give a grey box and no arrow, but only the second has a figure to show.
TEST_F(InfoBarTest, ZeroOrUnchangedPriceIsCentredWithoutArrow)
{
    MinuteInfoBar* bar = makeBar(&screen);
    holdStatic();
    for (int32_t price : { 0, 1000 }) {
        holdQuote(price);
        engine().observer.fireDynamic();
        EXPECT_EQ(bar->newPrice->backgroundColor(), *ColorConstant::grayColor()) << price;
        EXPECT_TRUE(arrowOf(bar).empty()) << price;
    }
    // The loop ended with 1000, so this reads the unchanged price. The zero price has to be held
    // and broadcast again for the checks that follow.
    EXPECT_EQ(bar->newPrice->text(), "10.00");
    holdQuote(0);
    engine().observer.fireDynamic();
    EXPECT_EQ(bar->newPrice->text(), "--");
    gfx::Recording recording = host.record();
    const DrawOp* dashes = recording.findText("--");
    ASSERT_NE(dashes, nullptr);
    // The price box starts at 3 and is 107 wide, so its middle is at 56.5. One point of tolerance
    // leaves room for rounding of the text's place.
    EXPECT_NEAR(dashes->rect.midX(), 3 + 107 / 2.0, 1.0);
}

TEST_F(InfoBarTest, QuoteBeforeTheStaticDataKeepsTextsAndDropsTheArrow)
{
    MinuteInfoBar* bar = makeBar(&screen);
    holdStatic();
    holdQuote(1025);
    engine().observer.fireDynamic();
    // The static record goes while the first quote's texts are on the bar. The 1100 that follows
    // must not be shown: the text stays at 10.25, while the direction falls back to 0 and takes
    // the arrow with it.
    engine().securitystaticlist.reset();
    holdQuote(1100);
    engine().observer.fireDynamic();
    EXPECT_EQ(bar->newPrice->text(), "10.25");
    EXPECT_EQ(bar->newPrice->zfVal(), 0);
    EXPECT_TRUE(arrowOf(bar).empty());
}

// The server had no quote for the security opened (the engine dropped the one another security
// left): the bar shows the empty state, not the other's figures, until the next quote fills it.
TEST_F(InfoBarTest, NoQuoteHeldShowsDashesUntilTheNextQuote)
{
    MinuteInfoBar* bar = makeBar(&screen);
    // The futures bar stands beside the plain one to show that each follows its own record: losing
    // the stock quote must leave its 9.90 alone.
    FutureMinuteInfoBar* futures = makeBar<FutureMinuteInfoBar>(&screen);
    holdStatic();
    holdQuote(1025);
    holdProductQuote(engine(), 990);
    engine().observer.fireDynamic();
    engine().observer.fireSecurityDynamic();
    ASSERT_EQ(bar->newPrice->text(), "10.25");

    // The dashes must not depend on the static data, so the broadcast without a quote is fired
    // first with that data held and then after it is dropped.
    for (bool withStatic : { true, false }) {
        SCOPED_TRACE(withStatic);
        if (!withStatic)
            engine().securitystaticlist.reset();
        engine().stk_dynamic.reset();
        engine().observer.fireDynamic();
        EXPECT_EQ(bar->newPrice->text(), "--");
        EXPECT_EQ(bar->newPrice->backgroundColor(), *ColorConstant::grayColor());
        EXPECT_TRUE(arrowOf(bar).empty());
        EXPECT_EQ(bar->zdVal->text(), "--");
        EXPECT_EQ(bar->zfVal->text(), "--");
        EXPECT_EQ(bar->zfVal->textColor(), *ColorConstant::grayColor());
        EXPECT_EQ(futures->newPrice->text(), "9.90") << "not the product's quote";
    }
    holdStatic();
    holdQuote(1025);
    engine().observer.fireDynamic();
    EXPECT_EQ(bar->newPrice->text(), "10.25");
    EXPECT_EQ(bar->zfVal->text(), "+2.50%");

    // Now the product's record goes, and it is the futures bar's turn to show dashes.
    engine().securitydynamiclist.reset();
    engine().observer.fireSecurityDynamic();
    EXPECT_EQ(futures->newPrice->text(), "--");
    EXPECT_EQ(futures->zdVal->text(), "--");
}

TEST_F(InfoBarTest, BarWithoutOwnerIgnoresQuotesAndHiddenScreensStillFollow)
{
    // Both bars get the same broadcast. The one without an owner keeps its empty text, while the
    // other needs just an owner, not a visible one.
    MinuteInfoBar* orphan = makeBar(nullptr);
    MinuteInfoBar* bar = makeBar(&screen);  // its screen is not shown
    holdStatic();
    holdQuote(1025);
    engine().observer.fireDynamic();
    EXPECT_EQ(orphan->newPrice->text(), "");
    EXPECT_EQ(bar->newPrice->text(), "10.25");

    // Clearing leaves empty texts, unlike a broadcast without a quote, which writes dashes. The
    // grey background and the zero direction are the same in both.
    bar->clearViewData();
    EXPECT_EQ(bar->newPrice->text(), "");
    EXPECT_EQ(bar->zdVal->text(), "");
    EXPECT_EQ(bar->newPrice->backgroundColor(), *ColorConstant::grayColor());
    EXPECT_EQ(bar->newPrice->zfVal(), 0);
}

TEST_F(InfoBarTest, FuturesBarReadsTheProductQuote)
{
    FutureMinuteInfoBar* bar = makeBar<FutureMinuteInfoBar>(&screen);
    EXPECT_TRUE(bar->BTN2->isHidden());
    holdStatic();
    // Static data alone is not enough: without a product quote the bar shows dashes and no
    // direction.
    engine().observer.fireSecurityDynamic();  // no product quote held
    EXPECT_EQ(bar->newPrice->zfVal(), 0);
    EXPECT_EQ(bar->newPrice->text(), "--");
    // 990 against the close of 1000 is a fall of 10, written as 0.10 with two decimals.
    holdProductQuote(engine(), 990);
    engine().observer.fireSecurityDynamic();
    EXPECT_EQ(bar->newPrice->text(), "9.90");
    EXPECT_EQ(bar->newPrice->backgroundColor(), colour("clrFallEx"));
    EXPECT_LT(bar->newPrice->zfVal(), 0);
    EXPECT_EQ(bar->zdVal->text(), "0.10");  // the record marks only a rise; the colour tells the fall
    EXPECT_EQ(bar->zdVal->textColor(), colour("clrFallEx"));
    // The same broadcast would turn a plain bar to dashes, since stk_dynamic is empty here.
    engine().observer.fireDynamic();  // no stock quote held: the futures figures stay
    EXPECT_EQ(bar->newPrice->text(), "9.90");
}

TEST_F(InfoBarTest, FundBarShowsTheNetValueAloneOrNothing)
{
    FundMinuteInfoBar* bar = makeBar<FundMinuteInfoBar>(&screen);
    // Asking for the second button has no effect on a fund bar; the checks below find it absent
    // even after a redraw.
    bar->setBtn2Hidden(false);
    bar->setNeedsDisplay();
    host.step();
    EXPECT_FALSE(contains(bar->infoBarView, bar->BTN2));
    EXPECT_FALSE(contains(bar->infoBarView, bar->zdVal));
    EXPECT_FALSE(contains(bar->infoBarView, bar->zfVal));
    EXPECT_TRUE(contains(bar->infoBarView, bar->BTN1));

    // A text is planted first, so that the empty one after the broadcast shows real clearing and
    // not just an untouched label.
    bar->newPrice->setText("1.0250");
    engine().observer.fireOpenFundTrend();  // no list held
    EXPECT_EQ(bar->newPrice->text(), "");
    EXPECT_EQ(bar->newPrice->backgroundColor(), gfx::Color::clear());
    EXPECT_TRUE(arrowOf(bar).empty());

    // The index counts from zero, so 1 picks 9870, shown as 0.9870 with its four decimals.
    holdFunds(engine(), { 10250, 9870 }, 1);
    engine().observer.fireOpenFundTrend();
    EXPECT_EQ(bar->newPrice->text(), "0.9870");
    EXPECT_TRUE(arrowOf(bar).empty());
    // With two rows the valid indexes are 0 and 1. The value 2 is one past the end and -1 lies
    // before the start; either must blank the price and not read outside the list.
    for (int32_t outside : { 2, -1 }) {
        holdFunds(engine(), { 10250, 9870 }, outside);
        engine().observer.fireOpenFundTrend();
        EXPECT_EQ(bar->newPrice->text(), "") << outside;
    }
    // The loop left the text empty, so it is planted again to give clearViewData() something to
    // remove. The background ends up clear here, where the other bars turn grey.
    bar->newPrice->setText("1.0250");
    bar->clearViewData();
    EXPECT_EQ(bar->newPrice->text(), "");
    EXPECT_EQ(bar->newPrice->backgroundColor(), gfx::Color::clear());
}
