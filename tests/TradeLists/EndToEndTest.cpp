#include "tests/TradeScreens/TradeLoginRoadFixture.h"

#include "Market/CustomClasses/TitleViewController.h"
#include "Simulator/TradeTexts.h"
#include "Trade/View/TradeQueryList.h"
#include "Trade/View/TradeQueryTable.h"

namespace {

// A logged-in user against the back office: the deals of the day and the assets.
class QueryListsAgainstBackOffice : public TradeLoginRoad {
protected:
    void logIn()
    {
        reachAccountList();
        ASSERT_TRUE(tapRow("10****01"));
        ASSERT_TRUE(logInWith(39, "111111"));
        settle(0.4);
        ASSERT_EQ("M0 T0", stack());
    }
    // A Shanghai stock bought at its daily limit trades at once, at the market.
    void buyAtTheOffer(size_t& index)
    {
        const sim::MarketData& market = servers.market;
        for (; index < market.size(); ++index) {
            const sim::Security& s = market.security(index);
            if (s.kind == sim::SecurityKind::Stock && s.code.compare(0, 2, "SH") == 0 && s.limitUp > 0)
                break;
        }
        ASSERT_LT(index, market.size());
        const sim::Security& s = market.security(index);
        TradeDataEngine& engine = TradeDataEngine::Instance();
        std::string account;
        for (size_t i = 0; i < engine.GDYD1021.size() && i < engine.GDYD1019.size(); ++i)
            if (engine.GDYD1021[i] == "3")
                account = engine.GDYD1019[i];
        ASSERT_FALSE(account.empty());
        const std::string price = sim::trade::formatDecimal(s.limitUp, 2);
        replies.functions.clear();
        ASSERT_TRUE(engine.request11116("0", "3", account.c_str(), "1", s.code.substr(2).c_str(), price.c_str(), "1",
                                        "100", 0));
        ASSERT_TRUE(runUntilReplied(11116));
        ASSERT_FALSE(engine.GPWT1042.empty()) << engine.Str21009;
    }
    TradeQueryTable* shown() { return dynamic_cast<TradeQueryTable*>(host.topViewController()); }
    std::string caption() { return shown()->titleC->titleStr(); }
    void swipe(double fromY, double toY)
    {
        ui::View* list = shown()->listRowView();
        host.touchDown(list->convertPointTo({ 160, fromY }, nullptr));
        host.touchMove(list->convertPointTo({ 160, toY }, nullptr));
        host.touchUp(list->convertPointTo({ 160, toY }, nullptr));
        settle();
    }
    // The navigation bar's back button.
    bool pressBack()
    {
        const size_t depth = app.NavController()->viewControllers().size();
        app.NavController()->popViewControllerAnimated(true);
        settle();
        return app.NavController()->viewControllers().size() == depth - 1;
    }
    bool openFromMenu(const char* row, int reply)
    {
        replies.functions.clear();
        return tapRow(row) && runUntilReplied(reply);
    }
};

TEST_F(QueryListsAgainstBackOffice, TodaysDealsPageAndTheAssetsShowEachCurrency)
{
    logIn();
    size_t index = 0;
    buyAtTheOffer(index);
    const std::string code = servers.market.security(index).code.substr(2);
    const std::string name = servers.market.security(index).name;

    ASSERT_TRUE(openFromMenu("当日成交", 11140));
    EXPECT_EQ("M0 T0 T17", stack());
    EXPECT_EQ("当日成交 1 / 1", caption());
    TradeQueryList* list = shown()->listRowView();
    // The login asked for the column dictionaries: the back office's columns, code first.
    ASSERT_EQ(1u, list->m_rows.size());
    EXPECT_EQ("证券代码", list->m_Fields.at(0).m_title);
    EXPECT_EQ(code, list->m_rows[0].m_items.at(0).m_title);
    EXPECT_EQ(name, list->m_rows[0].m_items.at(1).m_title);

    // Eleven more deals make two pages.
    for (int i = 0; i < 11; ++i)
        buyAtTheOffer(++index);
    ASSERT_TRUE(pressBack());
    ASSERT_TRUE(openFromMenu("当日成交", 11140));
    EXPECT_EQ("当日成交 1 / 2", caption());
    EXPECT_EQ(10u, shown()->listRowView()->m_rows.size());

    // Finger up: the next page; finger down: back to the first.
    const struct {
        double fromY, toY;
        const char* asked;
        const char* caption;
        size_t rows;
    } swipes[] = { { 300, 100, "|1206=10|1277=10|1217=1|1036=|1026=|", "当日成交 2 / 2", 2 },
                   { 100, 300, "|1206=0|1277=10|1217=1|1036=|1026=|", "当日成交 1 / 2", 10 } };
    for (const auto& s : swipes) {
        replies.functions.clear();
        swipe(s.fromY, s.toY);
        ASSERT_TRUE(runUntilReplied(11140));
        EXPECT_NE(std::string::npos, lastSent("11140").find(s.asked)) << lastSent("11140");
        EXPECT_EQ(s.caption, caption());
        EXPECT_EQ(s.rows, shown()->listRowView()->m_rows.size());
    }

    ASSERT_TRUE(pressBack());
    ASSERT_TRUE(openFromMenu("资产查询", 11104));
    EXPECT_EQ("M0 T0 T14", stack());
    EXPECT_NE(std::string::npos, lastSent("11104").find("|1028=|1234=1|")) << lastSent("11104");
    list = shown()->listRowView();
    std::vector<std::string> currencies;
    for (const WT_ITEM_ROW& row : list->m_rows)
        currencies.push_back(row.m_items.at(0).m_title);
    EXPECT_EQ((std::vector<std::string> { "美元", "港币", "人民币" }), currencies);
}

} // namespace
