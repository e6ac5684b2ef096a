/*
 * Drives the K-line screen by calling its handlers directly and checks three results: the requests
 * that reach StubNet, the engine's saved chart choices, and the views, menus and pixels shown.
 * Most tests put data into the shared engine, open the screen through the registry, then press a
 * button found by its title or position. Opening discards its own traffic, so the requests
 * compared are those of the action under test. Data held before or after opening decides how much
 * a refresh asks for. Because engine and registry are shared, tests that open the screen
 * repeatedly return to the root between rounds, and the fixture restores the engine's choices.
 */
#include "tests/Screens/ScreenFixture.h"

#include "Core/RunLoop.h"
#include "Graphics/Context.h"
#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/ViewController/ChartScrollBar.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/CustomClasses/WTCustomMenuView.h"
#include "Market/DataProvider/KLineItem.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/View/IndexBarView.h"
#include "Market/View/KLineCodes.h"
#include "Market/View/KLineView.h"
#include "Market/ViewController/KlineViewController.h"
#include "UI/Button.h"
#include "UI/ImageView.h"
#include "UI/NavigationBar.h"
#include "UI/PageControl.h"
#include "UI/Renderer.h"
#include "UI/ScrollView.h"
#include "UI/Toolbar.h"
#include "UI/Window.h"
#include "Util/ColorConstant.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/RequestLog.h"
#include "tests/Support/StubNet.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using gfx::Rect;
using Request = std::pair<int, int>;
using Batch = std::vector<Request>;

constexpr int kScreen = screens::kKline;
constexpr const char* kCode = "SH600100";

// Gives one inner list per buffer sent, each entry a request's type and kind. Comparing with it
// therefore checks the order of the requests and also which of them went out together.
std::vector<Batch> batches()
{
    return RequestLog::typesAndKindsByBuffer();
}

} // namespace

class KLineScreenTest : public ScreenTest {
protected:
    // Sets the saved choices the tests count from: position 5 in the period bar is 日K线, position 0
    // in the indicator bar is VOL, -1 selects no capital-flow item, and stockERType 2 means
    // unadjusted prices. The calls of StubNet go in before the screen opens, so the opening sends
    // nothing to a real socket.
    void SetUp() override
    {
        DataEngine& e = engine();
        e.setNetSocketCalls(StubNet::calls());
        StubNet::reset();
        e.clearKlineData();
        e.stk_code = kCode;
        e.stk_name = "长城电工";
        e.stk_type = 1;
        e.stockERType = 2;
        e.kline_cycleIndex = 5;
        e.kline_indIndex = 0;
        e.kline_ddeIndex = -1;
        e.isbusy = false;
    }
    // The engine outlives the test. Without this, a held name, a chosen period or the stock added
    // to the watch list would carry over into the next test.
    void TearDown() override
    {
        DataEngine& e = engine();
        e.clearKlineData();
        e.securitystaticlist.reset();
        e.stk_code.clear();
        e.stockERType = 2;
        e.kline_cycleIndex = 5;
        e.kline_indIndex = 0;
        e.selfselstocklist.clear();
    }
    static DataEngine& engine() { return DataEngine::Instance(); }

    // The order matters: the screen must have settled and been drawn before its bar has items to
    // press, and StubNet is reset last so that the opening's own requests don't count. The busy
    // flag is cleared for the test's first action. The result is null when another kind of screen
    // is on top.
    KlineViewController* open()
    {
        registry().switchCurView(kScreen, 0);
        settle();
        host.record();  // the bars lay their items out when drawn
        StubNet::reset();
        engine().isbusy = false;
        return dynamic_cast<KlineViewController*>(navigation().topViewController());
    }
    // Gives the engine the static record of the open code, which it then owns. The screen's title
    // takes its name from this record, and a refresh that finds it leaves out request 2939. Call
    // it after stk_code is set, because the code is copied from there.
    static void holdStatic(int type = 1)
    {
        auto s = std::make_unique<SecurityStatic>();
        s->code = engine().stk_code;
        s->name = "长城电工";
        s->type = type;
        s->median = 2;
        s->lastclose = 1000;
        engine().securitystaticlist = std::move(s);
    }
    // Appends n day bars, each one higher than the last: bar 0 closes at 1000 within 990 to 1010,
    // bar 1 at 1001 within 991 to 1011. Bars already held stay, so a test that wants exactly n
    // clears the engine first.
    static void holdBars(int n)
    {
        for (int i = 0; i < n; ++i) {
            KLineItem bar;
            bar.date = 20260101 + i;
            bar.open = bar.close = 1000 + i;
            bar.high = 1010 + i;
            bar.low = 990 + i;
            bar.ktype = 7;
            bar.vol = 1000;
            engine().stk_kline.push_back(bar);
        }
        engine().stk_klineHeld = true;
    }
    // Draws the menu again before searching, because its entries change with the adjustment mode
    // and a button found earlier may belong to the old list. Returns null when no button has the
    // title.
    ui::Button* menuItem(KlineViewController* s, const std::string& title)
    {
        s->customMenuV->setNeedsDisplay();
        host.record();
        for (ui::Button* b : s->customMenuV->buttons())
            if (b->title() == title)
                return b;
        return nullptr;
    }
    // Returns null for a position outside the bar. A negative one is covered too, since it becomes
    // a huge number when converted to size_t.
    ui::Button* barItem(ScrollViewToolBar* bar, int position)
    {
        bar->setNeedsDisplay();
        host.record();
        return size_t(position) < bar->items().size() ? bar->items()[size_t(position)] : nullptr;
    }
    std::vector<std::string> barTitles(ScrollViewToolBar* bar)
    {
        bar->setNeedsDisplay();
        host.record();
        std::vector<std::string> titles;
        for (ui::Button* b : bar->items())
            titles.push_back(b->title());
        return titles;
    }
};

TEST_F(KLineScreenTest, BuildsEveryViewOnItsFrame)
{
    KlineViewController* s = open();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s, screen(kScreen));
    auto tickers = host.findViews<IndexBarView>(s->mainView);
    ASSERT_EQ(tickers.size(), 1u);
    std::vector<ui::Button*> stripButtons;
    for (ui::View* v : s->IndexView->subviews())
        if (auto* b = dynamic_cast<ui::Button*>(v))
            stripButtons.push_back(b);
    ASSERT_EQ(stripButtons.size(), 2u);
    // The frames stack without gaps: bar 45 to 75, chart 75 to 339, page dots to 349, strip to
    // 376, toolbar to 416. The two strip buttons are measured within the strip, which is why their
    // y is 0 and not 349.
    const struct {
        const char* name;
        const ui::View* view;
        Rect frame;
    } cases[] = {
        { "chart", s->klineView, { 0, 75, 320, 264 } },
        { "strip", s->IndexView, { 0, 349, 320, 27 } },
        { "add", stripButtons[0], { 0, 0, 73, 27 } },
        { "watch list", stripButtons[1], { 269, 0, 51, 27 } },
        { "ticker", tickers[0], { 75, 349, 196, 27 } },
        { "toolbar", s->toolbar2, { 0, 376, 320, 40 } },
        { "page dots", s->pageControl, { 0, 339, 320, 10 } },
        { "bar", s->topScrollBar, { 0, 45, 320, 30 } },
        { "DDE bar", s->bottomScrollBar, { 0, 319, 320, 30 } },
        { "trade pop-up", s->wtcustommenu, { 0, 377, 320, 44 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.view->frame(), c.frame);
    }
    EXPECT_EQ(stripButtons[0]->image().name(), "addSelect_H20.png");
    EXPECT_EQ(stripButtons[1]->image().name(), "zx_H20.png");
    EXPECT_EQ(stripButtons[1]->tag(), 1);
    EXPECT_TRUE(s->bottomScrollBar->isHidden()) << "built hidden, and nothing shows it";
    EXPECT_EQ(s->pageControl->currentPage(), 1);
    EXPECT_EQ(s->bView, s->klineView);
    EXPECT_EQ(s->klineType, 0);
    // A later subview is drawn over an earlier one, so standing directly before the toolbar puts
    // the pop-up just beneath it.
    const auto& views = s->mainView->subviews();
    EXPECT_EQ(std::find(views.begin(), views.end(), s->wtcustommenu) + 1, std::find(views.begin(), views.end(), s->toolbar2))
        << "the toolbar covers the pop-up";
    EXPECT_EQ(barTitles(s->topScrollBar),
              (std::vector<std::string> { "1分钟", "5分钟", "15分钟", "30分钟", "60分钟", "日K线", "周K线", "月K线" }));
    EXPECT_EQ(s->topScrollBar->selectedItem(), 5);
    ASSERT_NE(navigation().navigationBar()->rightButton(), nullptr);
    EXPECT_EQ(navigation().navigationBar()->rightButton()->title(), "查询");
    EXPECT_EQ(s->getShowViews(), (std::vector<ui::View*> { s->klineView, s->IndexView }));
}

TEST_F(KLineScreenTest, RendersTheChartUnderTheBar)
{
    holdStatic();
    holdBars(60);
    KlineViewController* s = open();
    ASSERT_NE(s, nullptr);
    // The bars were placed in the engine by hand, so no answer has announced them; this call tells
    // the screen to take them up.
    engine().observer.fireKline(nullptr);
    host.step();
    ASSERT_TRUE(host.renderPNG("kline_screen.png", 2));
    auto shot = host.window().snapshot(2);
    // The main view begins 64 points below the window's top, so a frame at y 45 in it is looked
    // for at 109 in the picture. The lambda doubles its points because the snapshot has scale 2.
    const double top = 64;
    const auto at = [&](double x, double y) { return shot->pixel(int(x * 2), int(y * 2)); };
    bool candle = false;
    // Any strongly red or strongly green pixel will do, so neither the colour of a given bar nor
    // its exact place matters. Both loops stop at the first hit.
    for (double x = 10; x < 310 && !candle; x += 1)
        for (double y = top + 80; y < top + 250 && !candle; y += 1) {
            const gfx::Color p = at(x, y);
            candle = (p.r > 0.8 && p.g < 0.3) || (p.g > 0.8 && p.r < 0.3);
        }
    EXPECT_TRUE(candle) << "candles inside the chart's frame";
    const gfx::Color bar = at(100, top + 60);
    EXPECT_GT(bar.r + bar.g + bar.b, 0.05) << "the bar's backdrop at 45-75";
    const gfx::Recording drawn = host.record();
    const gfx::DrawOp* day = drawn.findText("日K线");
    ASSERT_NE(day, nullptr);
    EXPECT_GE(day->rect.y(), top + 45);
    EXPECT_LE(day->rect.maxY(), top + 75 + 1);
    const gfx::DrawOp* home = drawn.findText("首页");
    ASSERT_NE(home, nullptr);
    EXPECT_GE(home->rect.y(), top + 376);
}

// A shown chart screen draws again into the layers it has: a hundred frames, each with every
// view drawn anew, make no surface and show the same picture.
TEST_F(KLineScreenTest, SteadyFramesMakeNoSurfaces)
{
    holdStatic();
    holdBars(60);
    KlineViewController* s = open();
    ASSERT_NE(s, nullptr);
    engine().observer.fireKline(nullptr);
    host.window().setScale(2);
    host.step();
    gfx::Context frame(host.window().bounds().size, 2);
    // The first picture is taken before the surfaces are counted, so those made for the first
    // drawing are already in the count and only later ones would show as a difference.
    host.window().snapshot(frame);
    const std::vector<unsigned char> first = frame.pngBytes();
    const ui::Renderer::Surfaces before = ui::Renderer::allocated();
    // The type is written out because the function calls itself by name, which a lambda declared
    // with auto can't do.
    std::function<void(ui::View&)> dirtyAll = [&dirtyAll](ui::View& view) {
        view.setNeedsDisplay();
        for (ui::View* child : view.subviews())
            dirtyAll(*child);
    };
    bool frameDue = false;
    for (int i = 0; i < 100; ++i) {
        dirtyAll(host.window());
        host.window().displayIfNeeded();
        // Read after the drawing and before the snapshot, and gathered with |= so that one frame
        // asked for in any of the hundred rounds fails the test.
        frameDue |= host.window().needsFrame();
        host.window().snapshot(frame);
    }
    EXPECT_EQ(ui::Renderer::allocated().count, before.count);
    EXPECT_EQ(ui::Renderer::allocated().bytes, before.bytes);
    EXPECT_FALSE(frameDue) << "the same pixels drawn again ask for no frame";
    EXPECT_EQ(frame.pngBytes(), first);
}

TEST_F(KLineScreenTest, ItemsPerPageIsAtLeastOne)
{
    const struct {
        double strip;
        int item;
        int perPage;
    } cases[] = { { 200, 56, 3 }, { 168, 56, 3 }, { 224, 56, 4 }, { 170, 65, 2 }, { 50, 56, 1 }, { 0, 56, 1 }, { 200, 0, 1 } };
    // The result is the whole number of items that fit: 200 / 56 gives 3 and 170 / 65 gives 2. A
    // strip of 50 would give 0 and is raised to 1, which matters because callers divide by the
    // result. An item width of 0 also yields 1.
    for (const auto& c : cases)
        EXPECT_EQ(KlineViewController::itemsPerPage(c.strip, c.item), c.perPage) << c.strip << " / " << c.item;
}

TEST_F(KLineScreenTest, BarOffsetsBringTheHighlightedItemsPage)
{
    KlineViewController* s = open();
    ASSERT_NE(s, nullptr);
    const double strip = s->topScrollBar->getScrollBarFrame().width();
    const int perPage = KlineViewController::itemsPerPage(strip, 56);
    for (int position : { 0, 5, 7 }) {
        engine().kline_cycleIndex = position;
        s->setCycleBarOffset();
        // The division drops the remainder, so the offset lands on a page's start. With 3 items to
        // a page, position 5 is on page 1 and position 7 on page 2, two strip widths along.
        EXPECT_EQ(s->topScrollBar->getScrollBarObject()->contentOffset().x, (position / perPage) * strip) << position;
        EXPECT_EQ(s->topScrollBar->selectedItem(), position);
    }
    // A strip narrower than one item pages item by item.
    gfx::Rect narrow = s->topScrollBar->getScrollBarObject()->frame();
    narrow.size.width = 40;
    s->topScrollBar->getScrollBarObject()->setFrame(narrow);
    // The content is made 400 wide so that the expected offset is within reach: one item per page
    // puts position 3 at 3 * 40 = 120.
    s->topScrollBar->getScrollBarObject()->setContentSize({ 400, narrow.height() });
    engine().kline_cycleIndex = 3;
    s->setCycleBarOffset();
    EXPECT_EQ(s->topScrollBar->getScrollBarObject()->contentOffset().x, 120);
}

TEST_F(KLineScreenTest, APeriodAfterAnIndicatorResetsThePaneAndThePositions)
{
    KlineViewController* s = open();
    ASSERT_NE(s, nullptr);
    // The second argument picks the list: 1 with btn2 shows the indicators, 0 with btn1 the
    // periods. The same number goes with the item click, since position 1 means MACD in one list
    // and 5分钟 in the other.
    s->scrollToolBarBtnClick(s->topScrollBar->btn2, 1);
    EXPECT_EQ(barTitles(s->topScrollBar), (std::vector<std::string> { "VOL", "MACD", "KDJ", "RSI", "BIAS", "CCI" }));
    s->scrollToolBarItemClick(barItem(s->topScrollBar, 1), 1);
    EXPECT_EQ(s->klineView->m_seltech, kTechMACD);
    EXPECT_EQ(engine().kline_indIndex, 1);
    EXPECT_TRUE(StubNet::sent.empty()) << "an indicator asks nothing";

    s->scrollToolBarBtnClick(s->topScrollBar->btn1, 0);
    EXPECT_EQ(barTitles(s->topScrollBar).front(), "1分钟");
    s->scrollToolBarItemClick(barItem(s->topScrollBar, 4), 0);
    EXPECT_EQ(RequestLog::typesByBuffer(), (std::vector<std::vector<int>> { { 2939, 2203, 2944 } }));
    const std::vector<SentRequest> sent = RequestLog::read();
    ASSERT_EQ(sent.size(), 3u);
    // The position in the bar is not the period's code on the wire: position 4 is sent as 5, and
    // 日K线 at position 5 is sent as 7.
    Bytes kline = RequestLog::codePayload(kCode);
    put8(kline, 5);
    put32(kline, 0);
    put16(kline, 100);
    EXPECT_EQ(sent[2].payload, kline) << "60-minute bars, 100 of them";
    EXPECT_EQ(s->klineView->m_seltech, kTechVOL) << "the pane back to VOL";
    EXPECT_EQ(s->klineView->m_selcycle, kCycleMin60);
    EXPECT_EQ((std::vector { engine().kline_cycleIndex, engine().kline_indIndex, engine().kline_ddeIndex }), (std::vector { 4, 0, -1 }));
    EXPECT_EQ(s->topScrollBar->selectedItem(), 4);

    engine().stk_code.clear();
    StubNet::reset();
    // A button is pressed as before, but without a code the saved position must stay at 4 as well;
    // otherwise the bar would show a period that was not loaded.
    s->scrollToolBarItemClick(barItem(s->topScrollBar, 5), 0);
    EXPECT_TRUE(StubNet::sent.empty()) << "no code, no period change";
    EXPECT_EQ(engine().kline_cycleIndex, 4);
}

TEST_F(KLineScreenTest, LeavingPutsTheBarBackToThePeriods)
{
    KlineViewController* s = open();
    ASSERT_NE(s, nullptr);
    s->scrollToolBarBtnClick(s->topScrollBar->btn2, 1);
    registry().popToRootView();
    settle();
    EXPECT_EQ(s->titleC->titleStr(), "");
    s = open();
    EXPECT_EQ(barTitles(s->topScrollBar).size(), 8u);
    // Position 5 is 日K线 only if the bar is back on the periods; among the indicators it would be
    // CCI, which asks nothing. The K-line request is the third of its batch, after 2939 and 2203.
    s->scrollToolBarItemClick(barItem(s->topScrollBar, 5), 0);
    ASSERT_EQ(batches().size(), 1u);
    EXPECT_EQ(RequestLog::read()[2].payload[RequestLog::codePayload(kCode).size()], 7) << "day bars";
}

TEST_F(KLineScreenTest, TheDropDownFollowsTypeAndMode)
{
    // Modes 0 and 1 are forward and backward adjustment, and each offers just the entry that
    // undoes it; mode 2 offers both adjustments. Types 0 and 8 have neither these nor 关注度. Up to
    // four entries fill one row of 44 points and five need two. The menu rests with its lower edge
    // at -64, the window's top: -108 + 44 or -152 + 88.
    const struct {
        int type;
        int mode;
        std::vector<std::string> entries;
        Rect frame;
    } cases[] = {
        { 0, 2, { "实时解盘", "推荐好友" }, { 0, -108, 320, 44 } },
        { 8, 0, { "实时解盘", "推荐好友" }, { 0, -108, 320, 44 } },
        { 1, 2, { "关注度", "向前复权", "向后复权", "实时解盘", "推荐好友" }, { 0, -152, 320, 88 } },
        { 1, 0, { "关注度", "向前除权", "实时解盘", "推荐好友" }, { 0, -108, 320, 44 } },
        { 2, 1, { "关注度", "向后除权", "实时解盘", "推荐好友" }, { 0, -108, 320, 44 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.mode));
        engine().stk_type = c.type;
        engine().stockERType = c.mode;
        KlineViewController* s = open();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->menuArray, c.entries);
        EXPECT_EQ(s->customMenuV->frame(), c.frame);
        registry().popToRootView();
        settle();
    }
}

TEST_F(KLineScreenTest, AdjustingAndBackToUnadjusted)
{
    holdStatic();
    holdBars(20);
    KlineViewController* s = open();
    ASSERT_NE(s, nullptr);
    // The button is looked up again for each press, as every change of mode replaces the
    // adjustment entries. The new mode is in force before an answer comes.
    s->menuItemClick(menuItem(s, "向前复权"));
    EXPECT_EQ(batches(), (std::vector<Batch> { { { 2958, 0 } } }));
    EXPECT_EQ(engine().stockERType, 0) << "adopted at once";
    EXPECT_EQ(s->menuArray[1], "向前除权");

    // The adjustment answer: the screen refreshes and its menu follows.
    StubNet::reset();
    // The answer is played by calling the handler. Both the static record and bars are held, so
    // 2939 is left out.
    s->responseStockEXRight(nullptr);
    EXPECT_EQ(RequestLog::typesByBuffer(), (std::vector<std::vector<int>> { { 2203, 2944 } })) << "the quote and the newest bar";

    StubNet::reset();
    // Going back to unadjusted prices needs nothing from the server, so the mode and the
    // five-entry menu return without a request.
    s->menuItemClick(menuItem(s, "向前除权"));
    EXPECT_TRUE(StubNet::sent.empty());
    EXPECT_EQ(engine().stockERType, 2);
    EXPECT_EQ(s->menuArray.size(), 5u);

    s->menuItemClick(menuItem(s, "向后复权"));
    EXPECT_EQ(engine().stockERType, 1);
    const std::vector<SentRequest> sent = RequestLog::read();
    ASSERT_FALSE(sent.empty());
    // The last payload byte carries the direction, the same 1 that stockERType now holds.
    EXPECT_EQ(sent.back().payload.back(), 1) << "backward";
}

TEST_F(KLineScreenTest, OtherEntriesOpenTheirScreensAndNothingIsSentWithoutACodeOrWhileHidden)
{
    const struct {
        const char* entry;
        std::vector<Batch> sent;
        std::vector<int> stack;
    } cases[] = {
        { "关注度", { { { 2962, 0 }, { 2960, 0 } } }, { screens::kHome, screens::kKline, screens::kAttention } },
        { "实时解盘", { { { 2600, 0 } } }, { screens::kHome, screens::kKline, screens::kRelatedInfo } },
        { "推荐好友", {}, { screens::kHome, screens::kKline, screens::kRecommend } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        KlineViewController* s = open();
        ASSERT_NE(s, nullptr);
        s->menuItemClick(menuItem(s, c.entry));
        settle();
        EXPECT_EQ(batches(), c.sent);
        EXPECT_EQ(stackIds(), c.stack);
        registry().popToRootView();
        settle();
    }
    // A tap that lands while the screen is not shown does nothing.
    KlineViewController* s = open();
    ASSERT_NE(s, nullptr);
    // The flag is cleared by hand while the screen stays on top, so the menu can still be drawn
    // and its buttons found. The check for null before the press makes sure that silence comes
    // from the handler and not from a missing button.
    s->isviewupdate = false;
    for (const char* entry : { "关注度", "实时解盘", "推荐好友" }) {
        ASSERT_NE(menuItem(s, entry), nullptr) << entry;
        s->menuItemClick(menuItem(s, entry));
    }
    s->isviewupdate = true;
    settle();
    EXPECT_TRUE(StubNet::sent.empty());
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kKline }));
    registry().popToRootView();
    settle();

    engine().stk_code.clear();
    s = open();
    // These three entries all send a request when a code is open. Without one they must neither
    // send nor push a screen, so the stack stays as it was.
    for (const char* entry : { "关注度", "向前复权", "实时解盘" })
        s->menuItemClick(menuItem(s, entry));
    settle();
    EXPECT_TRUE(StubNet::sent.empty());
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kKline }));
}

TEST_F(KLineScreenTest, TheRefreshBatchAndTheTimer)
{
    KlineViewController* s = open();
    ASSERT_NE(s, nullptr);
    s->processRefresh();
    EXPECT_EQ(batches(), (std::vector<Batch> { { { 2939, 0 }, { 2203, 0 }, { 2944, 0 } } })) << "no bars held";
    EXPECT_GE(StubNet::cancelCalls, 1) << "the queue cleared first";

    holdStatic();
    // The bar in progress and the one before it; five 1-minute bars.
    const struct {
        // The cycle is the wire code, 7 for day bars and 1 for 1-minute bars. The count is the
        // payload's last 16 bits, low byte first, so the second byte from the end holds it whole
        // for values below 256.
        int cycle;
        int count;
    } cases[] = { { 7, 2 }, { 1, 5 } };
    for (const auto& c : cases) {
        StubNet::reset();
        // As after the full load's answer: no K-line answer awaited holds the refresh.
        engine().setNetSocketCalls(StubNet::calls());
        engine().kline_type = c.cycle;
        engine().clearKlineData();  // as a full load of the period leaves the engine
        holdBars(10);
        s->klineView->switchCycle(c.cycle);
        s->processRefresh();
        const std::vector<SentRequest> sent = RequestLog::read();
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0].type, 2203);
        EXPECT_EQ(sent[1].type, 2944);
        EXPECT_EQ(sent[1].payload[sent[1].payload.size() - 2], c.count) << "the newest bars";
    }

    base::RunLoop& loop = base::RunLoop::main();
    // The callback is empty and the period long: the timer serves as an identity that the screen
    // compares, and the ticks come from fireUpdate.
    engine().updatetimer3 = loop.scheduleTimer(600, true, [](base::Timer&) {});
    engine().t3 = 15;
    const auto tick = [&](const base::TimerHandle& timer) {
        StubNet::reset();
        // A refresh that went out may leave the engine busy, which would hold back the next one
        // and hide what the timer rule decides.
        engine().isbusy = false;
        engine().observer.fireUpdate(timer.get());
        return !StubNet::sent.empty();
    };
    // A refresh is due once t3 has passed since the stamp: 10 is short of 15 and 16 is past it.
    // Even then a tick of another timer, such as updatetimer2, does nothing.
    s->savDistance = ViewBaseController::now() - 10;
    EXPECT_FALSE(tick(engine().updatetimer3));
    s->savDistance = ViewBaseController::now() - 16;
    EXPECT_FALSE(tick(engine().updatetimer2));
    EXPECT_TRUE(tick(engine().updatetimer3));
    EXPECT_TRUE(tick(engine().updatetimer3)) << "the stamp is not renewed by a refresh";
    // The main run loop and the engine outlive the test, so the repeating timer has to be ended
    // here.
    engine().updatetimer3.invalidate();
}

TEST_F(KLineScreenTest, TheTitleAfterAKLineAnswer)
{
    KlineViewController* s = open();
    ASSERT_NE(s, nullptr);
    s->responseKline(nullptr);
    EXPECT_EQ(s->titleC->titleStr(), "") << "no name yet";
    holdStatic();
    s->responseKline(nullptr);
    // The navigation title joins the static record's name and the code without its market letters,
    // so SH600100 shows as 600100. The controller's own title stays K线.
    EXPECT_EQ(s->titleC->titleStr(), "长城电工 600100");
    EXPECT_EQ(s->title(), "K线");
}

TEST_F(KLineScreenTest, StripButtonsAddAndOpenTheWatchList)
{
    KlineViewController* s = open();
    ASSERT_NE(s, nullptr);
    std::vector<ui::Button*> buttons;
    for (ui::View* v : s->IndexView->subviews())
        if (auto* b = dynamic_cast<ui::Button*>(v))
            buttons.push_back(b);
    ASSERT_EQ(buttons.size(), 2u);
    // The buttons come in subview order, add first and watch list second. Adding changes the
    // engine's list at once, while opening the list drops the K-line screen from the stack.
    s->btnAction(buttons[0]);
    EXPECT_TRUE(engine().isExistSelStock(std::string(kCode)));
    s->btnAction(buttons[1]);
    settle();
    // The watch list opens from the root, where the home screen asks for its notice.
    EXPECT_EQ(batches(), (std::vector<Batch> { { { 2955, 0 } }, { { 2945, 0 } } }));
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kWatchList }));
}

// The capital-flow bar stays hidden on this screen, but its items work for whoever shows it.
TEST_F(KLineScreenTest, ACapitalFlowItemAsksItsSeriesAndSwitchesThePane)
{
    KlineViewController* s = open();
    ASSERT_NE(s, nullptr);
    const struct {
        int item;
        int type;  // 0: nothing asked
        int tech;
    } cases[] = { { 0, 2918, kTechDDX }, { 1, 2919, kTechDDY }, { 2, 2920, kTechDDZ }, { 3, 2928, kTechCapital },
                  { 4, 2933, kTechBS },  { 5, 0, kTechVOL },    { -1, 0, kTechVOL } };
    for (const auto& c : cases) {
        // The pane is put back to VOL each round, so a switch is visible and an item outside 0 to
        // 4, here 5 and -1, is seen to leave it alone.
        s->klineView->switchKtech(kTechVOL);
        StubNet::reset();
        auto item = ui::Button::create(ui::ButtonType::Custom, { 0, 0, 65, 30 });
        item->setTag(c.item);
        s->ddeAction(item.get());
        const std::vector<SentRequest> sent = RequestLog::read();
        if (c.type == 0) {
            EXPECT_TRUE(sent.empty()) << c.item;
        } else {
            ASSERT_EQ(sent.size(), 1u) << c.item;
            EXPECT_EQ(sent[0].type, c.type) << c.item;
            const Bytes code = RequestLog::codePayload(kCode);
            // The length is checked first because the next line copies that many bytes; a shorter
            // payload would be read past its end.
            ASSERT_GE(sent[0].payload.size(), code.size());
            EXPECT_EQ(Bytes(sent[0].payload.begin(), sent[0].payload.begin() + long(code.size())), code)
                << "the open code first";
        }
        EXPECT_EQ(s->klineView->m_seltech, c.tech) << c.item;
    }
    engine().stk_code.clear();
    StubNet::reset();
    auto ddx = ui::Button::create(ui::ButtonType::Custom, { 0, 0, 65, 30 });
    s->ddeAction(ddx.get());
    EXPECT_TRUE(StubNet::sent.empty()) << "no code, nothing asked";
    // Nothing is compared after this call: a null button must simply be tolerated.
    s->ddeAction(nullptr);
}
