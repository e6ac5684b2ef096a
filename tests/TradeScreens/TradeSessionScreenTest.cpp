/*
 * Runs the idle time-out through the whole chain: a login against the test servers, a request that
 * starts the engine's idle count, then the notice and the return to the market home once a minute
 * passes without use. The fixture supplies the record of replies and the clock.
 */
#include "tests/Support/TradeScreenFixture.h"

#include "Market/CustomClasses/TradeScreens.h"
#include "UI/AlertView.h"

#include <cstring>

using testing_support::TradeScreenTest;

namespace {

class TradeSessionScreens : public TradeScreenTest {
protected:
    // Key exchange and login of the back office's first account, as the login screens send them.
    void logIn()
    {
        TradeDataEngine& engine = TradeDataEngine::Instance();
        engine.requestD("云岫证券", 0, "13800138000", 2);
        ASSERT_TRUE(runUntilReplied(kKeyExchange));
        ASSERT_EQ(1, engine.Judgekey);
        std::strcpy(TRADEPASS, "111111");
        // Emptied so that the wait below sees the reply to this request and not an older one.
        replies.functions.clear();
        ASSERT_TRUE(engine.request11100("111111", "0101", "10086001", "10", "13800138000", "0", "10086001", "-1", 1));
        ASSERT_TRUE(runUntilReplied(11100));
        ASSERT_TRUE(hasTradeSession()) << engine.Str21009;
    }
};

TEST_F(TradeSessionScreens, IdleMinutesLogTheUserOutOfTheBackOfficeSessionVisibly)
{
    // One minute keeps the wait short; the setting is global, so the last line puts 15 back.
    std::strcpy(PROTECTOR.minutes, "1");
    logIn();
    const std::vector<std::string> sent = requestTexts();
    ASSERT_FALSE(sent.empty());
    EXPECT_NE(std::string::npos, sent.back().find("|21004=11100|")) << sent.back();

    WTViewControllerMgr& trade = WTViewControllerMgr::Instance();
    trade.switchCurView(wtscreens::kTradeMenu);
    settle();
    trade.switchCurView(wtscreens::kEntrustBuy);
    settle();
    EXPECT_EQ("M0 T0 T21", stack());

    // The first command of the session starts the idle count.
    replies.functions.clear();
    ASSERT_TRUE(TradeDataEngine::Instance().request11104("0", "", 0));
    ASSERT_TRUE(runUntilReplied(11104));
    ASSERT_TRUE(TradeDataEngine::Instance().isProtectorRunning());
    settle(59.0);
    EXPECT_TRUE(hasTradeSession());
    EXPECT_TRUE(host.alerts().empty());
    // 59 s is still inside the minute, 60.5 s is past it.
    settle(1.5);
    EXPECT_FALSE(hasTradeSession());
    auto alerts = host.alerts();
    ASSERT_EQ(1u, alerts.size());
    EXPECT_EQ("提示信息", alerts[0].title);
    EXPECT_EQ("  超时保护，已自动退出委托。", alerts[0].message);
    int clicks = 0;
    ui::AlertView::shownAlerts().back()->onClick = [&](ui::AlertView&, int) { ++clicks; };
    EXPECT_EQ("M0 T0 T21", stack());
    settle(2.0);
    EXPECT_TRUE(host.alerts().empty());
    // The notice went by its own timer: the button's callback never ran and so cannot have caused
    // the move to M0.
    EXPECT_EQ(0, clicks);
    EXPECT_EQ("M0", stack());
    std::strcpy(PROTECTOR.minutes, "15");
}

} // namespace
