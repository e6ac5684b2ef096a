/*
 * Drives the portrait futures screen by its buttons, menu, tabs and rotation, and judges it by the
 * requests that reach StubNet, the state left in the shared engine and the screen on top of the
 * stack. The fixture's open() puts the screen up, and its hold helpers place records in the engine
 * as if answers had come. The engine and the stub keep their contents from one case to the next,
 * so the loops set the codes and lists they depend on and reset StubNet just before the action,
 * which keeps requests made while opening or switching pages out of the comparison.
 */
#include "Market/CustomClasses/MarketScreens.h"
#include "tests/FuturesScreen/FuturesScreenFixture.h"

#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/StockList.h"
#include "Market/View/FuturesMinuteView.h"
#include "Market/ViewController/BroPageExController.h"
#include "UI/Application.h"
#include "UI/Button.h"
#include "UI/ImageView.h"

#include <string>

using gfx::Rect;

namespace {

// Sets code, name and nType and leaves the rest at its defaults. The type decides where a walk
// leads: in the cases below a row of type 17 stays on the futures chart, type 0 opens the index
// screen and type 3 the stock screen.
StockList row(const char* code, const char* name, int type)
{
    StockList r;
    r.code = code;
    r.name = name;
    r.nType = type;
    return r;
}

} // namespace

TEST_F(FuturesScreenTest, WatchListButtonsAndMenuAddRemoveAndFollowTheResult)
{
    FuturesMinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    const struct {
        const char* name;
        int tag;
        const char* code;
        int sentCount;
    } buttons[] = {
        { "add", 10, kContract, 1 },
        { "remove", 11, kContract, 1 },
        { "add with a code too long", 10, nullptr, 0 },
        { "remove with no code", 11, "", 0 },
    };
    for (const auto& c : buttons) {
        SCOPED_TRACE(c.name);
        // A null code in the table becomes 129 letters, which the add button must turn down
        // without touching the list.
        engine().productCode = c.code ? c.code : std::string(129, 'A');
        engine().selfselstocklist.clear();
        // Removal needs an entry to work on, so the list starts with the contract: a removal that
        // works takes it from 1 to 0, and the one with an empty code must leave it at 1.
        if (c.tag == 11)
            engine().addSelfSelStock(kContract);
        const size_t before = engine().selfselstocklist.size();
        ui::Button sender;
        sender.setTag(c.tag);
        s->btnAction(&sender);
        // The sizes are made signed before subtracting, since 0 - 1 in size_t would wrap to a huge
        // number; the absolute value then lets one expected count serve both adding and removing.
        const long change = long(engine().selfselstocklist.size()) - long(before);
        EXPECT_EQ(std::abs(change), c.sentCount);
    }
    engine().productCode = kContract;
    engine().selfselstocklist.clear();

    // The watch-list result switches the buttons while shown; 2 and 3 leave them.
    const struct {
        int result;
        bool addShown;
    } results[] = { { 0, false }, { 2, false }, { 1, true }, { 3, true } };
    // The order of the rows matters: 2 runs straight after 0 and 3 straight after 1, so each of
    // the two is checked against the state it has to leave alone.
    for (const auto& c : results) {
        SCOPED_TRACE(c.result);
        s->responseSelfSelOperation(c.result);
        EXPECT_EQ(s->addSelBtn->isHidden(), !c.addShown);
        EXPECT_EQ(s->delSelBtn->isHidden(), c.addShown);
    }
}

TEST_F(FuturesScreenTest, RefreshButtonRefreshesTheShownPage)
{
    FuturesMinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    holdStatic();
    holdMinutes(100);
    engine().stk_kline.resize(1);
    const struct {
        int page;
        // Each inner list is one buffer with the request types it carries together, so page 0
        // sends a single buffer of two requests, and an empty outer list means that nothing goes
        // out.
        std::vector<std::vector<int>> sent;
        bool stamped;
    } cases[] = {
        { 0, { { 2940, 2942 } }, true },
        { 1, { { 2940, 2944 } }, true },
        { 2, { { 2941 } }, true },
        { 3, {}, false },
        { 4, {}, false },
    };
    ui::Button refresh;
    refresh.setTag(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        s->switchPage(c.page, false);
        // savDistance holds the time of the last refresh, so 1 serves as a marker: any other value
        // afterwards shows that the button stamped it. Marker and reset come after switchPage, so
        // what the switch itself stamps or sends does not count.
        s->savDistance = 1;
        StubNet::reset();
        s->btnAction(&refresh);
        EXPECT_EQ(sentBuffers(), c.sent);
        EXPECT_EQ(s->savDistance != 1, c.stamped);
    }
    engine().stk_kline.clear();
}

TEST_F(FuturesScreenTest, GridMenuAddsOrOpensTheWatchListAndGoesAway)
{
    FuturesMinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    s->showMenuView();
    settle();
    ui::Button add;
    add.setTag(0);
    s->menuItemClick(&add);
    EXPECT_TRUE(engine().isExistSelStock(kContract));
    // The menu goes away by moving above the top edge of its superview.
    EXPECT_EQ(s->customMenuV->frame().y(), -108);

    StubNet::reset();
    ui::Button mine;
    mine.setTag(1);
    s->menuItemClick(&mine);
    settle();
    const std::vector<SentRequest> sent = RequestLog::read();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].type, 2955) << "the watch list, before whatever the home screen asks on the way";
    // The watch list takes the place of the contract's screen: it lies directly on the home
    // screen, with no futures screen between them.
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kWatchList }));
}

TEST_F(FuturesScreenTest, UnderlyingStocksOpenTheRankListOfTheIndex)
{
    // Set before open(), because the button for the underlying stocks must already be showing when
    // the screen comes up.
    engine().nKindid = 8;
    FuturesMinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    ASSERT_FALSE(s->minInfoBar->BTN1->isHidden());
    StubNet::reset();
    host.tap(inWindow(s->minInfoBar->BTN1).center());
    settle();
    const std::vector<SentRequest> sent = RequestLog::read();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 2955);
    ASSERT_GE(sent[0].payload.size(), 2u);
    // The list number is sent low byte first: bytes 26 and 0 give 26 | 0 << 8 = 26, as the shift
    // binds tighter than the or. The size check before it keeps both reads inside the payload.
    EXPECT_EQ(sent[0].payload[0] | sent[0].payload[1] << 8, 26) << "list 26";
    EXPECT_EQ(topId(), screens::kRank);
    // From the list, back to the contract: the list is popped back to, not asked again.
    registry().switchCurView(kFuturesScreen);
    settle();
    if (topId() == kFuturesScreen) {
        StubNet::reset();
        s->InfoBarClick(s->minInfoBar->BTN1, FuturesMinuteViewController::kUnderlyingIndex, 0);
        settle();
        EXPECT_TRUE(StubNet::sent.empty());
        EXPECT_EQ(topId(), screens::kRank);
    }
}

TEST_F(FuturesScreenTest, PreviousNextButtonsKeepClearOfThePriceLine)
{
    FuturesMinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    const struct {
        const char* name;
        // Market and type set the length of the trading day: 7 and 7 give 241 minutes, 4 and 17
        // give 202, 9 and 7 give 271.
        int market, type;
        int minutes;
        double previousX, nextX;
    } cases[] = {
        { "no minutes yet: the left place", 7, 7, 0, 5, 50 },
        { "early in a 241-minute day", 7, 7, 119, 5, 50 },
        { "half of a 241-minute day", 7, 7, 120, 139, 184 },
        { "100 of a 202-minute day", 4, 17, 100, 5, 50 },
        { "101 of a 202-minute day", 4, 17, 101, 139, 184 },
        { "134 of a 271-minute day", 9, 7, 134, 5, 50 },
        { "135 of a 271-minute day", 9, 7, 135, 139, 184 },
        { "no minutes once placed: they stay", 7, 7, 0, 139, 184 },
    };
    // The buttons move once the minutes held reach half the day, rounded down: 241 / 2 = 120, 202
    // / 2 = 101 and 271 / 2 = 135, each tried one minute short and then exactly. The cases share
    // one screen and must keep their order, since the last expects the buttons where the case
    // before it put them, while the first needs them never moved.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        holdStatic(c.market, c.type);
        holdMinutes(c.minutes);
        s->reCalcPageFlipBtnPos();
        EXPECT_FALSE(s->pageUp->isHidden());
        EXPECT_EQ(s->pageUp->frame(), (Rect { c.previousX, 200, 32, 32 }));
        EXPECT_EQ(s->pageDown->frame(), (Rect { c.nextX, 200, 32, 32 }));
    }
}

namespace {

// One press of previous or next: the list and row it starts from, and the position, top screen and
// requests it must leave behind.
struct WalkCase {
    const char* name;
    int source;       // stk_curType
    int tag;          // 11 previous, 12 next
    // Counts in the watch list or history for sources 4 and 5, where the engine keeps the place in
    // stk_selfSelIndex, and in the product list for the others, where it keeps it in curIndex.
    int from;
    int to;           // the position afterwards
    int top;          // the screen on top afterwards
    std::vector<std::vector<int>> sent;
};

} // namespace

// Previous and next over the three sources the screen walks.
TEST_F(FuturesScreenTest, PreviousNextWalksItsSourceList)
{
    const std::vector<std::vector<int>> contract { { 2939, 2940, 2942 } };
    const WalkCase cases[] = {
        { "product list, next", 8, 12, 0, 1, screens::kFuturesChart, contract },
        { "product list, previous from the first wraps", 8, 11, 0, 2, screens::kFuturesChart, contract },
        { "product list, next from the last wraps", 8, 12, 2, 0, screens::kFuturesChart, contract },
        { "any other source walks the product list", 2, 12, 1, 2, screens::kFuturesChart, contract },
        { "watch list, a futures row stays", 4, 12, 0, 1, screens::kFuturesChart, contract },
        { "watch list, an index row opens screen 13", 4, 12, 1, 2, screens::kIndex, { { 2939, 2203, 2206, 2201 } } },
        { "history, a stock row opens screen 12", 5, 11, 0, 3, screens::kStock, { { 2939, 2203, 2204, 2941, 2201 } } },
        { "watch list, a row without a name does nothing", 4, 11, 1, 1, screens::kFuturesChart, {} },
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        holdProducts({ { kContract, "沪深300期货2612" }, { "IH2612", "上证50期货2612" }, { "CU2612", "沪铜2612" } });
        const std::vector<StockList> rows { row("IH2612", "上证50期货2612", 7), row("AU2612", "黄金2612", 17),
                                            row("SH000001", "上证指数", 0), row("SH600000", "", 3) };
        engine().responseselfsellist = rows;
        // Four rows, so previous from row 0 wraps to row 3, the stock. That row has a name here
        // but none in the watch list above.
        engine().responsehistorylist = { row("IH2612", "上证50期货2612", 8), row("AU2612", "黄金2612", 17),
                                         row("SH000001", "上证指数", 0), row("SH600000", "浦发银行", 3) };
        // Previous from row 1 would land on row 0, so that is the name to empty; the place must
        // then stay at 1. The std::string makes this compare the text and not two pointers.
        if (c.name == std::string("watch list, a row without a name does nothing"))
            engine().responseselfsellist[0].name.clear();
        engine().stk_curType = c.source;
        (c.source == 4 || c.source == 5 ? engine().stk_selfSelIndex : engine().curIndex) = c.from;
        // The contract open is the row at that place, as its tap leaves it.
        const std::vector<StockList>& walked = c.source == 4 ? engine().responseselfsellist : engine().responsehistorylist;
        engine().productCode = c.source == 4 || c.source == 5 ? walked[size_t(c.from)].code : engine().productlist[size_t(c.from)].code;
        FuturesMinuteViewController* s = open();
        ASSERT_NE(s, nullptr);
        // The tap goes to the button's actual place in the window, so the buttons are positioned
        // first; the stub is reset last, which drops the requests that open() made.
        holdStatic();
        holdMinutes(50);
        s->reCalcPageFlipBtnPos();
        StubNet::reset();
        host.tap(inWindow(c.tag == 11 ? s->pageUp : s->pageDown).center());
        settle();
        EXPECT_EQ(c.source == 4 || c.source == 5 ? engine().stk_selfSelIndex : engine().curIndex, c.to);
        EXPECT_EQ(topId(), c.top);
        std::vector<std::vector<int>> buffers = sentBuffers();
        // Just the leading buffers are compared when the walk ends on another screen, so the ones
        // expected must still come first.
        if (c.top != screens::kFuturesChart && buffers.size() > c.sent.size())
            buffers.resize(c.sent.size());  // the home screen asks for its notice on the way
        EXPECT_EQ(buffers, c.sent);
        if (c.top == screens::kFuturesChart && !c.sent.empty()) {
            // Source 5 needs no branch of its own, as its one case ends on the stock screen and
            // never gets here.
            const std::string expected = c.source == 4 ? rows[size_t(c.to)].code : engine().productlist[size_t(c.to)].code;
            EXPECT_EQ(engine().productCode, expected);
            EXPECT_EQ(engine().tmpProductCode, kContract) << "left as it was";
            // The names and codes of the futures rows reached here all end in 2612, so this holds
            // whichever of the two closes the title.
            EXPECT_EQ(s->titleC->titleStr().substr(s->titleC->titleStr().size() - 4), "2612");
            EXPECT_FALSE(engine().securityminvallist) << "the chart dropped the old minutes";
        }
        if (c.top == screens::kStock || c.top == screens::kIndex) {
            // A walk to another futures row leaves tmpProductCode behind, whereas a change of
            // screen has to bring both stock codes to the same value.
            EXPECT_EQ(engine().stk_code, engine().stk_tmpCode);
            EXPECT_EQ(engine().kline_ddeIndex, -1);
        }
        // The screen is left before the codes and lists are put back, so the next case opens it
        // anew on the fixture's contract and not on the row this walk reached.
        registry().popToRootView();
        settle();
        engine().productCode = engine().tmpProductCode = kContract;
        engine().responseselfsellist.clear();
        engine().responsehistorylist.clear();
    }
}

TEST_F(FuturesScreenTest, PreviousNextDoNothingWithOneEntryOrNone)
{
    FuturesMinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    holdStatic();
    holdMinutes(50);
    s->reCalcPageFlipBtnPos();
    // With one entry a step would wrap to the row it started from, and with none there is no row
    // to read at all; neither may send anything or change the contract.
    for (int entries : { 0, 1 }) {
        SCOPED_TRACE(entries);
        holdProducts(entries ? std::vector<std::pair<std::string, std::string>> { { kContract, "沪深300期货2612" } }
                             : std::vector<std::pair<std::string, std::string>> {});
        engine().curIndex = 0;
        StubNet::reset();
        host.tap(inWindow(s->pageDown).center());
        EXPECT_TRUE(StubNet::sent.empty());
        EXPECT_EQ(engine().productCode, kContract);
    }
}

// Only the first two pages turn: to 53 from the chart, to 54 from the K-line page.
TEST_F(FuturesScreenTest, TurningOpensTheLandscapeScreenOfThePage)
{
    const struct {
        int page;
        int top;
    } cases[] = { { 0, screens::kFuturesLandscapeChart }, { 1, screens::kFuturesLandscapeKline }, { 2, screens::kFuturesChart }, { 3, screens::kFuturesChart }, { 4, screens::kFuturesChart } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        // A marker unlike the open contract: turning must overwrite it with kContract, and a page
        // that does not turn must leave it.
        engine().tmpProductCode = "IH2612";
        engine().nFuturesMinViewPageNumber = c.page;
        FuturesMinuteViewController* s = open();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientationLandscapeRight), c.page < 2);
        host.rotate(ui::InterfaceOrientationLandscapeRight);
        settle();
        EXPECT_EQ(topId(), c.top);
        EXPECT_EQ(engine().tmpProductCode, c.top != screens::kFuturesChart ? kContract : "IH2612") << "set only when turning";
        host.rotate(ui::InterfaceOrientationPortrait);
        settle();
        registry().popToRootView();
        settle();
        // The orientation lives in the application singleton and outlasts the screen, so it is put
        // back for the next case.
        ui::Application::Instance().setStatusBarOrientation(ui::InterfaceOrientationPortrait);
    }
}

TEST_F(FuturesScreenTest, RotationHintShowsOncePerRunAndPageKindForItsTime)
{
    // One hint is due for each kind of page. The flags have to be set before open(), which already
    // shows the chart's hint and uses up its flag.
    engine().isMinShowTag = true;
    engine().isKlineShowTag = true;
    FuturesMinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    ui::ImageView* hint = s->tagImageView;
    ASSERT_EQ(hint->superview(), s->mScrollView);
    EXPECT_EQ(hint->frame(), (Rect { 100, 118, 120, 85 }));
    EXPECT_FALSE(engine().isMinShowTag);
    // 2.6 s stops just short of the hint's time, and the next 0.2 s brings it to 2.8 s, just past
    // it.
    host.step(2.6);
    EXPECT_EQ(hint->superview(), s->mScrollView);
    host.step(0.2);
    EXPECT_EQ(hint->superview(), nullptr) << "gone after 2.7 s";

    tapTab(s, 1);
    ASSERT_EQ(hint->superview(), s->mScrollView);
    // The position is in the scroll view's content, where the second page starts at 320, so the
    // hint sits 123.6 points into that page.
    EXPECT_NEAR(hint->frame().x(), 443.6, 1e-9);
    EXPECT_NEAR(hint->frame().y(), 138.65, 1e-9);
    // Back on the chart before its time: that page's hint is spent, so it only leaves.
    swipe(s, false);
    EXPECT_EQ(s->curPage, 0);
    EXPECT_EQ(hint->superview(), nullptr);
    tapTab(s, 1);
    EXPECT_EQ(hint->superview(), nullptr) << "once per run";
    // Long enough for the timer of the hint that was cut short to run out; the hint must not come
    // back.
    host.step(3);
    EXPECT_EQ(hint->superview(), nullptr);
}

TEST_F(FuturesScreenTest, HintTimerNeverFiresOnAReleasedScreen)
{
    engine().isMinShowTag = true;
    // Built by itself and not through the registry, so that reset() below really destroys it while
    // its timer is pending.
    auto released = std::make_unique<FuturesMinuteViewController>();
    ASSERT_NE(released->view(), nullptr);
    released->showTagImageView(0);
    ASSERT_TRUE(released->removeTagTimer);
    released.reset();
    host.step(3);  // the sanitizer would catch the timer reaching the freed screen
}

TEST_F(FuturesScreenTest, LeavingResetsThePagesAndThePageMemory)
{
    engine().nKindid = 8;
    // The state before leaving differs from what is expected after it: another page remembered,
    // the fourth tab open with an address loaded, and the kind that shows the underlying-stocks
    // button.
    engine().nFuturesMinViewPageNumber = 2;
    FuturesMinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    tapTab(s, 3);
    ASSERT_FALSE(s->infoPageView->url().empty());
    registry().popToRootView();
    settle();
    EXPECT_EQ(s->curPage, 0);
    EXPECT_EQ(s->curBtnTag, 1);
    EXPECT_EQ(s->mScrollView->contentOffset().x, 0);
    EXPECT_EQ(engine().nFuturesMinViewPageNumber, 0);
    EXPECT_TRUE(s->minInfoBar->BTN1->isHidden());
    EXPECT_EQ(s->minInfoBar->BTN1->title(), "标的股");
    EXPECT_EQ(s->titleC->titleStr(), "");
    EXPECT_FALSE(s->isViewShow(s->fminuteView));
    EXPECT_EQ(s->getShowViews(), (std::vector<ui::View*> { s->fminuteView })) << "the chart alone when none is flagged";
}
