/*
 * Checks how a reply text becomes session state and a broadcast, how the session head goes in
 * front of outgoing commands, and how the observer registry copes when its list changes in
 * mid-broadcast. Reply tests push text straight into ExplanFixString, then compare what the
 * recorder heard with Str21009 and the head slots. Session state lives in global buffers such as
 * g_head and TRADEPASS, which a test fills before the call it examines. The registry tests need no
 * engine: they use a local registry and small observers that attach or detach others while being
 * called.
 */
#include "tests/TradeEngine/TradeEngineFixture.h"

using namespace trade_engine_test;

namespace {

class TradeDispatch : public EngineOnManualClock {
protected:
    // Hands the text to the parser directly, with no packet or queue in between, so the effects
    // can be checked as soon as it returns. Texts are written with | for readability and soh turns
    // them into the separator the parser expects.
    void dispatch(const std::string& text)
    {
        std::string reply = soh(text);
        engine.ExplanFixString(reply.c_str(), reply.size(), nullptr);
    }
};

TEST_F(TradeDispatch, RepliesAndFailures)
{
    // A tag counts only at the start of a field: in 21008=x21009=y the inner 21009 belongs to the
    // value, so the default text is used. Field order does not matter. A function number that is
    // not wholly digits, 11x17, is broadcast as 0.
    const struct {
        const char* name;
        const char* reply;
        std::vector<int> broadcast;
        const char* error; // Str21009 afterwards; it starts as "earlier"
    } cases[] = {
        { "success", "8=QEL1.0|21004=11117|21000=1|21002=0|1042=5|21003=|", { 11117 }, "earlier" },
        { "failure with its text", "8=QEL1.0|21004=11116|21008=-12|21009=资金不足|", { 11116 }, "资金不足" },
        { "failure text before its code", "8=QEL1.0|21004=11116|21009=可用不足|21008=-12|", { 11116 }, "可用不足" },
        { "failure without a text", "8=QEL1.0|21004=11116|21008=-12|", { 11116 }, "交易请求失败，请稍后重试" },
        { "text tag inside a value", "8=QEL1.0|21004=11116|21008=x21009=y|", { 11116 }, "交易请求失败，请稍后重试" },
        { "unknown number", "8=QEL1.0|21004=99999|1208=?|", { 99999 }, "交易请求失败，请稍后重试" },
        { "heartbeat reply", "8=CTRL1.0|21004=11|", {}, "earlier" },
        { "error without function", "8=QEL1.0|21008=-1|21009=系统忙|", {}, "earlier" },
        { "sixteen bytes", "8=QEL1.0|21004=1", {}, "earlier" },
        { "number not a number", "8=QEL1.0|21004=11x17|21009=e|", { 0 }, "e" },
    };
    for (const auto& c : cases) {
        recorder.functions.clear();
        // A known old value separates "left alone" from "overwritten": success and heartbeat
        // replies must not touch the text.
        engine.Str21009 = "earlier";
        dispatch(c.reply);
        EXPECT_EQ(c.broadcast, recorder.functions) << c.name;
        EXPECT_EQ(c.error, engine.Str21009) << c.name;
    }
}

TEST_F(TradeDispatch, EveryListedReplyHasAParserSlot)
{
    // The exact total catches a number added or dropped by accident, and the single checks below
    // pin particular ones. 11116 is not listed, yet its failure replies are still broadcast, as
    // the table above shows.
    int listed = 0;
    for (int n = 11100; n <= 13066; ++n)
        listed += TradeDataEngine::isDispatchedReply(n);
    EXPECT_EQ(51, listed);
    EXPECT_TRUE(TradeDataEngine::isDispatchedReply(13065));
    EXPECT_FALSE(TradeDataEngine::isDispatchedReply(11116));
    EXPECT_FALSE(TradeDataEngine::isDispatchedReply(11153));
}

TEST_F(TradeDispatch, LoginReplyFillsTheSessionHeadAndWipesThePassword)
{
    engine.MobileAccountArray.clear();
    engine.MobileAccountArray.push_back({});
    engine.MobileAccountArray.back().mobile = "13800138000";
    engine.entrustIndex = 0;
    // The reply carries no password, so the typed one must be in place before the dispatch; it
    // moves to the head slot and is wiped here.
    std::strcpy(TRADEPASS, "246810");
    // 11207=no is a decoy: a search for 1207= that ignored field starts would store "no" instead
    // of X9.
    dispatch("8=QEL1.0|21004=11101|21010=T0K3N|1207=X9|11207=no|1005=0101|1016=880001|1291=a|1292=b|1416=c|");
    // Emptied before the checks, so the mobile number found below must be the head's own copy.
    engine.MobileAccountArray.clear();

    EXPECT_EQ(std::vector<int> { 11101 }, recorder.functions);
    EXPECT_TRUE(hasTradeSession());
    EXPECT_EQ("T0K3N", headSlot(head::token));
    EXPECT_EQ("10", headSlot(head::tag1205));
    EXPECT_EQ("X9", headSlot(head::tag1207));
    EXPECT_EQ("13800138000", headSlot(head::mobile));
    EXPECT_EQ("0101", headSlot(head::branch));
    EXPECT_EQ("880001", headSlot(head::account));
    EXPECT_EQ("246810", headSlot(head::password));
    EXPECT_STREQ("880001", TRADELOGIN);
    EXPECT_STREQ("0101", TRADELOGIN + 20);
    EXPECT_EQ("a", engine.str1291);
    EXPECT_EQ("c", engine.str1416);
    EXPECT_EQ(0, TRADEPASS[0]);

    std::string head;
    ASSERT_TRUE(engine.loginhead(head));
    EXPECT_EQ(soh("|21010=T0K3N|1205=10|1207=X9|1203=13800138000|1005=0101|1016=880001|1030=246810|"), head);
}

TEST_F(TradeDispatch, LoginValueTooLongForItsSlotLeavesNoSession)
{
    std::strcpy(TRADEPASS, "246810");
    // One value that does not fit rejects the whole login, though the password is still wiped and
    // the screens still hear 11101.
    dispatch("8=QEL1.0|21004=11101|21010=" + std::string(600, 'T') + "|1005=0101|1016=880001|");
    EXPECT_FALSE(hasTradeSession());
    EXPECT_EQ(0, TRADEPASS[0]);
    EXPECT_EQ(std::vector<int> { 11101 }, recorder.functions);
}

// Most functions put an empty field between their number and the head; the login stage has
// no head at all.
TEST_F(TradeDispatch, SessionHeadAndTheSohBeforeIt)
{
    fillSession();
    // The head brings its own leading separator, so sohBeforeHead gives two in a row:
    // 21004=11132||21010=TOKEN.
    const std::string head = "|21010=TOKEN|1205=10|1207=7|1203=13800138000|1005=0101|1016=880001|1030=135790|";
    const struct {
        int function;
        bool sohBeforeHead;
        const char* expected;
    } cases[] = {
        { 11132, true, "8=QEL1.0|21004=11132|" },
        { 11150, false, "8=QEL1.0|21004=11150" },
        { 12064, true, "8=QEL1.0|21004=12064|" },
        { 12092, false, "8=QEL1.0|21004=12092" },
    };
    for (const auto& c : cases) {
        TradeTextBuilder text;
        ASSERT_TRUE(engine.beginSessionText(text, c.function, c.sohBeforeHead));
        EXPECT_EQ(soh(c.expected + head), text.text()) << c.function;
    }

    TradeTextBuilder login;
    // field ends with a separator but does not start with one, hence the explicit soh after the
    // number.
    login.begin(11100).soh().field(1016, "880001");
    EXPECT_EQ(soh("8=QEL1.0|21004=11100|1016=880001|"), login.text());
}

TEST_F(TradeDispatch, SessionHeadOverItsBufferIsRefused)
{
    fillSession(std::string(400, 'T').c_str()); // 462 bytes of head
    std::string head;
    EXPECT_TRUE(engine.loginhead(head));
    // The 1207 value grows from 1 to 60 characters, and these 59 extra bytes take the head past
    // its limit.
    std::strcpy(g_head + head::tag1207, std::string(60, '7').c_str());
    EXPECT_FALSE(engine.loginhead(head));
    // The string still held the head from the successful call, so a refusal must empty it.
    EXPECT_TRUE(head.empty());
}

TEST_F(TradeDispatch, SentCommandCarriesTheHead)
{
    fillSession();
    TradeTextBuilder text;
    engine.beginSessionText(text, 11146, true);
    // The head ends with a separator, so fields follow it directly; an empty value is still sent,
    // as 1036=.
    text.field(1019, "A123").field(1036, "");
    ASSERT_TRUE(engine.sendCommandText(text, 11146));
    EXPECT_EQ((std::vector<std::string> { soh(
                  "8=QEL1.0|21004=11146||21010=TOKEN|1205=10|1207=7|1203=13800138000|1005=0101|1016=880001|"
                  "1030=135790|1019=A123|1036=|") }),
              queuedTexts());
}

TEST_F(TradeDispatch, SessionEndWipesItsFiveBuffersAndThePassword)
{
    fillSession();
    std::strcpy(R11155, "x");
    std::strcpy(R11103, "SH");
    std::strcpy(PARAM11925, "80000");
    std::strcpy(TRADE_ACCOUNT, "1");
    std::strcpy(TRADEPASS, "pw");
    std::strcpy(TRADELOGIN, "880001");
    std::strcpy(HOLDTABLECODES, "600000");
    clearTradeSession();
    // Every byte is checked up to the buffer's full size, because clearing just the first would
    // leave the old secret behind the terminator.
    for (auto [buffer, size] : { std::pair<const char*, size_t> { g_head, sizeof g_head }, { R11155, sizeof R11155 },
                                 { R11103, sizeof R11103 }, { PARAM11925, sizeof PARAM11925 },
                                 { TRADE_ACCOUNT, sizeof TRADE_ACCOUNT }, { TRADEPASS, sizeof TRADEPASS } })
        for (size_t i = 0; i < size; ++i)
            ASSERT_EQ(0, buffer[i]) << i;
    EXPECT_STREQ("880001", TRADELOGIN);
    EXPECT_STREQ("600000", HOLDTABLECODES);
    // Session end keeps these two, so the test clears them itself to leave nothing for later
    // tests.
    std::memset(HOLDTABLECODES, 0, sizeof HOLDTABLECODES);
    std::memset(TRADELOGIN, 0, sizeof TRADELOGIN);
}

// Records each call and, if a victim is set, detaches it while the broadcast is still running.
struct Detacher : WTDataEngineOberverInterface {
    void responseC(int function, void*) override
    {
        heard.push_back(function);
        if (victim)
            registry->deatchObserver(victim);
    }
    WTDataEngineObserver* registry { nullptr };
    WTDataEngineOberverInterface* victim { nullptr };
    std::vector<int> heard;
};

TEST(WTDataEngineObserverTest, AttachOrderSnapshotAndDetachDuringBroadcast)
{
    WTDataEngineObserver registry;
    Detacher a, b, c;
    registry.attachObserver(&a);
    registry.attachObserver(&b);
    registry.attachObserver(&c);
    registry.attachObserver(&a); // moves to the end: b, c, a
    EXPECT_EQ(3u, registry.count());
    b.registry = &registry;
    b.victim = &c;
    // b detaches c before c's turn, so c hears nothing, while a, listed after it, is still
    // reached.
    registry.fireC(11117, nullptr);
    EXPECT_EQ(std::vector<int> { 11117 }, b.heard);
    EXPECT_TRUE(c.heard.empty());
    EXPECT_EQ(std::vector<int> { 11117 }, a.heard);
    b.victim = nullptr;
    registry.fireC(11101, nullptr);
    EXPECT_EQ((std::vector<int> { 11117, 11101 }), a.heard);
    EXPECT_EQ(2u, registry.count());
}


// A picker pushed by the handler of the reply that fills it must hear that reply too.
struct Attacher : WTDataEngineOberverInterface {
    void responseC(int function, void*) override
    {
        heard.push_back(function);
        // All screens append to one shared list, which shows the calling order across them.
        order->push_back(this);
        for (WTDataEngineOberverInterface* screen : newcomers)
            registry->attachObserver(screen);
        // Emptied so that a later broadcast does not attach them again and reorder the list.
        newcomers.clear();
    }
    WTDataEngineObserver* registry { nullptr };
    std::vector<Attacher*>* order { nullptr };
    std::vector<WTDataEngineOberverInterface*> newcomers;
    std::vector<int> heard;
};

TEST(WTDataEngineObserverTest, ScreenAttachedDuringBroadcastHearsItOnceAfterThoseListed)
{
    WTDataEngineObserver registry;
    std::vector<Attacher*> order;
    Attacher a, b, c, picker;
    for (Attacher* screen : { &a, &b, &c, &picker }) {
        screen->registry = &registry;
        screen->order = &order;
    }
    registry.attachObserver(&a);
    registry.attachObserver(&b);
    registry.attachObserver(&c);
    a.newcomers = { &picker };
    // b re-attaches a (moving it behind the picker): a must not hear the reply twice.
    b.newcomers = { &a };
    // a adds the picker, giving a, b, c, picker; b then moves a to the end, giving b, c, picker,
    // a. The picker is reached, but a has already been served.
    registry.fireC(12059, nullptr);
    EXPECT_EQ((std::vector<Attacher*> { &a, &b, &c, &picker }), order);
    EXPECT_EQ(std::vector<int> { 12059 }, picker.heard);
    EXPECT_EQ(std::vector<int> { 12059 }, a.heard);
    order.clear();
    registry.fireD(1, nullptr);
    registry.fireC(12057, nullptr);
    // The next broadcast follows the rearranged list, with a last; fireD added nothing to the
    // order.
    EXPECT_EQ((std::vector<Attacher*> { &b, &c, &picker, &a }), order);
}

} // namespace
