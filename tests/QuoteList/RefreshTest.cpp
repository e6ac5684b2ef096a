/*
 * Drives the quote list's periodic work through responseUpdate and procResponse, then reads the
 * outcome from the packets the stub socket collected and the alerts on display. One group of tests
 * settles which timer makes the list ask for its shown page again; the other follows market
 * comments, which travel as type 2600 and are told apart by id. DataEngine is one shared object,
 * so its flags and the last comment id carry over between tests unless set again. The last test
 * repeats the comment's path on the shell's first screen, where the button also navigates.
 */
#include "Core/RunLoop.h"
#include "QuoteListFixture.h"

namespace {

class RefreshTest : public QuoteListTest {
protected:
    // The timers are created first because timer() hands out their pointers. The id -1 lies below
    // the ids used in these tests, so the first comment counts as new. The page left on show
    // starts at position 40 with 20 rows of 95, and a refresh has to ask for exactly that again.
    void SetUp() override
    {
        engine().InitTimer();
        engine().curRealInfoId = -1;
        engine().isEnableRealInfo = true;
        makeList();
        showPage(95, 40, 20);
    }
    void TearDown() override { engine().isEnableRealInfo = false; }

    static double now() { return base::RunLoop::main().now(); }
    // n counts from 1, so timer(6) is updatetimer6. The pointer is all that responseUpdate gets to
    // tell one timer from another.
    static base::Timer* timer(int n)
    {
        DataEngine& e = engine();
        const base::TimerHandle* timers[] { &e.updatetimer1, &e.updatetimer2, &e.updatetimer3,
                                            &e.updatetimer4, &e.updatetimer5, &e.updatetimer6 };
        return timers[n - 1]->get();
    }
    // The type sits in bytes 1 and 2, low byte first: 0x28 and 0x0A give 40 + 10 * 256 = 2600.
    static int sentOf(int datatype)
    {
        int n = 0;
        for (const Bytes& p : StubNet::sent)
            n += (p[1] | (p[2] << 8)) == datatype;
        return n;
    }
    // Plays an answer of type 2600: the id, then the text. The leading :: on answer is needed
    // because the fixture's own answer() hides the free function.
    void comment(int32_t id, const std::string& text)
    {
        Bytes payload;
        put32(payload, id);
        putString(payload, text);
        const Bytes packet = ::answer(uint8_t(engine().__ctag & 0x3F), 2600, payload);
        engine().procResponse(packet.data(), int(packet.size()), nullptr);
        host.step();
    }
};

// The first case meets every condition and each other case breaks one of them. An elapsed time
// equal to t1 is not enough; it has to be exceeded.
TEST_F(RefreshTest, TheShownPageIsAskedAgainOnItsOwnTimerOnly)
{
    struct Case {
        const char* name;
        int timer;
        bool visible, busy;
        double sinceStamp;
        bool asks;
    };
    const double t1 = engine().t1;
    const Case cases[] = {
        { "timer 1 after its interval", 1, true, false, t1 + 0.1, true },
        { "exactly the interval", 1, true, false, t1, false },
        { "timer 2", 2, true, false, t1 + 0.1, false },
        { "screen covered", 1, false, false, t1 + 0.1, false },
        { "engine busy", 1, true, true, t1 + 0.1, false },
    };
    for (const Case& c : cases) {
        StubNet::reset();
        screen.isviewupdate = c.visible;
        engine().isbusy = c.busy;
        // Back-dates the screen's stamp instead of waiting, so that the elapsed time comes out as
        // sinceStamp.
        screen.savDistance = now() - c.sinceStamp;
        list->responseUpdate(timer(c.timer));
        const std::vector<ListAsk> expected = c.asks ? std::vector<ListAsk> { { 0, SampleQuoteList::kFieldMask, 1, 0, 40, 20 } }
                                                     : std::vector<ListAsk> {};
        EXPECT_EQ(asks(), expected) << c.name;
        EXPECT_EQ(StubNet::cancelCalls, 0) << c.name;  // a refresh keeps the queue
    }
    // The last case leaves the shared engine busy.
    engine().isbusy = false;
}

TEST_F(RefreshTest, TheTickListRefreshesOnTimerTwo)
{
    // Opens the due check to the test with true as its second argument, which moves the refresh
    // from timer 1 and t1 to timer 2 and t2.
    struct TickList : SampleQuoteList {
        using SampleQuoteList::SampleQuoteList;
        bool due(void* timer) const { return isListRefreshDue(timer, true); }
    };
    auto* ticks = show(ScrollTableListViewBase::create<TickList>(kFrame, &screen, false));
    const double t2 = engine().t2;
    screen.savDistance = now() - (t2 + 0.1);
    EXPECT_TRUE(ticks->due(timer(2)));
    EXPECT_FALSE(ticks->due(timer(1)));
    screen.savDistance = now() - t2;
    EXPECT_FALSE(ticks->due(timer(2)));
}

TEST_F(RefreshTest, TheCommentIsAskedOnEveryTickOfTimerSix)
{
    struct Case {
        const char* name;
        int timer;
        bool enabled, visible, busy;
        bool asks;
    };
    const Case cases[] = {
        { "timer 6", 6, true, true, false, true },
        { "timer 1", 1, true, true, false, false },
        { "comments off", 6, false, true, false, false },
        { "screen covered", 6, true, false, false, false },
        { "engine busy", 6, true, true, true, false },
    };
    for (const Case& c : cases) {
        StubNet::reset();
        engine().isEnableRealInfo = c.enabled;
        screen.isviewupdate = c.visible;
        engine().isbusy = c.busy;
        screen.savDistance = now();  // no interval beyond the timer's own
        list->responseUpdate(timer(c.timer));
        EXPECT_EQ(sentOf(2600), c.asks ? 1 : 0) << c.name;
    }
    engine().isbusy = false;
}

// A comment shows if its id is above curRealInfoId: 7 beats -1, the second 7 and the 6 are
// dropped, and 8 takes over the alert, so the count stays at one.
TEST_F(RefreshTest, ANewCommentPopsUpOnceAndMoreAsksAgain)
{
    comment(7, "大盘震荡上行");
    ASSERT_EQ(host.alerts().size(), 1u);
    EXPECT_EQ(host.alerts()[0].title, "实时解盘提示");
    EXPECT_EQ(host.alerts()[0].message, "大盘震荡上行");
    EXPECT_EQ(host.alerts()[0].buttons, (std::vector<std::string> { "更多", "关闭" }));
    EXPECT_EQ(host.alerts()[0].alert->messageLabel()->textAlignment(), gfx::TextAlignment::Left);
    EXPECT_EQ(engine().curRealInfoId, 7);

    comment(7, "again");
    comment(6, "older");
    EXPECT_EQ(host.alerts().size(), 1u);

    // A newer comment replaces the one shown.
    comment(8, "午后放量");
    ASSERT_EQ(host.alerts().size(), 1u);
    EXPECT_EQ(host.alerts()[0].message, "午后放量");

    StubNet::reset();
    ASSERT_TRUE(host.pressAlertButton("更多"));
    host.step();
    EXPECT_EQ(sentOf(2600), 1);
    EXPECT_TRUE(host.alerts().empty());

    comment(9, "收盘");
    // Cleared after the comment has arrived, so the count below comes from the button alone.
    StubNet::reset();
    ASSERT_TRUE(host.pressAlertButton("关闭"));
    host.step();
    EXPECT_EQ(sentOf(2600), 0);
}

// Id 4 is newer than 3, so it counts even without text: the alert goes and the id moves on.
// Comments 5 and 6 are each refused by a single condition and leave the id at 4, so they are not
// recorded as seen.
TEST_F(RefreshTest, AnEmptyNewerCommentOnlyClosesTheShownOne)
{
    comment(3, "早盘提示");
    ASSERT_EQ(host.alerts().size(), 1u);
    comment(4, "");
    EXPECT_TRUE(host.alerts().empty());
    EXPECT_EQ(engine().curRealInfoId, 4);

    // Nothing pops up while the comment is off or the screen is covered.
    engine().isEnableRealInfo = false;
    comment(5, "x");
    screen.isviewupdate = false;
    engine().isEnableRealInfo = true;
    comment(6, "y");
    EXPECT_TRUE(host.alerts().empty());
    EXPECT_EQ(engine().curRealInfoId, 4);
}

} // namespace

#include "Market/CustomClasses/MarketScreens.h"
#include "tests/Screens/ScreenFixture.h"

namespace {

// The list on the shell's first screen: "更多" of its comment opens the related-information
// screen, and the list's caption goes into the screen's title view.
class ListOnScreenTest : public ScreenTest {};

TEST_F(ListOnScreenTest, MoreOpensTheRelatedInformationScreen)
{
    DataEngine& engine = DataEngine::Instance();
    // This fixture does not derive from QuoteListTest, so the stub socket and the comment state
    // are set up by hand.
    StubNet::reset();
    engine.setNetSocketCalls(StubNet::calls());
    engine.isEnableRealInfo = true;
    engine.curRealInfoId = -1;
    auto* owner = dynamic_cast<ViewBaseController*>(navigation().topViewController());
    ASSERT_NE(owner, nullptr);
    ASSERT_TRUE(owner->isviewupdate);
    auto* list = owner->view()->addSubview(
        ScrollTableListViewBase::create<SampleQuoteList>(gfx::Rect { 0, 0, 320, 367 }, owner));
    list->setViewTitle("涨幅排名 1/5");
    ASSERT_TRUE(owner->titleC);
    EXPECT_TRUE(host.findViewWithText("涨幅排名 1/5"));

    Bytes payload;
    put32(payload, 11);
    putString(payload, "两市成交放大");
    const Bytes packet = answer(uint8_t(engine.__ctag & 0x3F), 2600, payload);
    engine.procResponse(packet.data(), int(packet.size()), nullptr);
    host.step();
    ASSERT_EQ(host.alerts().size(), 1u);
    // Drops everything sent so far, which makes front() below the first packet after the button
    // press.
    StubNet::reset();
    ASSERT_TRUE(host.pressAlertButton("更多"));
    settle();
    EXPECT_EQ(stackIds().back(), screens::kRelatedInfo);
    ASSERT_FALSE(StubNet::sent.empty());
    EXPECT_EQ(StubNet::sent.front()[1] | (StubNet::sent.front()[2] << 8), 2600);
    engine.isEnableRealInfo = false;
}

} // namespace
