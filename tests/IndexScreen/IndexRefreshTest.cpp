#include "tests/IndexScreen/IndexScreenFixture.h"

#include "Core/Clock.h"
#include "Foundation/Dates.h"
#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/View/IndexGXListView.h"
#include "Market/View/KLineCodes.h"
#include "Market/View/KLineView.h"
#include "Market/View/MinuteView.h"
#include "Market/ViewController/KlineInScrollViewController.h"

#include <string>

namespace {

struct RefreshCase {
    const char* name;
    bool analysis;        // the contribution list instead of the chart and figures
    bool staticHeld;
    int minutes;          // -1: no minute record at all
    int market;
    bool full;
    bool infoMine;        // the index has information-mine items
    bool indexSummaryDue;
    std::vector<std::vector<int>> buffers;
};

} // namespace

// Every row of the batch table: what one refresh of the chart page puts in its group pack.
TEST_F(IndexScreenTest, RefreshBatchFollowsWhatIsShownAndHeld)
{
    const RefreshCase cases[] {
        { "complete day", false, true, 241, 1, false, true, true, {} },
        { "complete day of a 301-minute market is not complete at 241", false, true, 241, 3, false, false, false,
          { { 2203, 2206, 2201 } } },
        { "complete day, full", false, true, 241, 1, true, false, false, { { 2939, 2203, 2206, 2201 } } },
        { "chart, minutes and static held", false, true, 100, 1, false, false, false, { { 2203, 2206, 2201 } } },
        { "chart, nothing held", false, false, -1, 1, false, false, false, { { 2939, 2203, 2206, 2201 } } },
        { "chart, nothing held, information mine", false, false, -1, 1, false, true, false,
          { { 2939, 2203, 2206, 2957, 2201 } } },
        { "chart, empty minute record", false, true, 0, 1, false, false, false, { { 2203, 2206, 2201 } } },
        { "analysis, minutes held", true, true, 100, 1, false, false, false, { { 2203, 2929 } } },
        { "analysis, minutes held, index summary due", true, true, 100, 1, false, true, true,
          { { 2203, 2929, 2207 } } },
        // None held nor asked: the day under the contributions too, for the chart shown again.
        { "analysis, no minutes", true, false, -1, 1, false, false, false, { { 2939, 2203, 2206, 2201, 2929 } } },
        // A whole load asks the day under the contributions too: the chart shown again draws it.
        { "analysis, full", true, true, 100, 1, true, false, false, { { 2939, 2203, 2206, 2201, 2929 } } },
    };
    // After the close, where a complete day can be today's.
    const double pinned = fnd::Dates::now();
    fnd::Dates::pin(*fnd::Dates::parseMoment("2026-12-11 15:05:00"));
    MinuteDPViewController* s = open();
    ASSERT_NE(s, nullptr);
    for (const RefreshCase& c : cases) {
        SCOPED_TRACE(c.name);
        s->sDict["minuteV"] = s->sDict["baseInfoV"] = !c.analysis;
        s->sDict["indexGXV"] = c.analysis;
        engine().securitystaticlist.reset();
        engine().stk_minute.reset();
        if (c.staticHeld)
            holdStatic(c.market);
        if (c.minutes >= 0)
            holdMinutes(c.minutes);
        engine().list_infoMine = c.infoMine;
        engine().infoMineTime = 1030;
        engine().isRequestIndexInfo = c.indexSummaryDue;
        // Requests of earlier cases never answered: a fresh stand-in socket forgets them.
        engine().setNetSocketCalls(StubNet::calls());
        StubNet::reset();
        s->processRefresh(c.full);
        EXPECT_EQ(sentBuffers(), c.buffers);
        // The summary goes out once, with the batch that carried it.
        EXPECT_EQ(engine().isRequestIndexInfo, c.indexSummaryDue && c.buffers.empty());
    }
    fnd::Dates::pin(pinned);
}

TEST_F(IndexScreenTest, HeldMinutesAreExtendedAndTheContributionListAsksForItsFirstThirty)
{
    MinuteDPViewController* s = open();
    ASSERT_NE(s, nullptr);
    holdStatic();
    holdMinutes(100);
    s->processRefresh(false);
    const std::vector<SentRequest> sent = RequestLog::read();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].type, 2201);
    EXPECT_EQ(sent[2].kind, 1) << "the minutes after those held";

    s->sDict["minuteV"] = s->sDict["baseInfoV"] = false;
    s->sDict["indexGXV"] = true;
    StubNet::reset();
    s->processRefresh(false);
    const std::vector<SentRequest> list = RequestLog::read();
    ASSERT_EQ(list.size(), 2u);
    // The market prefix alone, then type 1, position 0, 30 rows.
    EXPECT_EQ(list[1].payload, (Bytes { 'S', 'H', 1, 0, 0, 30, 0 }));
}

TEST_F(IndexScreenTest, NoCodeOrAnOverlongCodeSendsNothing)
{
    MinuteDPViewController* s = open();
    ASSERT_NE(s, nullptr);
    for (const std::string& code : { std::string(), "SH" + std::string(126, '1') }) {
        SCOPED_TRACE(code.size());
        engine().stk_code = code;
        StubNet::reset();
        s->processRefresh(true);
        host.tap(refreshButton(s));
        host.tap(s->addSelBtn);
        EXPECT_TRUE(StubNet::sent.empty());
        EXPECT_TRUE(engine().selfselstocklist.empty());
    }
    // 127 bytes still fit the request buffer.
    engine().stk_code = "SH" + std::string(125, '1');
    StubNet::reset();
    s->processRefresh(true);
    EXPECT_FALSE(StubNet::sent.empty());
}

TEST_F(IndexScreenTest, TimerTwoRefreshesThePageOnceItsIntervalHasPassed)
{
    MinuteDPViewController* s = open();
    ASSERT_NE(s, nullptr);
    holdStatic();
    holdMinutes(100);
    engine().t2 = 6;
    const struct {
        const char* name;
        int page;
        bool busy;
        double ago;
        bool sends;
    } cases[] {
        { "due", 0, false, 6.5, true },
        { "not yet due", 0, false, 5.5, false },
        { "busy", 0, true, 60, false },
        { "K-line page", 1, false, 60, false },
        { "news page", 2, false, 60, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s->curPage = c.page;
        engine().isbusy = c.busy;
        StubNet::reset();
        tick(engine().updatetimer2, s, c.ago);
        const std::vector<std::vector<int>> expected = c.sends ? std::vector<std::vector<int>> { { 2203, 2206, 2201 } }
                                                               : std::vector<std::vector<int>> {};
        EXPECT_EQ(sentBuffers(), expected);
    }
    // The tick does not renew the stamp: the next one refreshes again.
    engine().isbusy = false;
    s->curPage = 0;
    tick(engine().updatetimer2, s, 7);
    const double stamp = s->savDistance;
    StubNet::reset();
    engine().isbusy = false;  // the batch's answers have come
    engine().observer.fireUpdate(engine().updatetimer2.get());
    EXPECT_EQ(s->savDistance, stamp);
    EXPECT_EQ(sentBuffers().size(), 1u);
}

TEST_F(IndexScreenTest, TimerThreeRefreshesMinuteBarsOnAnyPageAndDayBarsOnlyOnTheirPage)
{
    MinuteDPViewController* s = open();
    ASSERT_NE(s, nullptr);
    engine().t3 = 15;
    const struct {
        int cycle;
        int page;
        bool sends;
    } cases[] {
        { kCycleMin5, 0, true }, { kCycleMin30, 2, true }, { kCycleMin60, 0, false },
        { kCycleDay, 0, false }, { kCycleDay, 1, true },   { kCycleWeek, 1, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cycle " << c.cycle << " page " << c.page);
        s->klineVC->klineView->switchCycle(c.cycle);
        s->curPage = c.page;
        engine().isbusy = false;
        StubNet::reset();
        tick(engine().updatetimer3, s, 16);
        const std::vector<SentRequest> sent = RequestLog::read();
        ASSERT_EQ(!sent.empty(), c.sends);
        if (c.sends) {
            EXPECT_EQ(sent.back().type, 2944) << "the K-line page's bars";
        }
    }
    StubNet::reset();
    engine().isbusy = false;
    tick(engine().updatetimer3, s, 14);
    EXPECT_TRUE(StubNet::sent.empty()) << "before its interval";
}

TEST_F(IndexScreenTest, RefreshButtonActsOnThePageShown)
{
    MinuteDPViewController* s = open();
    ASSERT_NE(s, nullptr);
    holdStatic();
    holdMinutes(30);
    const struct {
        int page;
        int lastType;  // 0: nothing sent
    } cases[] { { 0, 2201 }, { 1, 2944 }, { 2, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        s->curPage = c.page;
        s->savDistance = 1;
        StubNet::reset();
        const int cancels = StubNet::cancelCalls;
        host.tap(refreshButton(s));
        const std::vector<SentRequest> sent = RequestLog::read();
        EXPECT_EQ(sent.empty() ? 0 : sent.back().type, c.lastType);
        // The queue is cleared first and the refresh stamped, except for the news page.
        EXPECT_EQ(StubNet::cancelCalls > cancels, c.page != 2);
        EXPECT_EQ(s->savDistance > 1, c.page != 2);
    }
}

TEST_F(IndexScreenTest, ActivationRefreshesInFullAndResignationFreezesTheChart)
{
    MinuteDPViewController* s = open();
    ASSERT_NE(s, nullptr);
    holdStatic();
    holdMinutes(100);
    host.resignActive();
    EXPECT_FALSE(s->minuteView->isUserInteractionEnabled());
    StubNet::reset();
    host.becomeActive();
    ASSERT_FALSE(sentBuffers().empty());
    // The index rides along: the home screen marked it while no server list had come.
    EXPECT_EQ(sentBuffers().back(), (std::vector<int> { 2939, 2203, 2206, 2201, 2207 }));

    // On the K-line page the page refreshes in full and its chart stops taking touches.
    s->minuteView->setUserInteractionEnabled(true);
    s->curPage = 1;
    host.resignActive();
    EXPECT_TRUE(s->minuteView->isUserInteractionEnabled());
    EXPECT_FALSE(s->klineVC->klineView->isUserInteractionEnabled());
    StubNet::reset();
    host.becomeActive();
    const std::vector<int> types = sentTypes();
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types.back(), 2944);
}
