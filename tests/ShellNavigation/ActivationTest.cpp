/*
 * Checks what the shell does on resigning and becoming active, over a stubbed network that keeps
 * the sent buffers. The parameterised test plants credentials and rights, goes through one resign
 * and activate cycle and decodes the login found in those buffers. The other two fake the
 * reachability to watch the network alert, and record the socket calls made on resigning. State is
 * planted after start-up and just before the transition under test.
 */
#include "tests/Support/ShellFixture.h"

#include "Market/DataProvider/ConnectionHealth.h"
#include "Market/DataProvider/MarketOutbox.h"
#include "Market/DataProvider/UserPower.h"
#include "Trade/DataProvider/TradeSession.h"

#include <cstring>

namespace {

// The payload of the last subscriber login sent: user id, mobile, user name, password.
struct LoginSent {
    int32_t userid { 0 };
    std::string mobile, name, password;
};

// Goes from the newest buffer back and decodes the first one of type 2936, or returns nothing when
// there is none. Only the first packet of a buffer is looked at, so a login has to lead its
// buffer.
std::optional<LoginSent> lastLogin()
{
    for (auto it = StubNet::sent.rbegin(); it != StubNet::sent.rend(); ++it) {
        const Bytes& p = *it;
        // The header takes 7 bytes, with the type in bytes 1 and 2, low byte first: 2936 is
        // 0x0B78, sent as 78 0B.
        if (p.size() < 7 || (p[1] | (p[2] << 8)) != 2936)
            continue;
        LoginSent login;
        size_t at = 7;
        auto i32 = [&] {
            // The top byte is widened to unsigned first, so that 0x80 or more is not shifted into
            // the sign bit of an int.
            int32_t v = int32_t(p[at] | (p[at + 1] << 8) | (p[at + 2] << 16) | (uint32_t(p[at + 3]) << 24));
            at += 4;
            return v;
        };
        // A two-byte length, low byte first, then the text with no terminator: 03 00 61 62 63
        // reads as abc and moves on by 5.
        auto str = [&] {
            const size_t n = size_t(p[at] | (p[at + 1] << 8));
            std::string s(p.begin() + long(at + 2), p.begin() + long(at + 2 + n));
            at += 2 + n;
            return s;
        };
        // Both readers advance the same offset, so these calls must keep the order of the wire.
        login.userid = i32();
        login.mobile = str();
        login.name = str();
        login.password = str();
        return login;
    }
    return std::nullopt;
}

struct ActivationCase {
    const char* name;
    bool starting;
    const char* user;
    const char* password;
    bool rightsHeld;
    bool logsIn;
};

class Activation : public ShellTest, public testing::WithParamInterface<ActivationCase> {};

// Becoming active tests the network and resets the failure counters; after start-up the stored
// subscriber logs in again unless only part of a login is stored while rights are held.
TEST_P(Activation, SilentLoginFollowsTheStoredSubscriber)
{
    const ActivationCase& c = GetParam();
    startUp();
    if (!c.starting)
        host.step(1);
    engine.bInit = c.starting;
    std::strcpy(engine.reg_username, c.user);
    std::strcpy(engine.reg_userpws, c.password);
    std::strcpy(engine.reg_mobilephone, "13800138000");
    engine.vaild_userid = 77;
    if (c.rightsHeld) {
        // Holding rights means a UserPower with three default entries here.
        engine.userpower = std::make_unique<UserPower>();
        engine.userpower->powerlist.resize(3);
    }
    // Values unlike the expected 0 and 1, so that a missing reset shows.
    engine.health().requestFailureCount = 5;
    engine.health().requestMaxFailCount = 9;
    engine.nLoginStatus = 0;
    host.resignActive();
    // Emptied between the two transitions: only what activation sends may count as the login.
    StubNet::sent.clear();
    host.becomeActive();

    EXPECT_EQ(engine.health().requestFailureCount, 0);
    EXPECT_EQ(engine.health().requestMaxFailCount, 1);
    const std::optional<LoginSent> login = lastLogin();
    ASSERT_EQ(login.has_value(), c.logsIn);
    if (c.logsIn) {
        EXPECT_EQ(login->userid, 77);
        EXPECT_EQ(login->mobile, "13800138000");
        EXPECT_EQ(login->name, c.user);
        EXPECT_EQ(engine.nLoginStatus, 2);
    }
}

// The first row stores a complete login, so start-up alone holds it back. Rows two and three store
// nothing at all: without rights a login with empty name and password still goes out, with rights
// none does. A complete login goes out with or without rights.
INSTANTIATE_TEST_SUITE_P(
    Subscribers, Activation,
    testing::Values(ActivationCase { "DuringStartUp", true, "vip", "vip888", false, false },
                    ActivationCase { "NeverLoggedInNoRights", false, "", "", false, true },
                    ActivationCase { "NeverLoggedInWithRights", false, "", "", true, false },
                    ActivationCase { "PasswordMissingWithRights", false, "vip", "", true, false },
                    ActivationCase { "StoredLoginWithRights", false, "vip", "vip888", true, true },
                    ActivationCase { "StoredLoginNoRights", false, "vip", "vip888", false, true }),
    [](const auto& info) { return info.param.name; });

TEST_F(ShellTest, UnreachableNetworkShowsTheEnginesAlertOnActivation)
{
    startUp();
    host.step(1);
    engine.health().nNetWorkStatus = 1;  // the last failure: no connection
    for (bool reachable : { true, false }) {
        SCOPED_TRACE(reachable ? "reachable" : "unreachable");
        networkAlert->shown.clear();
        // Unreachable is an answer of 0 flags, not an empty optional. The flag is captured by
        // value because the engine keeps the function beyond this round.
        engine.reachabilityFlags = [reachable] {
            return std::optional<uint32_t>(reachable ? uint32_t(fnd::Reachability::Reachable) : 0u);
        };
        host.resignActive();
        // Set after resigning, which puts the count back to 0.
        engine.health().requestFailureCount = 1;  // a failure already counted
        host.becomeActive();
        EXPECT_EQ(networkAlert->shown.size(), reachable ? 0u : 1u);
    }
}

// Resigning runs its steps in order: session id, queue, new connection next time, socket thread
// told to end, user data saved, trade session wiped when one exists, then the 100 ms wait.
TEST_F(ShellTest, ResignClosesTheMarketSideInOrderAndWipesAnOpenTradeSession)
{
    startUp();
    host.step(1);
    // The socket layer's calls are plain functions: the log is reached through a static.
    static std::vector<std::string> log;
    NetSocketCalls calls = StubNet::calls();
    // Each entry notes the engine's state at the moment of the call, so the log also proves that
    // the id was cleared before the cancel and the new connection asked for before the end.
    calls.CancleNetData = [] {
        log.push_back(DataEngine::Instance().cur_sessionid == 0 ? "cancel, no session id" : "cancel");
    };
    calls.EndInstance = [] {
        log.push_back(DataEngine::Instance().isCreatNewSockCtx ? "end, new connection next" : "end");
    };
    engine.setNetSocketCalls(calls);
    // Records the wait instead of sleeping; a session not yet wiped would add its suffix and break
    // the comparison.
    app->pauseMs = [](int ms) {
        log.push_back("wait " + std::to_string(ms) + (hasTradeSession() ? ", session open" : ""));
    };
    struct Case {
        const char* name;
        bool session;
    };
    for (Case c : { Case { "without a trade session", false }, Case { "with a trade session", true } }) {
        SCOPED_TRACE(c.name);
        engine.cur_sessionid = 0x1122334455667788ull;
        engine.isCreatNewSockCtx = false;
        engine.health().requestFailureCount = 3;
        engine.outbox().requestQueue().push_back(DataBlock {});
        std::memset(g_head, 0, sizeof g_head);
        std::strcpy(R11155, "kept");
        if (c.session)
            std::strcpy(g_head, "token");
        log.clear();
        host.resignActive();

        EXPECT_EQ(log, (std::vector<std::string> { "cancel, no session id", "end, new connection next", "wait 100" }));
        EXPECT_TRUE(engine.outbox().requestQueue().empty());
        EXPECT_EQ(engine.health().requestFailureCount, 0);
        EXPECT_FALSE(hasTradeSession());
        EXPECT_EQ(std::string(R11155), c.session ? "" : "kept") << "the buffers are left alone without a session";
        // Active again, so that the next round's resign is a real transition.
        host.becomeActive();
    }
}

} // namespace
