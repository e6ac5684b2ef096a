#include "Market/CustomClasses/TradeScreens.h"
#include "tests/MobileScreens/MobileScreenFixture.h"

#include "Market/DataProvider/TradeUserData.h"
#include "Trade/View/MineQSList.h"

namespace {

// "我的券商" against the market server's broker list: the tapped broker's index is the one
// asked for, and its answer names that broker's market address (port 50000 + index).
TEST_F(MobileScreens, MyBrokersAsksTheAddressOfTheTappedBroker)
{
    DataEngine& market = DataEngine::Instance();
    const auto savedMine = TradeUserData::Instance().MineQSArray;
    market.requestDelegageInfo(0, 0);
    ASSERT_TRUE(runUntilAnswered(1001));
    ASSERT_EQ((std::vector<std::string> { "云岫证券", "临川证券", "岚汀证券" }), market.securitiesTrader);

    TradeUserData::Instance().MineQSArray = std::vector<std::string> { "岚汀证券", "临川证券" };
    open(wtscreens::kMineQSList);
    ASSERT_TRUE(tapRow("临川证券"));
    EXPECT_EQ(1, TradeDataEngine::Instance().entrustIndex);
    ASSERT_TRUE(runUntilAnswered(1001, 2));
    EXPECT_EQ(1, market.securitiysend);
    ASSERT_EQ(1u, market.hangqingInfo.size());
    EXPECT_EQ(50001, int(market.hangqingInfo[0].port));
    ASSERT_FALSE(market.delegateInfo.empty());
    EXPECT_EQ(servers.tradePort(), market.delegateInfo[0].port);

    TradeDataEngine::Instance().entrustIndex = 0;
    TradeUserData::Instance().MineQSArray = savedMine;
}

} // namespace
