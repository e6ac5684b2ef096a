/*
 * Checks the screen that lists the user's own brokers, and how a tapped name is looked up in the
 * server's broker list. The tests fill both lists in the shared singletons, open the screen, tap
 * rows, then read the chosen index, the alerts and whether a trade address was asked for. The
 * lists must be set before the screen is opened.
 */
#include "tests/TradeScreens/TradeLoginRoadFixture.h"

#include "Market/CustomClasses/TradeScreens.h"
#include "Market/DataProvider/TradeUserData.h"
#include "Trade/View/MineQSList.h"

#include <algorithm>

namespace {

// Both broker lists live in singletons that outlast a test, so they are saved after the base
// set-up and put back before the base tear-down.
class MyBrokers : public TradeLoginRoad {
protected:
    void SetUp() override
    {
        TradeLoginRoad::SetUp();
        savedMine = TradeUserData::Instance().MineQSArray;
        savedBrokers = DataEngine::Instance().securitiesTrader;
    }
    void TearDown() override
    {
        TradeUserData::Instance().MineQSArray = savedMine;
        DataEngine::Instance().securitiesTrader = savedBrokers;
        TradeLoginRoad::TearDown();
    }
    MineQSList* openList()
    {
        // Going back to the root first lets the loop below open the screen repeatedly with the
        // same stack each time. The result is null if another kind of screen ends up on top.
        app.NavController()->popToRootViewControllerAnimated(false);
        settle();
        WTViewControllerMgr::Instance().switchCurView(wtscreens::kMineQSList);
        settle();
        return dynamic_cast<MineQSList*>(host.topViewController());
    }
    // The trade address request (1001) waits for its answer, or its answer has come.
    bool addressAsked()
    {
        // An answer that is already stored counts as asked, so a test must empty delegateInfo
        // before the tap it wants to observe.
        const DataEngine& market = DataEngine::Instance();
        const auto& pending = market.requestObserver;
        return !market.delegateInfo.empty() ||
               std::any_of(pending.begin(), pending.end(), [](const RequestData& r) { return r.reqId == 1001; });
    }

    std::optional<std::vector<std::string>> savedMine;
    std::vector<std::string> savedBrokers;
};

TEST_F(MyBrokers, WithoutBrokersOneRowThatDoesNothing)
{
    // An absent list and a present but empty one must both give the single placeholder row.
    for (auto mine : { std::optional<std::vector<std::string>>(), std::optional(std::vector<std::string> {}) }) {
        TradeUserData::Instance().MineQSArray = mine;
        MineQSList* list = openList();
        ASSERT_NE(nullptr, list);
        EXPECT_EQ("我的券商", list->title());
        EXPECT_EQ(std::vector<std::string> { "－无－" }, list->array);
        TradeDataEngine::Instance().entrustIndex = 0;
        ASSERT_TRUE(tapRow("－无－"));
        EXPECT_TRUE(alertMessages().empty());
        EXPECT_EQ("M0 T47", stack());
    }
}

TEST_F(MyBrokers, ABrokerIsChosenByItsWholeNameInTheServersList)
{
    TradeUserData::Instance().MineQSArray = std::vector<std::string> { "临川证券", "临川 证券", "不再提供" };
    DataEngine& market = DataEngine::Instance();
    // The chosen name stands at 1 and 2, and the first match wins: the tap below must set
    // entrustIndex to 1.
    market.securitiesTrader = { "云岫证券", "临川证券", "临川证券" };
    market.delegateInfo.clear();
    MineQSList* list = openList();
    ASSERT_NE(nullptr, list);
    EXPECT_EQ((std::vector<std::string> { "临川证券", "临川 证券", "不再提供" }), list->array);

    // One name differs only by a space, the other is not in the server's list; both must raise the
    // notice and leave the index at 0.
    for (const char* gone : { "临川 证券", "不再提供" }) {
        SCOPED_TRACE(gone);
        TradeDataEngine::Instance().entrustIndex = 0;
        ASSERT_TRUE(tapRow(gone));
        EXPECT_EQ(std::vector<std::string> { MineQSList::kEnded }, alertMessages());
        closeAlerts();
        EXPECT_EQ(0, TradeDataEngine::Instance().entrustIndex);
    }
    EXPECT_TRUE(market.delegateInfo.empty());

    ui::View* row = host.findViewWithText("临川证券");
    ASSERT_NE(nullptr, row);
    host.tap(row);
    EXPECT_EQ(1, TradeDataEngine::Instance().entrustIndex);
    EXPECT_TRUE(alertMessages().empty());
    EXPECT_TRUE(addressAsked());
    // The fixture's saved values do not include this index, so the test resets it itself.
    TradeDataEngine::Instance().entrustIndex = 0;
}

} // namespace
