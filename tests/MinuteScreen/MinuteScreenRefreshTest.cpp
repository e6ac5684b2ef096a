#include "MinuteScreenFixture.h"

#include "Core/RunLoop.h"
#include "Foundation/Dates.h"
#include "UI/ScrollView.h"
#include "Market/CustomClasses/FloatPanel.h"
#include "Market/DataProvider/BuySellData.h"
#include "Market/DataProvider/MarketBreaks.h"
#include "Market/View/BaseInfoView.h"
#include "Market/View/KLineView.h"
#include "Market/View/MinuteView.h"
#include "Market/ViewController/KlineInScrollViewController.h"
#include "Market/View/Level2MinView.h"
#include "Market/ViewController/Level2MinViewController.h"
#include "UI/Button.h"
#include "tests/Support/RequestLog.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace {

using Request = std::pair<int, int>;  // data type, tag kind
using Batch = std::vector<Request>;

} // namespace

// Expectations compare buffer by buffer, not as one flat list, so they fix how requests are
// grouped as well as their order. An empty expectation means that no buffer went out at all.
class MinuteRefreshTest : public MinuteScreenTest {
protected:
    // Each buffer sent as its requests, data type and tag kind.
    static std::vector<Batch> batches() { return RequestLog::typesAndKindsByBuffer(); }
    // Only the given flags of the shown table set.
    static void show(MinuteViewController* s, std::initializer_list<const char*> keys)
    {
        // Clearing the whole table first makes the shown views exactly those named, whatever
        // open() or the case before left set. The binding must be a reference, or only a copy
        // would be cleared.
        for (auto& [key, shown] : s->sDict)
            shown = false;
        for (const char* key : keys)
            s->sDict[key] = true;
    }
};

// Each row arranges what is held and shown, refreshes once and compares the result. A row that
// expects anything expects a single buffer, so its requests must leave together and in the order
// listed.
TEST_F(MinuteRefreshTest, TheBatchFollowsTheDayTheShownViewsAndWhatIsHeld)
{
    MinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    // After the close, where a complete day can be today's.
    const double pinned = fnd::Dates::now();
    fnd::Dates::pin(*fnd::Dates::parseMoment("2026-12-11 15:05:00"));
    struct Case {
        const char* name;
        bool full;
        std::function<void(MinuteViewController*)> arrange;
        std::vector<Batch> sent;
    };
    // The second number of a request tells how much is wanted. For 2201 it is 1 when minutes are
    // held and the refresh is not full, and 0 when none are held or everything is asked again: 100
    // held gives { 2201, 1 }, while 241 held with a full refresh gives { 2201, 0 }. The Hong Kong
    // row holds 300 of 301 minutes, one short, so it is still treated as part of a day.
    const Case cases[] = {
        { "complete day, ticks shown: only the ticks", false,
          [](MinuteViewController* v) { holdMinutes(241); show(v, { "minuteV", "buySellDeV" }); },
          { { { 2941, 0 } } } },
        { "complete day, book shown and held: nothing", false,
          [](MinuteViewController* v) {
              holdMinutes(241);
              // An empty book is enough: the refresh goes by whether one is held, not by what is
              // in it. The next row differs only in lacking it, and there 2204 is asked.
              engine().buyselldata = std::make_unique<BuySellData>();
              show(v, { "minuteV", "buySellV" });
          },
          {} },
        { "complete day, book shown, none held", false,
          [](MinuteViewController* v) { holdMinutes(241); show(v, { "minuteV", "buySellV" }); }, { { { 2204, 0 } } } },
        { "a Hong Kong day is 301 minutes", false,
          [](MinuteViewController* v) { holdMinutes(300, 3); show(v, { "minuteV", "buySellV" }); },
          { { { 2203, 0 }, { 2204, 0 }, { 2201, 1 } } } },
        { "part of the day: the new minutes", false,
          [](MinuteViewController* v) { holdMinutes(100); show(v, { "minuteV", "buySellV" }); },
          { { { 2203, 0 }, { 2204, 0 }, { 2201, 1 } } } },
        { "figures shown, static held: no static request", false,
          [](MinuteViewController* v) { holdMinutes(100); show(v, { "minuteV", "baseInfoV" }); },
          { { { 2203, 0 }, { 2201, 1 } } } },
        { "figures shown, no static held", false,
          [](MinuteViewController* v) { show(v, { "minuteV", "baseInfoV" }); }, { { { 2939, 0 }, { 2203, 0 }, { 2201, 0 } } } },
        { "full: static and all minutes though held, info-mine time first", true,
          [](MinuteViewController* v) {
              // The same complete day that silences an ordinary refresh; only the full flag brings
              // 2939 and all the minutes back.
              holdMinutes(241);
              // Adds 2957 directly before 2201; the order matters, and the comparison would fail
              // if the two were swapped.
              engine().list_infoMine = true;
              show(v, { "minuteV", "buySellV" });
          },
          { { { 2939, 0 }, { 2203, 0 }, { 2204, 0 }, { 2957, 0 }, { 2201, 0 } } } },
        { "Level-2 book with a queue tag", false,
          [](MinuteViewController* v) {
              holdMinutes(100);
              // A nonzero id adds 2917 between the quote and the book. The next row leaves it at 0
              // and expects the same buffer without 2917.
              engine().wtqueryid = 7;
              show(v, { "l2BuySellCV" });
          },
          { { { 2203, 0 }, { 2917, 0 }, { 2204, 0 }, { 2915, 0 } } } },
        { "Level-2 book before a queue answer", false,
          [](MinuteViewController* v) { holdMinutes(100); show(v, { "l2BuySellCV" }); },
          { { { 2203, 0 }, { 2204, 0 }, { 2915, 0 } } } },
        { "order sizes", false, [](MinuteViewController* v) { holdMinutes(100); show(v, { "ddkzV" }); },
          { { { 2203, 0 }, { 2931, 0 } } } },
        { "capital flow, DDX held", false,
          [](MinuteViewController* v) {
              holdMinutes(100);
              // One value and a count of 1 make the series held, so 2922 goes with kind 1; the
              // next row holds nothing and expects kind 0.
              engine().minddx_ddx = { 1.f };
              engine().minddx_count = 1;
              show(v, { "l2CV" });
          },
          { { { 2203, 0 }, { 2201, 1 }, { 2922, 1 }, { 2930, 0 } } } },
        { "capital flow, DDX not held", false,
          [](MinuteViewController* v) { holdMinutes(100); show(v, { "l2CV" }); },
          { { { 2203, 0 }, { 2201, 1 }, { 2922, 0 }, { 2930, 0 } } } },
        { "capital flow, order-count difference", true,
          [](MinuteViewController* v) {
              holdMinutes(100);
              engine().mindiffer_count = 5;
              // The chart's techtype picks the series requested: 0 gives 2922, 1 gives 2923 and 2
              // gives 2924. Here five values are held, yet the kind is 0 because the refresh is
              // full.
              v->l2C->l2minuteView->techtype = 1;
              show(v, { "l2CV" });
          },
          { { { 2939, 0 }, { 2203, 0 }, { 2201, 0 }, { 2923, 0 }, { 2930, 0 } } } },
        { "capital flow, buy/sell volume not held", false,
          [](MinuteViewController* v) {
              holdMinutes(100);
              // Nothing of this series is held, so 2924 goes with kind 0 even though the refresh
              // is not full and the minutes go with kind 1.
              v->l2C->l2minuteView->techtype = 2;
              show(v, { "l2CV" });
          },
          { { { 2203, 0 }, { 2201, 1 }, { 2924, 0 }, { 2930, 0 } } } },
        { "the index summary is due", false,
          [](MinuteViewController* v) {
              holdMinutes(100);
              // Puts 2207 at the end of the buffer. The loop does not reset this flag between
              // rows, which is what lets the check after the loop see that the refresh itself
              // cleared it.
              engine().isRequestIndexInfo = true;
              show(v, { "minuteV" });
          },
          { { { 2203, 0 }, { 2201, 1 }, { 2207, 0 } } } },
        { "no security open", true, [](MinuteViewController*) { engine().stk_code.clear(); }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one engine and one screen, so whatever a row may change is put back
        // before the next is arranged. The code is restored too, since the last row clears it;
        // without that, a row added after it would send nothing.
        engine().stk_code = kCode;
        engine().stk_minute.reset();
        // With the static data dropped here, the row that counts on it being held gets it from
        // holdMinutes; the row that skips that call expects 2939.
        engine().securitystaticlist.reset();
        engine().buyselldata.reset();
        engine().list_infoMine = false;
        engine().wtqueryid = 0;
        engine().minddx_ddx.clear();
        engine().minddx_count = 0;
        engine().mindiffer_count = 0;
        s->l2C->l2minuteView->techtype = 0;
        c.arrange(s);
        // Emptied after arranging, so that only what processRefresh sends is compared.
        StubNet::reset();
        s->processRefresh(c.full);
        EXPECT_EQ(batches(), c.sent);
    }
    EXPECT_FALSE(engine().isRequestIndexInfo) << "cleared by the batch that took it";
    fnd::Dates::pin(pinned);
}

// A day complete at the close asks for nothing more while it is the broker's; once the broker may
// have left it (a new connection, the clock at the next weekday session's open, an answer of
// another day) the refresh loads the day afresh as a fresh screen does. The day before loaded
// again inside the next session is the broker's for now (a holiday, or a broker that turns its
// day a little after the open): the refresh asks only the quote.
TEST_F(MinuteRefreshTest, ACompleteDayIsLoadedAfreshOnceTheBrokerMayHaveLeftIt)
{
    MinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    const double pinned = fnd::Dates::now();
    // Friday 2026-12-11 after the close; the next session opens on Monday 09:30.
    const double afterClose = *fnd::Dates::parseMoment("2026-12-11 15:05:00");
    const double nextOpen = *fnd::Dates::parseMoment("2026-12-14 09:30:00");
    // Kind 0 throughout, as for a screen that holds nothing. The row whose day is dropped by an
    // answer expects the same without 2939.
    const Batch whole { { 2939, 0 }, { 2203, 0 }, { 2204, 0 }, { 2201, 0 } };
    const Batch quote { { 2203, 0 } };
    struct Case {
        const char* name;
        // What happens between the complete day's arrival and the refresh; it is the only thing
        // that differs from row to row.
        std::function<void()> signal;
        bool complete;  // still the broker's day
        std::vector<Batch> sent;
        // An answer said the broker has left the day: it went at once, the turn told as a break,
        // and the refresh asks for the day as for none held.
        bool left { false };
    };
    // The 241 minutes counted from 0 end at 240, so an increment at 240 agrees with the held day,
    // while one at 29 contradicts its last minute and ends it. The clock rows meet at the open:
    // 09:29:00 still counts as the old day, 09:30:00 does not.
    const Case cases[] = {
        { "still the broker's day: nothing", [] {}, true, {} },
        { "an increment of the same day: nothing", [this] { deliver(2201, testing_support::minutesAnswer(1, 240), 1); }, true, {} },
        { "Saturday at the open's hour: no session, nothing",
          [] { fnd::Dates::pin(*fnd::Dates::parseMoment("2026-12-12 09:31:00")); }, true, {} },
        { "a minute before the next open: nothing", [&] { fnd::Dates::pin(nextOpen - 60); }, true, {} },
        { "the clock at the next open", [&] { fnd::Dates::pin(nextOpen); }, false, { whole } },
        { "a new connection", [] { sendOnANewConnection(); }, false, { whole } },
        { "an increment with another time for the last minute", [this] { deliver(2201, testing_support::minutesAnswer(1, 29), 1); },
          false, { { { 2203, 0 }, { 2204, 0 }, { 2201, 0 } } }, true },
        { "the day before reloaded inside the next session: the quote alone", [&] {
              // The clock moves before the day is delivered, so the day arrives inside Monday's
              // session. A day that was already held when the clock reached the open is asked for
              // again instead.
              fnd::Dates::pin(*fnd::Dates::parseMoment("2026-12-14 09:31:00"));
              deliverDay(241);
          },
          true, { quote } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to Friday before the day is delivered, or a row that moved the clock would have the
        // next day arrive in the wrong session.
        fnd::Dates::pin(afterClose);
        engine().buyselldata.reset();
        show(s, { "minuteV", "buySellV" });
        deliverDay(241);
        // With a book held, the rows that expect silence are not spoiled by a 2204 request.
        engine().buyselldata = std::make_unique<BuySellData>();
        // Without a complete day to start from, the rows would prove nothing about leaving one.
        ASSERT_TRUE(engine().heldDayComplete());
        // The count runs on across the rows, so only its growth during the signal is compared.
        const uint64_t told = engine().breaks().breaksTold();
        c.signal();
        // Only the contradicting answer tells a break at once. A new connection or the clock at
        // the open just makes the held day count as incomplete.
        EXPECT_EQ(engine().breaks().breaksTold(), told + (c.left ? 1 : 0));
        if (c.left) {
            EXPECT_EQ(engine().stk_minute, nullptr) << "the day the broker left is not drawn on";
        } else {
            ASSERT_NE(engine().stk_minute, nullptr);
            // Checked before the refresh: even a day that no longer counts as complete stays whole
            // until it is loaded again.
            EXPECT_EQ(int(engine().stk_minute->mins.size()), 241) << "the held day is not pieced together with another";
        }
        EXPECT_EQ(engine().heldDayComplete(), c.complete);
        engine().setNetSocketCalls(StubNet::calls());  // earlier cases' requests, never answered
        StubNet::reset();
        s->processRefresh(false);
        EXPECT_EQ(batches(), c.sent);
        // The requests just sent get no answer, so the flag is lowered by hand to keep it from
        // reaching the next row.
        engine().isbusy = false;
    }
    fnd::Dates::pin(pinned);
}

TEST_F(MinuteRefreshTest, TimerTwoRefreshesPageZeroOnlyWhenDue)
{
    MinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    holdMinutes(100);
    base::RunLoop& loop = base::RunLoop::main();
    // These timers do nothing and are too slow to fire during the test. They serve as identities
    // that the observer compares, and the ticks are delivered by hand.
    engine().updatetimer2 = loop.scheduleTimer(600, true, [](base::Timer&) {});
    engine().updatetimer3 = loop.scheduleTimer(600, true, [](base::Timer&) {});
    engine().t2 = 6;
    // Tells whether a tick of the given timer sent anything; the log is emptied first so that
    // earlier requests do not count.
    const auto tick = [&](const base::TimerHandle& timer) {
        StubNet::reset();
        engine().observer.fireUpdate(timer.get());
        return !StubNet::sent.empty();
    };
    s->savDistance = ViewBaseController::now() - 5;
    EXPECT_FALSE(tick(engine().updatetimer2)) << "the interval has not passed";
    // Seven seconds is past the interval of 6, so from here the busy flag alone explains the
    // silence; the same stamp lets the later tick through.
    s->savDistance = ViewBaseController::now() - 7;
    engine().isbusy = true;
    EXPECT_FALSE(tick(engine().updatetimer2)) << "the engine is busy";
    engine().isbusy = false;
    EXPECT_FALSE(tick(engine().updatetimer1)) << "another timer";
    const double stamp = s->savDistance;
    EXPECT_TRUE(tick(engine().updatetimer2));
    EXPECT_EQ(s->savDistance, stamp) << "a tick does not renew the stamp";
    // The refresh just sent is never answered, so the engine must be freed by hand before the next
    // tick can pass.
    engine().isbusy = false;
    EXPECT_TRUE(tick(engine().updatetimer2)) << "so every later tick refreshes";
    engine().isbusy = false;
    s->switchPage(1, false);
    EXPECT_FALSE(tick(engine().updatetimer2)) << "not on the K-line page";
    // Page zero is restored first, so that being hidden is the only reason left for the next tick
    // to send nothing.
    s->switchPage(0, false);
    s->isviewupdate = false;
    EXPECT_FALSE(tick(engine().updatetimer2)) << "not while hidden";
    s->isviewupdate = true;
    // Both timers repeat on the main loop, so they have to be stopped here or they would outlive
    // the test.
    engine().updatetimer2.invalidate();
    engine().updatetimer3.invalidate();
}

TEST_F(MinuteRefreshTest, TimerThreeRefreshesTheKLinePageOnAMinutePeriodFromAnyPage)
{
    MinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    base::RunLoop& loop = base::RunLoop::main();
    engine().updatetimer3 = loop.scheduleTimer(600, true, [](base::Timer&) {});
    engine().t3 = 15;
    // Cycles 2 and 4 refresh on whichever page they are tried, while cycle 7 does so on page 1 but
    // not on 0 or 2. Request 2944 is the sign looked for; other requests in the same tick are not
    // judged.
    const struct {
        int cycle;
        int page;
        bool refreshes;
    } cases[] = { { 2, 0, true }, { 2, 2, true }, { 4, 1, true }, { 7, 0, false }, { 7, 2, false }, { 7, 1, true }, { 9, 1, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cycle) + " on page " + std::to_string(c.page));
        s->klineVC->klineView->switchCycle(c.cycle);
        s->switchPage(c.page, false);
        // Sixteen seconds is past the interval of 15, so timing never explains a missing refresh.
        s->savDistance = ViewBaseController::now() - 16;
        engine().isbusy = false;
        // Changing the cycle or the page may send requests of its own, so the log is emptied after
        // both.
        StubNet::reset();
        engine().observer.fireUpdate(engine().updatetimer3.get());
        bool kline = false;
        for (const SentRequest& r : sent())
            kline = kline || r.type == 2944;
        EXPECT_EQ(kline, c.refreshes);
    }
    engine().updatetimer3.invalidate();
}

TEST_F(MinuteRefreshTest, ActivationRefreshesThePageShownAndResignationFreezesItsChart)
{
    MinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    holdMinutes(241);
    // A stamp so old that any renewal shows as a greater value.
    s->savDistance = 1;
    host.resignActive();
    EXPECT_FALSE(s->minuteView->isUserInteractionEnabled());
    StubNet::reset();
    host.becomeActive();
    EXPECT_GT(s->savDistance, 1) << "the stamp stored";
    // (The index may ride along at the end: the home screen marks it while no server list came.)
    bool full = false;
    // Both requests must be in the same buffer, 2939 at its head and 2201 with kind 0, which asks
    // for all minutes although 241 are held. The rest of the buffer is left open.
    for (const Batch& b : batches())
        full = full || (b.front() == Request { 2939, 0 } && std::find(b.begin(), b.end(), Request { 2201, 0 }) != b.end());
    EXPECT_TRUE(full) << "a full refresh asks for the static data and all minutes";

    // The same round on the K-line page: now its chart is the one frozen, and the return asks for
    // 2944.
    s->switchPage(1, false);
    host.resignActive();
    EXPECT_FALSE(s->klineVC->klineView->isUserInteractionEnabled());
    StubNet::reset();
    host.becomeActive();
    bool kline = false;
    for (const SentRequest& r : sent())
        kline = kline || r.type == 2944;
    EXPECT_TRUE(kline);
}

TEST_F(MinuteRefreshTest, TheRefreshButtonClearsTheQueueAndRefreshesThePage)
{
    MinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    holdMinutes(100);
    ui::Button* refresh = nullptr;
    // The button is found by its type and tag 0 among the index view's children; if several
    // matched, the last would be used.
    for (ui::View* v : s->IndexView->subviews())
        if (auto* b = dynamic_cast<ui::Button*>(v); b && b->tag() == 0)
            refresh = b;
    ASSERT_NE(refresh, nullptr);
    const struct {
        int page;
        int type;
    } cases[] = { { 0, 2201 }, { 1, 2944 }, { 2, 2960 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        s->switchPage(c.page, false);
        s->savDistance = 1;
        // Emptied after the page switch, so the request found below is the button's and not the
        // switch's.
        StubNet::reset();
        s->btnAction(refresh);
        EXPECT_GE(StubNet::cancelCalls, 1) << "the queue cleared first";
        bool found = false;
        for (const SentRequest& r : sent())
            found = found || r.type == c.type;
        EXPECT_TRUE(found);
        // Pages 0 and 1 renew the stamp when the button is pressed; page 2 sends its request but
        // leaves the stamp at 1.
        EXPECT_EQ(s->savDistance > 1, c.page != 2);
    }
}

TEST_F(MinuteRefreshTest, WatchListButtonsFollowTheResult)
{
    MinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->addSelBtn->isHidden());
    tapView(s->addSelBtn);
    EXPECT_TRUE(s->addSelBtn->isHidden()) << "added (result 0)";
    EXPECT_FALSE(s->delSelBtn->isHidden());
    // Called directly while the security is on the list, so a wrongly handled result would bring
    // the add button back.
    s->responseSelfSelOperation(2);
    s->responseSelfSelOperation(3);
    EXPECT_TRUE(s->addSelBtn->isHidden()) << "results 2 and 3 change nothing here";
    tapView(s->delSelBtn);
    EXPECT_FALSE(s->addSelBtn->isHidden()) << "deleted (result 1)";
    EXPECT_TRUE(s->delSelBtn->isHidden());
}

// The figures of a drag stay three seconds after the lift while the screen refreshes and its
// answers (static data, quote, minutes) come in; then they go.
TEST_F(MinuteRefreshTest, RefreshAnswersLeaveTheCursorItsThreeSeconds)
{
    MinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    deliverDay(100);
    MinuteView* chart = s->minuteView;
    ASSERT_NE(chart, nullptr);
    const gfx::Rect pane = chart->rtMin;
    // The pane's width stands for 241 minutes. The drag runs from 10 to 60 minute widths, inside
    // the 100 minutes delivered, so there are figures to show at both ends.
    const double minute = pane.width() / 241, y = pane.y() + pane.height() / 2;
    // The touches are given to the host and not to the chart, so the points are first converted
    // out of the chart's own coordinates.
    const gfx::Point from = chart->convertPointTo({ pane.x() + 10 * minute, y }, nullptr);
    const gfx::Point to = chart->convertPointTo({ pane.x() + 60 * minute, y }, nullptr);
    // Held past the moment the pages keep a finger to themselves, then dragged.
    host.touchDown(from);
    host.step(2 * ui::ScrollView::kContentTouchDelay);
    host.touchMove(to);
    host.step(0.1);
    host.touchUp(to);
    // The panel pointer may still be null, so it is tested before the hidden flag.
    const auto shown = [&] { return chart->m_floatpanel && !chart->m_floatpanel->isHidden(); };
    ASSERT_TRUE(shown());
    const int selected = chart->selindex;

    base::RunLoop& loop = base::RunLoop::main();
    engine().updatetimer2 = loop.scheduleTimer(600, true, [](base::Timer&) {});
    engine().t2 = 1;
    // Two seconds against an interval of 1 makes the tick below due.
    s->savDistance = ViewBaseController::now() - 2;
    host.step(0.5);
    StubNet::reset();
    engine().observer.fireUpdate(engine().updatetimer2.get());
    EXPECT_FALSE(StubNet::sent.empty()) << "the screen refreshed";
    deliver(2203, testing_support::quoteAnswer());
    // The day grows to 101 and later to 102 minutes, so the chart takes in new data twice while
    // the figures are up.
    deliver(2201, testing_support::minutesAnswer(101));
    host.step(1);
    deliver(2939, testing_support::staticAnswer(kCode, kName));
    deliver(2201, testing_support::minutesAnswer(102));
    // The steps since the lift add up to 0.5 + 1 + 1.4 = 2.9 seconds; the next 0.15 takes them to
    // 3.05, just past the limit. Had an answer restarted the wait, the figures would still be
    // shown then.
    host.step(1.4);
    EXPECT_TRUE(shown()) << "2.9 s after the lift";
    EXPECT_EQ(chart->selindex, selected);
    host.step(0.15);
    EXPECT_FALSE(shown()) << "3 s after the lift";
    engine().updatetimer2.invalidate();
}
