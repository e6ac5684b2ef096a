/*
 * Drives the screen that removes a saved account, from the tap through the request to the
 * refreshed rows. One test follows a real removal and checks the account list underneath; the
 * other fires a fetch notification by hand and shows that it updates the rows without the removal
 * alert.
 */
#include "tests/TradeScreens/TradeLoginRoadFixture.h"

#include "Trade/View/RemoveAccount.h"

namespace {

class RemovingAnAccount : public TradeLoginRoad {
protected:
    // A failed expectation here does not stop the test, so callers must check the returned pointer
    // for null.
    RemoveAccount* openRemoval()
    {
        reachAccountList();
        EXPECT_TRUE(tapRow("删除旧账户"));
        EXPECT_EQ("M0 T11 T38", stack());
        return dynamic_cast<RemoveAccount*>(host.topViewController());
    }
};

TEST_F(RemovingAnAccount, ATapRemovesTheBindingAndTheListFollows)
{
    RemoveAccount* screen = openRemoval();
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ("删除旧账号", screen->title());
    EXPECT_EQ((std::vector<std::string> { "10****01", "10****02" }), screen->array);
    // Forgets the replies received while opening, so the wait below can only be met by a 13008
    // that follows the tap.
    replies.functions.clear();
    ASSERT_TRUE(tapRow("10****02"));
    ASSERT_TRUE(runUntilReplied(13008));
    const std::string removal = lastSent("13010");
    // Position 0 means the request must begin with exactly these fields, not merely contain them.
    EXPECT_EQ(0u, removal.find("8=QEL1.0|21004=13010|2002=13800138000|2007=123456|")) << removal;
    EXPECT_NE(std::string::npos, removal.find("|1016=10086002|1019=10086002|")) << removal;
    EXPECT_EQ(1u, sentCount("13010"));
    EXPECT_EQ(std::vector<std::string> { RemoveAccount::kRemoved }, alertMessages());
    EXPECT_EQ(std::vector<std::string> { "10****01" }, screen->array);
    ASSERT_TRUE(pressAlertButton("返回"));
    settle(0.3);
    EXPECT_EQ("M0 T11", stack());
    EXPECT_EQ(nullptr, host.findViewWithText("10****02"));
    EXPECT_NE(nullptr, host.findViewWithText("10****01"));
}

TEST_F(RemovingAnAccount, OtherFetchesRefreshTheRowsWithoutTheAlert)
{
    RemoveAccount* screen = openRemoval();
    ASSERT_NE(nullptr, screen);
    TradeDataEngine& engine = TradeDataEngine::Instance();
    // The mobile login's fetch (kind 0): the session start does nothing with it either.
    engine.Array1016 = { "12345678", "1234" };
    engine.AccoMsgType = 0;
    engine.observer.fireC(13009, nullptr);
    settle();
    EXPECT_EQ((std::vector<std::string> { "12****78", "1234" }), screen->array);
    EXPECT_TRUE(alertMessages().empty());

    // Without a saved mobile account nothing goes out.
    engine.entrustIndex = 3;
    ASSERT_TRUE(tapRow("12****78"));
    EXPECT_EQ(std::vector<std::string> { "  没有选中的手机账户。" }, alertMessages());
    closeAlerts();
    engine.entrustIndex = 0;
    // Gives a late request 0.3 seconds to show up before concluding that none was sent.
    EXPECT_EQ(0u, sentCountSettled("13010", 1, 0.3));
}

} // namespace
