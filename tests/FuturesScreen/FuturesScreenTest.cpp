#include "tests/FuturesScreen/FuturesScreenFixture.h"

#include "Core/NotificationCenter.h"
#include "Foundation/Dates.h"
#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/View/FuturesKLineView.h"
#include "Market/View/FuturesMinuteView.h"
#include "Market/View/SecurityBaseInfoView.h"
#include "Market/ViewController/BroPageExController.h"
#include "Market/ViewController/FuturesKLineViewController.h"
#include "Market/ViewController/PriceVolumeListController.h"
#include "UI/Button.h"
#include "UI/PageControl.h"
#include "UI/TabBarItem.h"
#include "UI/Toolbar.h"
#include "tests/Support/ChartGestures.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/SampleMinuteAnswers.h"

using gfx::Rect;

TEST_F(FuturesScreenTest, BandsAndPagesLieWhereTheLayoutPutsThem)
{
    FuturesMinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    // Frames are relative to the parent given in the last column. Down the screen's view the bands
    // leave no gap: tab bar 0 to 44, pages to 339, dots to 349, button strip to 376, toolbar to
    // 416. The grid menu rests above the view at -108, out of sight until it slides in.
    const struct {
        const char* name;
        const ui::View* view;
        Rect frame;
        const ui::View* parent;
    } cases[] = {
        { "tab bar", s->mToolbar, { 0, 0, 320, 44 }, s->view() },
        { "pages", s->mScrollView, { 0, 44, 320, 295 }, s->view() },
        { "info bar", s->minInfoBar, { 0, 0, 320, 35 }, s->mScrollView },
        { "chart", s->fminuteView, { 0, 36, 221, 258 }, s->mScrollView },
        { "figures", s->baseInfoV, { 221, 36, 99, 258 }, s->mScrollView },
        { "K-line page", s->klineVC->view(), { 320, 0, 320, 295 }, s->mScrollView },
        { "trades page", s->priceVolumeVC->view(), { 640, 0, 320, 295 }, s->mScrollView },
        { "news page", s->infoPageView->view(), { 960, 0, 320, 295 }, s->mScrollView },
        { "F10 page", s->f10PageView->view(), { 1280, 0, 320, 295 }, s->mScrollView },
        { "dots", s->pageControl, { 0, 339, 320, 10 }, s->view() },
        { "button strip", s->IndexView, { 0, 349, 320, 27 }, s->view() },
        { "index ticker", s->indexBarView, { 75, 349, 196, 27 }, s->view() },
        { "toolbar", s->toolbar2, { 0, 376, 320, 40 }, s->view() },
        { "grid menu", s->customMenuV, { 0, -108, 320, 44 }, s->view() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.view, nullptr);
        EXPECT_EQ(c.view->frame(), c.frame);
        EXPECT_EQ(c.view->superview(), c.parent);
    }
    // Five pages of 320 side by side make 1600, which is why page n starts at x = n * 320.
    EXPECT_EQ(s->mScrollView->contentSize(), (gfx::Size { 1600, 295 }));
    EXPECT_TRUE(s->mScrollView->isPagingEnabled());
    EXPECT_EQ(s->pageControl->numberOfPages(), 5);
    EXPECT_FALSE(s->pageControl->isUserInteractionEnabled());
    // The tab bar lies under the grid menu, which slides over it.
    const auto& children = s->view()->subviews();
    // Both iterators come from the same list, so the smaller one is the earlier subview, and an
    // earlier subview is drawn beneath a later one.
    EXPECT_LT(std::find(children.begin(), children.end(), s->mToolbar), std::find(children.begin(), children.end(), s->customMenuV));

    std::vector<std::string> titles;
    std::vector<std::string> images;
    std::vector<int> tags;
    for (const ui::TabBarItem* item : s->mToolbar->items()) {
        titles.push_back(item->title());
        images.push_back(item->image().name());
        tags.push_back(item->tag());
    }
    EXPECT_EQ(titles, (std::vector<std::string> { "分时", "K线", "价量", "资讯", "F10" }));
    EXPECT_EQ(images, (std::vector<std::string> { "mline.png", "Kline.png", "PriceVolume.png", "Information.png", "F10.png" }));
    EXPECT_EQ(tags, (std::vector<int> { 1, 2, 3, 4, 5 }));
    EXPECT_EQ(s->mToolbar->selectedItem(), s->mToolbar->items()[0]);

    // SetUp empties selfselstocklist, so the contract is not a member and only the button that
    // adds it shows.
    EXPECT_FALSE(s->addSelBtn->isHidden());
    EXPECT_TRUE(s->delSelBtn->isHidden());
    EXPECT_TRUE(s->pageUp->isHidden()) << "no minutes yet";
    EXPECT_TRUE(s->pageDown->isHidden());
    EXPECT_EQ(s->minInfoBar->BTN1->title(), "标的股");
    EXPECT_TRUE(s->minInfoBar->BTN1->isHidden()) << "kind 1 has no underlying stocks";
    EXPECT_TRUE(s->minInfoBar->BTN2->isHidden());
    s->customMenuV->layoutIfNeeded();
    host.record();
    std::vector<std::string> menu;
    for (const ui::Button* button : s->customMenuV->buttons())
        menu.push_back(button->title());
    EXPECT_EQ(menu, (std::vector<std::string> { "加入自选", "我的自选" }));
    EXPECT_EQ(s->titleC->titleStr(), "沪深300… IF2612") << "the name cut to 70 points, the contract's code whole";
    EXPECT_EQ(s->getShowViews(), (std::vector<ui::View*> { s->fminuteView, s->baseInfoV }));
}

TEST_F(FuturesScreenTest, AppearanceFollowsKindMembershipPageAndProduct)
{
    // newProduct makes tmpProductCode differ from productCode, which is how the screen learns that
    // another product was chosen. The bars are dropped for it only when the screen opens on page
    // 0; opened on page 1, the K-line page itself, they stay.
    const struct {
        const char* name;
        int kind;
        bool member;
        int page;
        bool newProduct;
        bool underlying;
        bool klineCleared;
    } cases[] = {
        { "kind 8 shows the underlying stocks", 8, false, 0, false, true, false },
        { "kind 127 too", 127, true, 0, false, true, false },
        { "another product on the intraday page drops the K-line page's bars", 2, false, 0, true, false, true },
        { "another product on the K-line page keeps them", 2, false, 1, true, false, false },
        { "a page out of range opens the first", 2, false, 9, false, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine().nKindid = c.kind;
        engine().selfselstocklist.clear();
        if (c.member)
            engine().addSelfSelStock(kContract);
        engine().nFuturesMinViewPageNumber = c.page;
        engine().tmpProductCode = c.newProduct ? "IH2612" : kContract;
        // Three bars are held before each opening, so that an empty list afterwards can only mean
        // that opening the screen cleared it.
        engine().stk_kline.resize(3);
        FuturesMinuteViewController* s = open();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->minInfoBar->BTN1->isHidden(), !c.underlying);
        EXPECT_EQ(s->delSelBtn->isHidden(), !c.member);
        EXPECT_EQ(s->addSelBtn->isHidden(), c.member);
        // Pages run from 0 to 4, so the case with page 9 is expected on page 0, at offset 0 and
        // with the first tab selected.
        const int page = c.page < 5 ? c.page : 0;
        EXPECT_EQ(s->curPage, page);
        EXPECT_EQ(s->mScrollView->contentOffset().x, page * 320);
        EXPECT_EQ(s->mToolbar->selectedItem(), s->mToolbar->items()[size_t(page)]);
        EXPECT_EQ(engine().stk_kline.empty(), c.klineCleared);
        EXPECT_EQ(engine().tmpProductCode, c.newProduct ? "IH2612" : kContract) << "only the lists and turning set it";
        // The screen is left after each case so that the next open() starts afresh with its own
        // kind and page. Leaving must also put the stored page number back to 0, which the case
        // opened on page 1 shows.
        registry().popToRootView();
        settle();
        EXPECT_EQ(engine().nFuturesMinViewPageNumber, 0);
    }
    // The last case keeps its three bars, and neither TearDown nor the next SetUp would remove
    // them.
    engine().stk_kline.clear();
}

// The code loses a market's prefix only: a contract listed without one keeps its letters.
TEST_F(FuturesScreenTest, LongNameIsCutInTheTitleAndTheCodeLosesOnlyAMarketsPrefix)
{
    // The space in front of each expected ending is part of the check: "SFTF2612" left whole would
    // end in "SFTF2612" and fail to match " TF2612", and "IF2612" robbed of its letters would fail
    // to match " IF2612".
    const struct {
        const char* code;
        const char* shown;
    } cases[] = { { "IF2612", " IF2612" }, { "SFTF2612", " TF2612" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        engine().productCode = engine().tmpProductCode = c.code;
        engine().securityMinuteTitle = "沪深三百股指期货二六一二合约连续";
        FuturesMinuteViewController* s = open();
        ASSERT_NE(s, nullptr);
        const std::string title = s->titleC->titleStr();
        EXPECT_NE(title.find("…"), std::string::npos) << title;
        EXPECT_TRUE(title.ends_with(c.shown)) << title;
        registry().popToRootView();
        settle();
    }
}

namespace {

// One state of the engine before a refresh and what the refresh must send. full is the argument of
// processRefresh. In buffers the outer list has one entry per buffer sent and the inner one the
// request types packed into it, so an empty outer list means that nothing goes out.
struct RefreshCase {
    const char* name;
    bool full;
    bool staticHeld;
    const char* staticCode;
    int market, type;
    int minutes;  // -1: no series at all
    bool indexDue;
    std::vector<std::vector<int>> buffers;
};

} // namespace

// What one refresh of the intraday page sends, in one group pack.
TEST_F(FuturesScreenTest, RefreshBatchFollowsWhatIsHeld)
{
    // 2939 asks for the static record, 2940 for the quote and 2942 for the minutes. An incremental
    // refresh leaves out the static record, as the one held is still good.
    const std::vector<int> whole { 2939, 2940, 2942 };
    const std::vector<int> incremental { 2940, 2942 };
    // A whole batch is due when forced, when the static record is absent or of another code, or
    // when no minutes are held. Otherwise the length of the day decides, and that depends on
    // market and type: 202 minutes complete a day of market 4 type 17 and nothing is sent, while
    // for market 4 type 7 the same 202 fall short of 241 and an increment goes out. Being forced
    // wins over a complete day.
    const RefreshCase cases[] {
        { "forced", true, true, kContract, 7, 7, 100, false, { whole } },
        { "no static record", false, false, kContract, 7, 7, 100, false, { whole } },
        { "static record of another code", false, true, "IH2612", 7, 7, 100, false, { whole } },
        { "no series", false, true, kContract, 7, 7, -1, false, { whole } },
        { "empty series", false, true, kContract, 7, 7, 0, false, { whole } },
        { "minutes held", false, true, kContract, 7, 7, 100, false, { incremental } },
        { "index quotes due join", false, true, kContract, 7, 7, 100, true, { { 2940, 2942, 2207 } } },
        { "complete 241-minute day", false, true, kContract, 7, 7, 241, true, {} },
        { "complete 202-minute day of market 4 type 17", false, true, kContract, 4, 17, 202, false, {} },
        { "202 minutes are not a whole 241-minute day", false, true, kContract, 4, 7, 202, false, { incremental } },
        { "complete 271-minute day of market 9", false, true, kContract, 9, 7, 271, false, {} },
        { "270 minutes of market 9", false, true, kContract, 9, 7, 270, false, { incremental } },
        { "complete day, forced", true, true, kContract, 7, 7, 241, false, { whole } },
    };
    FuturesMinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    for (const RefreshCase& c : cases) {
        SCOPED_TRACE(c.name);
        dropRecords();
        if (c.staticHeld)
            holdStatic(c.market, c.type, c.staticCode);
        // The start position 57 does not show here, since only request types are compared;
        // IncrementalRefreshAsksFromTheHeldPosition checks the position itself.
        if (c.minutes >= 0)
            holdMinutes(c.minutes, 57);
        engine().isRequestIndexInfo = c.indexDue;
        StubNet::reset();
        s->processRefresh(c.full);
        EXPECT_EQ(sentBuffers(), c.buffers);
        // The flag falls only when a batch has carried 2207 out. With the complete 241-minute day
        // nothing is sent, so the index quotes stay due for a later refresh.
        EXPECT_EQ(engine().isRequestIndexInfo, c.indexDue && c.buffers.empty()) << "the quotes go out once";
    }
}

// A contract's day complete at its close asks for nothing more while it is the broker's; once a
// new connection was made or the clock reached the next weekday session's open, the page loads it
// whole, and the refresh button asks for a complete day whole.
TEST_F(FuturesScreenTest, ACompleteDayTheBrokerMayHaveLeftIsLoadedWhole)
{
    FuturesMinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    const double pinned = fnd::Dates::now();
    // Friday's close; the next session opens on Monday at 09:15.
    const double nextOpen = *fnd::Dates::parseMoment("2026-12-14 09:15:00");
    const std::vector<std::vector<int>> whole { { 2939, 2940, 2942 } };
    // btnAction is given a button of the test's own; with tag 0 it must bring the full refresh,
    // even though the day held is complete.
    ui::Button refresh;
    refresh.setTag(0);
    // signal runs once the complete day is held and changes one thing, the clock or the
    // connection; button then chooses between the refresh button and an ordinary refresh.
    const struct {
        const char* name;
        std::function<void()> signal;
        bool button;
        std::vector<std::vector<int>> sent;
    } cases[] = {
        { "still the broker's day", [] {}, false, {} },
        { "Saturday at the open's hour: no session", [] { fnd::Dates::pin(*fnd::Dates::parseMoment("2026-12-12 09:16:00")); },
          false, {} },
        { "a minute before the next open", [&] { fnd::Dates::pin(nextOpen - 60); }, false, {} },
        { "the clock at the next open", [&] { fnd::Dates::pin(nextOpen); }, false, whole },
        { "a new connection", [] { sendOnANewConnection(); }, false, whole },
        { "the refresh button", [] {}, true, whole },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fnd::Dates::pin(*fnd::Dates::parseMoment("2026-12-11 15:20:00"));
        dropRecords();
        // Market 9 has the 271-minute day, so the answer built below fills it exactly.
        holdStatic(9, 7);
        // The day's 271 minutes (from 09:15) as the market server answers them.
        StubNet::reset();
        engine().requestDynamic(kContract);
        // The low six bits of a request's first byte are its id. The answer has to carry the same
        // id to be matched with the request just sent.
        const uint8_t id = StubNet::sent.back()[0] & 0x3F;
        Bytes day { 0, 0, 0 };
        put16(day, 0);
        put16(day, 271);
        // Four 32-bit values per minute: the time as hhmm, the price, a growing volume and a
        // constant 39000. 555 is 09:15 in minutes, so i = 0 gives 915, i = 45 gives 1000 and i =
        // 270 gives 1345.
        for (int i = 0; i < 271; ++i)
            for (int32_t v : { (555 + i) / 60 * 100 + (555 + i) % 60, 39000 + i, 10 * (i + 1), 39000 })
                put32(day, v);
        const Bytes packet = answer(id, 2942, day);
        // The day comes in through procResponse instead of holdMinutes, so the engine takes it as
        // an answer received at 15:20 on the current connection. The cases then move away from
        // that moment.
        engine().procResponse(packet.data(), int(packet.size()), nullptr);
        engine().isbusy = false;
        ASSERT_TRUE(engine().futuresHeldDayComplete());
        // The signal comes before the log is emptied, so that whatever a new connection sends is
        // not counted as part of the refresh.
        c.signal();
        StubNet::reset();
        if (c.button)
            s->btnAction(&refresh);
        else
            s->processRefresh(false);
        EXPECT_EQ(sentBuffers(), c.sent);
    }
    // Goes back to the moment SetUp pinned. If an assertion ends the test early this line is
    // skipped, but TearDown still restores the clock that was there before the test.
    fnd::Dates::pin(pinned);
}

// The position asked from is the index of the last minute held (which the answer rewrites), not
// the position the last answer started at: after a whole answer (position 0) that would be the
// whole day again.
TEST_F(FuturesScreenTest, IncrementalRefreshAsksFromTheHeldPosition)
{
    FuturesMinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    holdStatic();
    // The start position must make no difference. Were it sent by mistake, the request would end
    // in 00 00 or 23 01 instead of C7 00, which is 199, the last index of 200 minutes, low byte
    // first.
    for (int pos : { 0, 0x0123 }) {
        SCOPED_TRACE(pos);
        holdMinutes(200, pos);
        StubNet::reset();
        s->processRefresh(false);
        const std::vector<SentRequest> sent = RequestLog::read();
        // The quote request comes first in the group, so the minutes are the second entry.
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[1].type, 2942);
        EXPECT_EQ(sent[1].kind, 1) << "an incremental request";
        Bytes tail { 0xC7, 0x00 };  // minute 199
        ASSERT_GE(sent[1].payload.size(), 2u);
        EXPECT_EQ(Bytes(sent[1].payload.end() - 2, sent[1].payload.end()), tail);
    }
    // A code too long for a request counts as missing: nothing goes out.
    engine().productCode = std::string(200, 'A');
    StubNet::reset();
    s->processRefresh(true);
    EXPECT_TRUE(StubNet::sent.empty());
}

namespace {

// A 2942 answer of minutes first..first+count-1 starting at the answer's position, each priced
// base + its index.
Bytes minuteValues(int position, int first, int count, int base)
{
    // Three zero bytes come first, then the position and the count as 16-bit values, then the
    // minutes. position and first are separate arguments because one tells the engine where the
    // answer starts and the other sets times and prices; the two must agree for a minute to land
    // under its own time.
    Bytes day { 0, 0, 0 };
    put16(day, position);
    put16(day, count);
    // With base 40000, minute 49 becomes time 1004, price 40049 and volume 500, so a price tells
    // both which minute it is and which answer brought it.
    for (int i = first; i < first + count; ++i)
        for (int64_t v : { int64_t((555 + i) / 60 * 100 + (555 + i) % 60), int64_t(base + i), int64_t(10 * (i + 1)), int64_t(39000) })
            put32(day, v);
    return day;
}

// The broker's answer of a type (tag kind `kind`) under the request id of now.
void answerNow(DataEngine& e, int kind, int type, const Bytes& payload)
{
    // The answer takes its id from the engine's current tag, cut to six bits; the two bits above
    // hold the kind, 0 for a whole request and 1 for an incremental one. An id of 5 thus goes out
    // as 0x05 or as 0x45.
    const uint8_t id = e.__ctag & 0x3F;
    const Bytes packet = answer(uint8_t(id | kind << 6), type, payload);
    e.procResponse(packet.data(), int(packet.size()), nullptr);
}

// A contract's quote whose day volume stays put.
Bytes contractQuote()
{
    Bytes d;
    put8(d, 1);
    // The prices, volume, average and position are those of holdQuote, and 38950 is the figure
    // holdStatic sets as totalequity.
    for (int32_t v : { 39100, 39000, 39200, 38900, 5000, 0, 0, 0, 39010, 38950, 2000, 0 })
        put32(d, v);
    put16(d, 0);
    put16(d, 0);
    return d;
}

} // namespace

// The day is asked for whole once: a tick before its answer asks nothing of the minutes; then each
// tick asks from the last minute held, and each answer lands where its position says, also one
// that comes late.
TEST_F(FuturesScreenTest, TheDayIsAskedWholeOnceThenOnlyWhatIsNew)
{
    FuturesMinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    holdStatic();
    DataEngine& e = engine();
    // The broker answers a group in its order: the contract's static data (asked with the whole
    // day) and its quote, then the minutes.
    const auto deliver = [&](int kind, const Bytes& payload) {
        // Only the whole batch contains 2939, so only then is a static answer delivered.
        // holdStatic afterwards puts the fixture's record in its place, so that market 7 and type
        // 7, and with them the 241-minute day, hold for the rest of the test.
        if (kind == 0) {
            answerNow(e, 0, 2939, testing_support::staticAnswer(kContract, "沪深300期货2612"));
            holdStatic();
        }
        answerNow(e, 0, 2940, contractQuote());
        answerNow(e, kind, 2942, payload);
        e.isbusy = false;
    };
    // Reads the position from the last two payload bytes, low byte first: 31 00 gives 49. The
    // minutes must be the last request sent, otherwise the result is -1, which matches no expected
    // position.
    const auto lastPosition = [] {
        const std::vector<SentRequest> sent = RequestLog::read();
        if (sent.empty() || sent.back().type != 2942 || sent.back().payload.size() < 2)
            return -1;
        return int(sent.back().payload.end()[-2] | sent.back().payload.end()[-1] << 8);
    };
    const std::vector<std::vector<int>> whole { { 2939, 2940, 2942 } }, increment { { 2940, 2942 } };

    StubNet::reset();
    s->processRefresh(false);
    EXPECT_EQ(sentBuffers(), whole);
    // While the whole day is unanswered a tick sends nothing at all, not even the quote, however
    // many ticks pass.
    for (int tick = 0; tick < 3; ++tick) {
        StubNet::reset();
        s->processRefresh(false);
        EXPECT_EQ(sentBuffers(), std::vector<std::vector<int>> {}) << "the whole day is on its way";
    }
    // Minutes 0 to 49 arrive, so the next request starts at 49 and not at 50: the newest minute
    // may still change and is fetched again.
    deliver(0, minuteValues(0, 0, 50, 39000));
    ASSERT_TRUE(e.securityminvallist);
    ASSERT_EQ(e.securityminvallist->minvallist.size(), 50u);

    StubNet::reset();
    s->processRefresh(false);
    EXPECT_EQ(sentBuffers(), increment);
    EXPECT_EQ(lastPosition(), 49);
    // A second tick before the answer asks again from the same minute.
    StubNet::reset();
    s->processRefresh(false);
    EXPECT_EQ(sentBuffers(), increment);
    EXPECT_EQ(lastPosition(), 49);

    // The first answer covers 49 to 51 and makes 52 minutes, the last at 40051. The late one
    // covers only 49 and 50, so minute 51 keeps 40051. The third starts at 51 and ends at 54,
    // which makes 55. The fourth starts at 60 with 55 held and would leave minutes 55 to 59 empty;
    // held = 0 marks that the day must go.
    const struct {
        const char* name;
        int position, first, count, base;
        size_t held;
        int32_t lastPrice;  // of the newest minute held
        int asked;          // where the next tick asks from
    } answers[] = {
        { "minute 49 rewritten, two new", 49, 49, 3, 40000, 52, 40051, 51 },
        { "the second tick's, late: rewrites what it holds, keeps the newer", 49, 49, 2, 41000, 52, 40051, 51 },
        { "the next", 51, 51, 4, 43000, 55, 43054, 54 },
        // Answered from elsewhere than asked, the broker's minutes are not the day held: it goes,
        // and the next tick asks for the day whole.
        { "past the minutes held: a hole, the day held left", 60, 60, 2, 42000, 0, 0, 0 },
    };
    int32_t minute50 = 0;
    for (const auto& a : answers) {
        SCOPED_TRACE(a.name);
        deliver(1, minuteValues(a.position, a.first, a.count, a.base));
        if (a.held == 0) {
            EXPECT_EQ(e.securityminvallist, nullptr);
            StubNet::reset();
            s->processRefresh(false);
            EXPECT_EQ(sentBuffers(), whole);
            continue;
        }
        const auto& held = e.securityminvallist->minvallist;
        ASSERT_EQ(held.size(), a.held);
        EXPECT_EQ(held.back().newprice, a.lastPrice);
        // The time is worked out from the index, so a minute missing, doubled or out of order
        // would show at the first wrong place.
        for (size_t i = 1; i < held.size(); ++i)
            ASSERT_EQ(held[i].dtime, (555 + int(i)) / 60 * 100 + (555 + int(i)) % 60) << "minute " << i << " in its place";
        // Noted on each pass and compared after the loop: 40050 from the first answer, then 41050
        // from the late one. The third answer starts at 51 and must leave it alone.
        minute50 = held[50].newprice;
        StubNet::reset();
        s->processRefresh(false);
        EXPECT_EQ(lastPosition(), a.asked);
    }
    EXPECT_EQ(minute50, 41050) << "the late answer's minute 50";
}

// One connection answers in order: a tick's minutes lost while its quote is answered are passed
// over, and the next tick's minutes, asked from further on, land where they were asked from. They
// are never taken for the lost request's (asked from an earlier minute), which would make them the
// broker's new day and take the day held with them.
TEST_F(FuturesScreenTest, MinutesAskedAfterALostAnswerAreTakenForTheirOwnRequest)
{
    FuturesMinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    holdStatic();
    DataEngine& e = engine();
    // Clearing isbusy stands for the engine being idle again, so the ticks can follow each other
    // without waiting for answers.
    const auto tick = [&] {
        s->processRefresh(false);
        e.isbusy = false;
    };
    // The first tick asks for the whole day, and its three answers follow in the order of the
    // group: static data, quote, minutes 0 to 49.
    tick();
    answerNow(e, 0, 2939, testing_support::staticAnswer(kContract, "沪深300期货2612"));
    holdStatic();
    answerNow(e, 0, 2940, contractQuote());
    answerNow(e, 0, 2942, minuteValues(0, 0, 50, 39000));
    ASSERT_TRUE(e.securityminvallist);

    // Two requests from minute 49 are now open. The first gets its quote and minutes 49 to 51, the
    // second its quote only.
    tick();  // from minute 49
    tick();  // from minute 49 again, before the first one's answer
    answerNow(e, 0, 2940, contractQuote());
    answerNow(e, 1, 2942, minuteValues(49, 49, 3, 40000));
    answerNow(e, 0, 2940, contractQuote());  // the second tick's minutes are lost
    ASSERT_EQ(e.securityminvallist->minvallist.size(), 52u);
    // This request starts at 51 while the second one, from 49, is still unanswered. The quote that
    // comes next belongs to this third tick and shows that the second tick's minutes will not come
    // any more.
    tick();  // from minute 51
    answerNow(e, 0, 2940, contractQuote());
    answerNow(e, 1, 2942, minuteValues(51, 51, 4, 43000));
    ASSERT_TRUE(e.securityminvallist) << "the day held stays";
    const auto& held = e.securityminvallist->minvallist;
    ASSERT_EQ(held.size(), 55u);
    // Minute 50 is still the first answer's, as the later one began at 51 and replaced only the
    // minutes from there on.
    EXPECT_EQ(held[50].newprice, 40050);
    EXPECT_EQ(held[51].newprice, 43051) << "from minute 51, where it was asked from";
    EXPECT_EQ(held.back().newprice, 43054);
}

// A tab tap and a swipe to each page: what goes out and what loads.
TEST_F(FuturesScreenTest, TabsAndSwipesTurnThePagesAndAskForThem)
{
    FuturesMinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    holdStatic();
    holdMinutes(100);
    // url is a part of the address the page must load, null for the pages that show no web page.
    // Those two send requests to the broker, while the news and company pages send none.
    const struct {
        int page;
        std::vector<std::vector<int>> sent;
        const char* url;
    } cases[] = {
        { 1, { { 2940, 2944 } }, nullptr },
        { 2, { { 2941 } }, nullptr },
        { 3, {}, "/wap/html/1/market/indexqhtouch.html" },
        { 4, {}, "/wap/html/1/spsc/IF2612/1.html" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        engine().stk_kline.clear();
        // Exactly one bar is held in each case, whatever the page before left, so the K-line page
        // asks without the static record.
        engine().stk_kline.resize(1);
        StubNet::reset();
        tapTab(s, c.page);
        EXPECT_EQ(s->curPage, c.page);
        // The tabs' tags count from 1 and the pages from 0.
        EXPECT_EQ(s->curBtnTag, c.page + 1);
        EXPECT_EQ(engine().nFuturesMinViewPageNumber, c.page);
        EXPECT_EQ(s->pageControl->currentPage(), c.page);
        EXPECT_EQ(s->mScrollView->contentOffset().x, c.page * 320);
        EXPECT_EQ(sentBuffers(), c.sent);
        if (c.url) {
            const std::string& url = (c.page == 3 ? s->infoPageView : s->f10PageView)->url();
            EXPECT_NE(url.find(c.url), std::string::npos) << url;
        }
    }
    // Tapping the intraday tab sends nothing; swiping back to it refreshes it.
    StubNet::reset();
    tapTab(s, 0);
    EXPECT_EQ(s->curPage, 0);
    EXPECT_TRUE(StubNet::sent.empty());
    // Swipes to the K-line page and empties the log there, so that only the way back is counted.
    // As 100 minutes are held, that way back asks for an increment.
    swipe(s, true);
    ASSERT_EQ(s->curPage, 1);
    EXPECT_EQ(s->curBtnTag, 2);
    EXPECT_EQ(s->mToolbar->selectedItem(), s->mToolbar->items()[1]);
    StubNet::reset();
    swipe(s, false);
    EXPECT_EQ(s->curPage, 0);
    EXPECT_EQ(engine().nFuturesMinViewPageNumber, 0);
    EXPECT_EQ(sentBuffers(), (std::vector<std::vector<int>> { { 2940, 2942 } }));
    engine().stk_kline.clear();
}

// Over the charts themselves: a quick swipe turns the page on every page, and a finger held first
// drives the chart's cursor and turns nothing.
TEST_F(FuturesScreenTest, OverTheChartsASwipeTurnsThePageAndAHeldFingerDrivesTheCursor)
{
    FuturesMinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    holdStatic();
    holdQuote();
    holdMinutes(100);
    s->fminuteView->reCalcData();
    ui::View* minute = s->fminuteView;
    ui::View* kline = s->klineVC->klineView;
    ui::View* prices = s->priceVolumeVC->view();
    ui::View* news = s->infoPageView->view();
    ui::View* company = s->f10PageView->view();
    // The rows form one walk: each starts on the page where the row before ended, up from 0 to 4
    // and back to 0, so their order matters. The fourth value is true towards the next page and
    // false towards the previous one, and the fifth is the page expected afterwards. In the two
    // rows whose third value is true the finger is held and the page stays.
    testing_support::walkPages(host, [s] { return s->curPage; },
                               {
                                   { 0, minute, true, true, 0, true },
                                   { 0, minute, false, true, 1, false },
                                   { 1, kline, true, true, 1, true },
                                   { 1, kline, false, true, 2, false },
                                   { 2, prices, false, true, 3, false },
                                   { 3, news, false, true, 4, false },
                                   { 4, company, false, false, 3, false },
                                   { 3, news, false, false, 2, false },
                                   { 2, prices, false, false, 1, false },
                                   { 1, kline, false, false, 0, false },
                               },
                               testing_support::keepDayBarsOn(kline));
    engine().clearKlineData();
}

TEST_F(FuturesScreenTest, CurrentTabAgainOnlyPutsTheMenuAway)
{
    FuturesMinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    tapTab(s, 2);
    s->showMenuView();
    settle();
    // Makes sure the menu has really left its resting place; otherwise the check for -108 below
    // would pass with nothing done.
    ASSERT_GT(s->customMenuV->frame().y(), -108);
    // The slid-in menu lies over the tab bar: the selection comes as a tap would deliver it.
    StubNet::reset();
    s->didSelectItem(*s->mToolbar, *s->mToolbar->items()[2]);
    EXPECT_TRUE(StubNet::sent.empty());
    EXPECT_EQ(s->customMenuV->frame().y(), -108);
    EXPECT_EQ(s->curPage, 2);
}

TEST_F(FuturesScreenTest, CompanyPageNeedsAProductListAndASafeCode)
{
    // The code goes into the address in capitals, so cu2612 becomes CU2612. Codes with characters
    // that would change the path or the query, such as a slash or a question mark, load nothing,
    // and neither does a single letter.
    const struct {
        const char* code;
        const char* listTitle;
        const char* url;  // null: nothing loaded
    } cases[] = {
        { "cu2612", "商品期货", "/wap/html/1/spsc/CU2612/1.html" },
        { "IF2612", "", nullptr },
        { "IF26/../x", "股指期货", nullptr },
        { "IF2612?a=1", "股指期货", nullptr },
        { "I", "股指期货", nullptr },
    };
    FuturesMinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The page is wiped before each case, or the address loaded for the first code would still
        // be found in the cases where nothing may load.
        s->f10PageView->reset();
        s->f10PageView->seturl("");
        engine().productCode = c.code;
        engine().prodcutListTile = c.listTitle;
        s->loadF10Page();
        if (c.url)
            EXPECT_NE(s->f10PageView->url().find(c.url), std::string::npos) << s->f10PageView->url();
        else
            EXPECT_EQ(s->f10PageView->url(), "");
        EXPECT_EQ(s->mToolbar->selectedItem(), s->mToolbar->items()[4]) << "the tab is selected whatever";
    }
}

// Each page refreshes on its own timer while shown, the engine idle and the interval passed.
TEST_F(FuturesScreenTest, TimersRefreshOnlyTheirOwnPage)
{
    FuturesMinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    holdStatic();
    holdMinutes(100);
    engine().stk_kline.resize(1);
    // Timer 2 serves the intraday page every 6 seconds, timer 3 the K-line page and timer 1 the
    // trades page every 15. Hence 7 seconds are enough for timer 2 and 5 are not, and 16 are
    // enough for the others. The cases with 100 seconds are long past the interval, so only the
    // wrong page can hold them back.
    engine().t1 = 15, engine().t2 = 6, engine().t3 = 15;
    const struct {
        const char* name;
        int page;
        int timer;
        double secondsAgo;
        bool busy;
        std::vector<std::vector<int>> sent;
    } cases[] = {
        { "timer 2 on the intraday page", 0, 2, 7, false, { { 2940, 2942 } } },
        { "timer 2 before its interval", 0, 2, 5, false, {} },
        { "timer 2 while busy", 0, 2, 7, true, {} },
        { "timer 1 on the intraday page", 0, 1, 100, false, {} },
        { "timer 3 on the K-line page", 1, 3, 16, false, { { 2940, 2944 } } },
        { "timer 2 on the K-line page", 1, 2, 100, false, {} },
        { "timer 1 on the trades page", 2, 1, 16, false, { { 2941 } } },
        { "timer 3 on the trades page", 2, 3, 100, false, {} },
        { "timer 2 on the news page", 3, 2, 100, false, {} },
        { "timer 3 on the company page", 4, 3, 100, false, {} },
    };
    // The empty first place lets a case's timer number be used as the index. The entries point at
    // the engine's own handles because tick() creates a timer in a handle that has none, and
    // TearDown invalidates it there.
    base::TimerHandle* timers[] = { nullptr, &engine().updatetimer1, &engine().updatetimer2, &engine().updatetimer3 };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s->switchPage(c.page, false);
        engine().isbusy = c.busy;
        StubNet::reset();
        // tick() works out the same value for savDistance, so the exact comparison below needs
        // now() to give the same time in both places.
        const double stamp = ViewBaseController::now() - c.secondsAgo;
        tick(*timers[c.timer], s, c.secondsAgo);
        EXPECT_EQ(sentBuffers(), c.sent);
        EXPECT_EQ(s->savDistance, stamp) << "a timer refresh keeps the stamp";
    }
    engine().isbusy = false;
    engine().stk_kline.clear();
}

TEST_F(FuturesScreenTest, ActivationRefreshesThePageInFullAndResignationHidesTheCursor)
{
    FuturesMinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    holdStatic();
    // 241 minutes are a complete day for market 7 type 7, for which an ordinary refresh sends
    // nothing. The batch expected on page 0 therefore shows that activation forces the refresh.
    holdMinutes(241);
    engine().stk_kline.resize(1);
    // Activation puts the static record, 2939, in front of what each broker page normally asks
    // for. The news page has no broker data and sends nothing.
    const struct {
        int page;
        std::vector<std::vector<int>> sent;
    } cases[] = {
        { 0, { { 2939, 2940, 2942 } } },
        { 1, { { 2939, 2940, 2944 } } },
        { 2, { { 2939, 2941 } } },
        { 3, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        s->switchPage(c.page, false);
        StubNet::reset();
        s->didBecomeActive({});
        EXPECT_EQ(sentBuffers(), c.sent);
    }
    // Back to the intraday page first, as it is that page's chart which must stop taking touches
    // when the program is put aside.
    s->switchPage(0, false);
    s->willResignActive({});
    EXPECT_FALSE(s->fminuteView->isUserInteractionEnabled());
    engine().stk_kline.clear();
}
