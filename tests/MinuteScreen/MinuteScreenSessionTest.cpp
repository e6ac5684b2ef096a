// The subscriber's session across a break, over the socket stand-in: screen 12 on its 十档 page
// with a session held (77) and the subscriber remembered. The silent login goes out once, the
// screen asks again at its answer under the session the answer brings (none when refused), the
// order queue included, and nothing goes under 77 after the answer has said it is gone.
#include "MinuteScreenFixture.h"

#include "Core/NotificationCenter.h"
#include "Core/RunLoop.h"
#include "Foundation/Dates.h"
#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/DataProvider/EngineLimits.h"
#include "Market/DataProvider/MarketBreaks.h"
#include "Market/DataProvider/MarketOutbox.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

constexpr int kLogin = 2936;
constexpr int kSession = 2925;
constexpr int kQueue = 2917;
constexpr int kQuote = 2203;
constexpr int kComPws = 1904;
constexpr uint64_t kHeld = 77;
constexpr uint64_t kGiven = 88;

double sessionMoment(const char* text) { return *fnd::Dates::parseMoment(text); }

// A buffer as the broker reads it: the session its prefix names (0 without one) and the data
// types behind it; the order queue's query ids.
struct Sent {
    uint64_t session { 0 };
    std::vector<int> types;
    std::vector<int32_t> queueIds;
};

std::vector<Sent> sentSince(size_t from)
{
    std::vector<Sent> out;
    for (size_t i = from; i < StubNet::sent.size(); ++i) {
        const Bytes& buffer = StubNet::sent[i];
        Sent s;
        for (size_t at = 0; at + 7 <= buffer.size(); at += 7 + size_t(buffer[at + 5] | buffer[at + 6] << 8)) {
            const int type = buffer[at + 1] | buffer[at + 2] << 8;
            if (type == kSession && at + 15 <= buffer.size()) {
                for (int b = 0; b < 8; ++b)
                    s.session |= uint64_t(buffer[at + 7 + size_t(b)]) << (8 * b);
            } else {
                s.types.push_back(type);
            }
            const size_t end = at + 7 + size_t(buffer[at + 5] | buffer[at + 6] << 8);
            if (type == kQueue && end >= at + 11 && end <= buffer.size())
                s.queueIds.push_back(int32_t(buffer[end - 4] | buffer[end - 3] << 8 | buffer[end - 2] << 16
                                             | uint32_t(buffer[end - 1]) << 24));
        }
        out.push_back(std::move(s));
    }
    return out;
}

int countOf(const std::vector<Sent>& sent, int type)
{
    int n = 0;
    for (const Sent& s : sent)
        n += int(std::count(s.types.begin(), s.types.end(), type));
    return n;
}

// The order queue asked afresh, as choosing the page asks it (query id 0).
int queueAskedAfresh(const std::vector<Sent>& sent)
{
    int n = 0;
    for (const Sent& s : sent)
        n += int(std::count(s.queueIds.begin(), s.queueIds.end(), 0));
    return n;
}

Bytes loginAnswer(bool accepted)
{
    Bytes b { uint8_t(accepted ? 0 : 2) };
    if (accepted)
        put64(b, kGiven);
    put64(b, uint64_t(1) << 8);
    put16(b, 0);
    put16(b, 0);
    return b;
}

// A Level-2 queue of one order at the best ask.
Bytes queueAnswer()
{
    Bytes b;
    put32(b, 5);
    put8(b, 1);
    put8(b, 1);
    put32(b, 1001);
    put32(b, 1);
    put16(b, 1);
    put32(b, 300);
    return b;
}

} // namespace

class SilentLoginTest : public MinuteScreenTest {
protected:
    void SetUp() override
    {
        MinuteScreenTest::SetUp();
        m_pinned = fnd::Dates::now();
        fnd::Dates::pin(sessionMoment("2026-12-11 11:09:00"));
        engine().updatetimer2 = base::RunLoop::main().scheduleTimer(600, true, [](base::Timer&) {});
        engine().t2 = 6;
        holdSession();
    }
    // The session 77 held and the subscriber remembered (a refusal forgets both).
    static void holdSession()
    {
        std::strcpy(engine().reg_username, "vip");
        std::strcpy(engine().reg_userpws, "vip888");
        engine().cur_sessionid = kHeld;
    }
    void TearDown() override
    {
        engine().updatetimer2.invalidate();
        engine().reg_username[0] = engine().reg_userpws[0] = '\0';
        engine().cur_sessionid = 0;
        fnd::Dates::pin(m_pinned);
        MinuteScreenTest::TearDown();
    }

    // Screen 12 with the day's first 100 minutes, its 十档 page chosen afresh with a queue shown.
    MinuteViewController* openQueue()
    {
        MinuteViewController* s = open();
        deliverDay(100);
        if (s->isViewShow(s->l2BuySellC->bView2))
            tapView(s->minInfoBar->BTN2);
        tapView(s->minInfoBar->BTN2);
        const Bytes packet = answer(lastTag(), kQueue, queueAnswer());
        engine().procResponse(packet.data(), int(packet.size()), nullptr);
        host.step();
        engine().isbusy = false;
        return s;
    }
    // An answer as the socket thread hands it over, taken on the main loop (a new connection's
    // first answers are a break).
    void received(int datatype, const Bytes& payload)
    {
        const Bytes packet = answer(lastTag(), datatype, payload);
        engine().recvData(packet.data(), uint32_t(packet.size()));
        host.step();
        host.step();
        engine().isbusy = false;
    }
    // The tag of the last request sent, behind its session prefix.
    uint8_t lastTag() const
    {
        if (StubNet::sent.empty())
            return m_id;
        const Bytes& last = StubNet::sent.back();
        const bool prefixed = last.size() > 15 && (last[1] | last[2] << 8) == kSession;
        return last[prefixed ? 15 : 0] & 0x3F;
    }
    // A tick of timer 2 once its interval has passed, the engine's day check first.
    void tick(ViewBaseController* screen)
    {
        engine().isbusy = false;
        screen->savDistance = ViewBaseController::now() - 7;
        engine().updatehandleTimer(*engine().updatetimer2.get());
        host.step();
    }
    // The broker gone: the next tick opens another connection, whose first answer is heard.
    void newConnectionHeard(ViewBaseController* screen)
    {
        engine().recvData(nullptr, NET_NOTIFY_CONLOST);
        host.step();
        tick(screen);
        received(kQuote, testing_support::quoteAnswer());
    }

    double m_pinned { 0 };
};

// Every type sent, in order.
std::vector<int> typesOf(const std::vector<Sent>& sent)
{
    std::vector<int> types;
    for (const Sent& s : sent)
        types.insert(types.end(), s.types.begin(), s.types.end());
    return types;
}

// The silent login on a new connection (or activation's) and what comes before its answer: on a
// new connection it goes first and alone, what the screen asks waits, and what the user gave to
// be sent meanwhile goes after it, once, even when a screen clears the queue meanwhile (a page
// flip). At the answer the screen asks again for its page, queue and all, once, under the
// answer's session; after a refusal, all but what the broker serves only to a session.
TEST_F(SilentLoginTest, AtTheLoginsAnswerTheScreenAsksAgainUnderItsSession)
{
    MinuteViewController* s = nullptr;
    const auto brokerBack = [this, &s] { newConnectionHeard(s); };
    const auto lapse = [this] { host.step(engine_limits::kRequestLifetime + 1); };
    const struct {
        const char* name;
        std::function<void()> brk, before;
        bool accepted;
        int toldBefore;  // breaks told before the answer
        bool newConnection;
    } cases[] = {
        { "the answer in time", brokerBack, {}, true, 0, true },
        { "refused in time", brokerBack, {}, false, 0, true },
        { "the day's open before the answer", brokerBack,
          [this, &s] {
              fnd::Dates::pin(sessionMoment("2026-12-14 09:31:00"));
              tick(s);
          },
          true, 0, true },
        { "accepted after the wait lapsed", brokerBack, lapse, true, 1, true },
        { "refused after the wait lapsed", brokerBack, lapse, false, 1, true },
        { "activation's login",
          [this] {
              host.resignActive();
              host.becomeActive();
              host.step();
              received(kQuote, testing_support::quoteAnswer());
          },
          {}, true, 0, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fnd::Dates::pin(sessionMoment("2026-12-11 11:09:00"));
        holdSession();
        s = openQueue();
        ASSERT_NE(engine().wtqueryid, 0);
        const uint64_t told = engine().breaks().breaksTold();
        const size_t sentAtBreak = StubNet::sent.size();

        c.brk();
        EXPECT_EQ(engine().breaks().breaksTold(), told) << "told at the login's answer";
        if (c.newConnection) {
            // The user asks for a communication password while the login is on its way, then
            // flips a page: the screens' requests go, not the user's.
            engine().requestComPws("13800138000", 1);
            host.step();
            engine().clearRequestQueue(1);
            host.step();
            EXPECT_EQ(typesOf(sentSince(sentAtBreak)), std::vector<int> { kLogin })
                << "the new connection's first packet, alone until its answer";
        }
        if (c.before)
            c.before();
        EXPECT_EQ(engine().breaks().breaksTold(), told + uint64_t(c.toldBefore));
        if (c.newConnection && !c.toldBefore) {
            EXPECT_EQ(typesOf(sentSince(sentAtBreak)), std::vector<int> { kLogin }) << "still alone";
        }

        const size_t sentAtAnswer = StubNet::sent.size();
        received(kLogin, loginAnswer(c.accepted));
        const uint64_t session = c.accepted ? kGiven : 0;
        EXPECT_EQ(engine().cur_sessionid, session);
        EXPECT_EQ(engine().breaks().breaksTold(), told + uint64_t(c.toldBefore) + 1);
        EXPECT_EQ(countOf(sentSince(sentAtBreak), kLogin), 1) << "one silent login";

        const std::vector<Sent> after = sentSince(sentAtAnswer);
        EXPECT_TRUE(engine().outbox().requestQueue().empty()) << "nothing left waiting";
        // A refusal leaves no session: the queue is not asked, as the broker would refuse it.
        EXPECT_EQ(queueAskedAfresh(after), c.accepted ? 1 : 0) << "the queue asked again";
        if (c.newConnection) {
            EXPECT_EQ(countOf(sentSince(sentAtBreak), kComPws), 1) << "the user's request goes, once";
            if (!c.toldBefore) {
                EXPECT_EQ(countOf(after, kQuote), 1) << "the quote the tick asked is asked once, at the break";
            }
        }
        for (const Sent& sent : after)
            EXPECT_EQ(sent.session, session) << "asked under the session the answer gave";
        tick(s);
        for (const Sent& sent : sentSince(sentAtAnswer))
            EXPECT_EQ(sent.session, session) << "and so on the ticks";
        engine().recvData(nullptr, NET_NOTIFY_CONLOST);
        host.step();
    }
}

// A wake's silent login that could not go out at once: the dial failed, the socket's queue was
// full, or the dial failed and the network alert dropped the queue, the wait lapsing. It goes
// out once, with a later connection (sent again only when dropped), and its answer tells the
// screen under its session.
TEST_F(SilentLoginTest, AWakesSilentLoginHeldBackGoesOutOnce)
{
    static int asksOut = 0;
    NetSocketCalls failingDial = StubNet::calls();
    failingDial.InitialInstance = [](const char*, uint16_t, NetCallback, uint8_t) { return 0; };
    NetSocketCalls fullQueue = StubNet::calls();
    fullQueue.getAskNum = [] { return asksOut; };
    MinuteViewController* s = nullptr;
    const struct {
        const char* name;
        NetSocketCalls atTheWake;
        std::function<void()> then;
        int toldBefore;  // breaks told before the answer
    } cases[] = {
        { "the dial failed", failingDial, [] {}, 0 },
        { "the socket's queue full", fullQueue, [this, &s] {
              received(kQuote, testing_support::quoteAnswer());
              asksOut = 0;
              tick(s);
              tick(s);
          },
          0 },
        { "dropped with the alert", failingDial,
          [this] {
              engine().clearRequestQueue(true);
              engine().setNetSocketCalls(StubNet::calls());
              host.step(engine_limits::kRequestLifetime + 1);
          },
          1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        holdSession();
        s = openQueue();
        const uint64_t told = engine().breaks().breaksTold();
        const size_t sentAtBreak = StubNet::sent.size();
        asksOut = 8;
        engine().setNetSocketCalls(c.atTheWake);
        base::NotificationCenter::defaultCenter().post(base::kWokeNotification, &base::RunLoop::main(), 40.0);
        host.step();
        EXPECT_EQ(countOf(sentSince(sentAtBreak), kLogin), 0) << "not sent yet";
        c.then();

        engine().setNetSocketCalls(StubNet::calls());
        tick(s);
        received(kQuote, testing_support::quoteAnswer());
        EXPECT_EQ(engine().breaks().breaksTold(), told + uint64_t(c.toldBefore));
        EXPECT_EQ(countOf(sentSince(sentAtBreak), kLogin), 1);
        const size_t sentAtAnswer = StubNet::sent.size();
        received(kLogin, loginAnswer(true));
        EXPECT_EQ(engine().breaks().breaksTold(), told + uint64_t(c.toldBefore) + 1);
        tick(s);
        tick(s);
        EXPECT_EQ(countOf(sentSince(sentAtBreak), kLogin), 1) << "still one";
        EXPECT_EQ(queueAskedAfresh(sentSince(sentAtAnswer)), 1) << "the queue asked again";
        for (const Sent& sent : sentSince(sentAtAnswer))
            EXPECT_EQ(sent.session, kGiven);
        engine().recvData(nullptr, NET_NOTIFY_CONLOST);
        host.step();
    }
}
