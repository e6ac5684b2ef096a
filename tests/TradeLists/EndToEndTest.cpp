#include "Market/CustomClasses/TradeScreens.h"
#include "tests/TradeLists/ShownAlert.h"
#include "tests/TradeScreens/TradeLoginRoadFixture.h"

#include <algorithm>

#include "Market/CustomClasses/TitleViewController.h"
#include "Foundation/Dates.h"
#include "Simulator/TradeTexts.h"
#include "Trade/DataProvider/TradeLocalFailures.h"
#include "Trade/View/TradeHelper.h"
#include "Trade/View/TradeQueryList.h"
#include "Trade/View/TradeQueryTable.h"
#include "tests/Support/SimStocks.h"

namespace {

// A logged-in user against the back office: the deals of the day and the assets.
class QueryListsAgainstBackOffice : public TradeLoginRoad {
protected:
    void TearDown() override
    {
        TradeHelper::Instance().setNow({});
        TradeLoginRoad::TearDown();
    }
    void logIn()
    {
        reachAccountList();
        ASSERT_TRUE(tapRow("10****01"));
        ASSERT_TRUE(logInWith(39, "111111"));
        settle(0.4);
        ASSERT_EQ("M0 T0", stack());
    }
    // An order through the engine (the buy form's request): a buy of 100 shares, under the
    // user's shareholder account of that kind ("3" Shanghai, "2" Shenzhen).
    void buy(const std::string& kind, const std::string& code, const std::string& price)
    {
        TradeDataEngine& engine = TradeDataEngine::Instance();
        std::string account;
        for (size_t i = 0; i < engine.GDYD1021.size() && i < engine.GDYD1019.size(); ++i)
            if (engine.GDYD1021[i] == kind)
                account = engine.GDYD1019[i];
        ASSERT_FALSE(account.empty());
        replies.functions.clear();
        engine.GPWT1042.clear();
        ASSERT_TRUE(engine.request11116("0", kind.c_str(), account.c_str(), kind == "3" ? "1" : "2", code.c_str(),
                                        price.c_str(), "1", "100", 0));
        ASSERT_TRUE(runUntilReplied(11116));
        ASSERT_FALSE(engine.GPWT1042.empty()) << engine.Str21009;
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
        buy("3", s.code.substr(2), sim::trade::formatDecimal(s.limitUp, 2));
    }
    // Taps row i of the list shown.
    void tapGridRow(int row)
    {
        ui::View* list = shown()->listRowView();
        const gfx::Point point = list->convertPointTo({ 100, 35.0 * (row + 1) + 17 }, nullptr);
        host.tap(point);
        settle();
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

// The back office names its columns as the details read them: every line of a deal is filled.
TEST_F(QueryListsAgainstBackOffice, ADealsDetailsSayItsKindAndSide)
{
    logIn();
    size_t index = 0;
    buyAtTheOffer(index);
    const std::string name = servers.market.security(index).name;
    ASSERT_TRUE(openFromMenu("当日成交", 11140));
    TradeQueryList* list = shown()->listRowView();
    ASSERT_EQ(1u, list->m_rows.size());
    auto cell = [&](const std::string& title) {
        for (size_t i = 0; i < list->m_Fields.size(); ++i)
            if (list->m_Fields[i].m_title == title)
                return list->m_rows[0].m_items.at(i).m_title;
        return std::string("no column " + title);
    };
    EXPECT_EQ("买入", cell("买卖说明"));
    tapGridRow(0);
    EXPECT_EQ("信息 / 股票名称：" + name + "\n成交类型：买卖\n成交数量：100\n成交价格：" + cell("成交价格") +
                  "\n买卖类别：买入\n成交时间：" + cell("成交时间"),
              shownAlert(host));
    ASSERT_TRUE(pressAlertButton("返回"));
}

TEST_F(QueryListsAgainstBackOffice, AnOpenOrderIsCancelledAndAFilledOneIsRefused)
{
    logIn();
    // A Shenzhen stock bought a tick below anything it trades at today stays open; one bought
    // at a price it reaches later in the day fills then.
    const sim::MarketData& market = servers.market;
    std::string openCode, openPrice, laterCode, laterPrice;
    int laterMinute = 0;
    for (size_t i = 0; i < market.size(); ++i) {
        const sim::Security& s = market.security(i);
        if (s.kind != sim::SecurityKind::Stock || s.code.compare(0, 2, "SZ") != 0)
            continue;
        const auto& m = market.minutes(i);
        int32_t least = s.limitUp;
        for (const auto& bar : m)
            least = std::min(least, bar.price);
        if (openCode.empty() && least - 1 > s.limitDown) {
            openCode = s.code.substr(2);
            openPrice = sim::trade::formatDecimal(least - 1, 2);
            continue;
        }
        for (int t = servers.now + 2; t <= 240 && laterCode.empty(); ++t)
            if (m[size_t(t - 1)].price < m[size_t(servers.now - 1)].price
                && std::all_of(m.begin() + servers.now - 1, m.begin() + t - 1, [&](const auto& bar) { return bar.price > m[size_t(t - 1)].price; })) {
                laterCode = s.code.substr(2);
                laterPrice = sim::trade::formatDecimal(m[size_t(t - 1)].price, 2);
                laterMinute = t;
            }
        if (!openCode.empty() && !laterCode.empty())
            break;
    }
    ASSERT_FALSE(openCode.empty());
    ASSERT_FALSE(laterCode.empty());
    buy("2", openCode, openPrice);
    buy("2", laterCode, laterPrice);

    ASSERT_TRUE(openFromMenu("交易撤单", 11132));
    EXPECT_EQ("M0 T0 T15", stack());
    TradeQueryList* list = shown()->listRowView();
    ASSERT_EQ(2u, list->m_rows.size());
    EXPECT_EQ("交易撤单 1 / 1", caption());
    // The back office's columns: code first.
    ASSERT_EQ(openCode, list->m_rows[0].m_items.at(0).m_title);

    tapGridRow(0);
    ASSERT_EQ(1u, host.alerts().size());
    EXPECT_EQ("撤单确认信息", host.alerts()[0].title);
    replies.functions.clear();
    ASSERT_TRUE(pressAlertButton("确定"));
    ASSERT_TRUE(runUntilReplied(11114));
    EXPECT_EQ("信息 / 撤单成功", shownAlert(host));
    replies.functions.clear();
    ASSERT_TRUE(pressAlertButton("返回"));
    ASSERT_TRUE(runUntilReplied(11132));
    list = shown()->listRowView();
    ASSERT_EQ(1u, list->m_rows.size());
    EXPECT_EQ(laterCode, list->m_rows[0].m_items.at(0).m_title);

    // The other order fills before the user confirms.
    tapGridRow(0);
    servers.now = laterMinute;
    replies.functions.clear();
    ASSERT_TRUE(pressAlertButton("确定"));
    ASSERT_TRUE(runUntilReplied(11114));
    EXPECT_EQ("提示信息 / 该委托已成交，不能撤单", shownAlert(host));
}

// Twenty-two open orders make three pages of cancellable orders; the two of the last page are
// cancelled one after the other. After the last the list steps back to the last page that has
// rows, never showing a page past the total or loading for ever.
TEST_F(QueryListsAgainstBackOffice, CancellingTheLastPageStepsBackToThePageBefore)
{
    logIn();
    // A Shenzhen stock bought a tick below anything it trades at today stays open.
    const testing_support::OpenBuy resting = testing_support::buyThatStaysOpen(servers.market, "SZ");
    ASSERT_FALSE(resting.code.empty());
    const std::string code = resting.code, price = sim::trade::formatDecimal(resting.price, 2);
    for (int i = 0; i < 22; ++i)
        buy("2", code, price);

    ASSERT_TRUE(openFromMenu("交易撤单", 11132));
    EXPECT_EQ("交易撤单 1 / 3", caption());
    for (const char* page : { "交易撤单 2 / 3", "交易撤单 3 / 3" }) {
        replies.functions.clear();
        swipe(300, 100);
        ASSERT_TRUE(runUntilReplied(11132, 30));
        EXPECT_EQ(page, caption());
    }
    ASSERT_EQ(2u, shown()->listRowView()->m_rows.size());

    const struct {
        size_t rows;
        const char* caption;
        const char* asked;
    } cancels[] = { { 1, "交易撤单 3 / 3", "|1206=20|" }, { 10, "交易撤单 2 / 2", "|1206=10|" } };
    for (const auto& c : cancels) {
        SCOPED_TRACE(c.caption);
        tapGridRow(0);
        ASSERT_EQ(1u, host.alerts().size());
        replies.functions.clear();
        ASSERT_TRUE(pressAlertButton("确定"));
        ASSERT_TRUE(runUntilReplied(11114, 30));
        EXPECT_EQ("信息 / 撤单成功", shownAlert(host));
        ASSERT_TRUE(pressAlertButton("返回"));
        ASSERT_TRUE(runUntil([&] { return shown()->listRowView()->m_rows.size() == c.rows; }, 30));
        EXPECT_EQ(c.caption, caption());
        EXPECT_NE(std::string::npos, lastSent("11132").find(c.asked)) << lastSent("11132");
    }
    EXPECT_EQ(20, TradeDataEngine::Instance().JYCDCOUNT);
}

// The broker restarts while today's orders are shown: the next heartbeat meets a server that no
// longer knows the session. The list drops the ended session's rows at once, the notice shows,
// and the trade screens close.
TEST_F(QueryListsAgainstBackOffice, AListOpenAcrossABrokerRestartDropsItsRows)
{
    logIn();
    size_t index = 0;
    buyAtTheOffer(index);
    ASSERT_TRUE(openFromMenu("当日委托", 11134));
    TradeQueryList* list = shown()->listRowView();
    ASSERT_EQ(1u, list->m_rows.size());

    ASSERT_TRUE(servers.restartTrade());
    settle(TradeDataEngine::kHeartInterval + 0.1);
    ASSERT_TRUE(runUntil([] { return !hasTradeSession(); }, 60));
    EXPECT_EQ("提示信息 / " + std::string(trade_failures::kSessionEnded), shownAlert(host));
    EXPECT_EQ("M0 T0 T16", stack());
    EXPECT_TRUE(list->m_rows.empty()) << "no rows of the ended session";
    settle(WTViewControllerMgr::kTimeOutShown + 0.1);
    EXPECT_TRUE(host.alerts().empty());
    EXPECT_EQ("M0", stack());
}

TEST_F(QueryListsAgainstBackOffice, HistoryPagesThroughTheDealsOfTheLastThirtyDays)
{
    // The back office's trading day, at noon in Beijing.
    const int32_t day = servers.market.tradingDay();
    const double noon = fnd::Dates::fromComponents({ day / 10000, day / 100 % 100, day % 100, 12, 0, 0, 0 });
    TradeHelper::Instance().setNow([noon] { return noon; });
    logIn();
    WTViewControllerMgr::Instance().switchCurView(wtscreens::kBargainForm);
    settle();
    EXPECT_EQ("M0 T0 T7", stack());
    replies.functions.clear();
    ASSERT_TRUE(tapRow("查看"));
    ASSERT_TRUE(runUntilReplied(11142));
    EXPECT_EQ("M0 T0 T7 T18", stack());
    const TradeDataEngine& engine = TradeDataEngine::Instance();
    const std::string range = "|1022=" + fnd::Dates::format(noon - 30 * 86400.0, "yyyyMMdd") + "|1023=" + std::to_string(day) + "|";
    EXPECT_NE(std::string::npos, lastSent("11142").find(range)) << lastSent("11142");
    ASSERT_GT(engine.LSCJCOUNT, 10);
    EXPECT_EQ(10u, shown()->listRowView()->m_rows.size());
    const int pages = (engine.LSCJCOUNT + 9) / 10;
    EXPECT_EQ("历史成交 1 / " + std::to_string(pages), caption());
    replies.functions.clear();
    swipe(300, 100);
    ASSERT_TRUE(runUntilReplied(11142));
    EXPECT_NE(std::string::npos, lastSent("11142").find("|1206=10|1277=10|")) << lastSent("11142");
    EXPECT_EQ("历史成交 2 / " + std::to_string(pages), caption());

    // A deal's details name its side.
    tapGridRow(0);
    const std::string details = shownAlert(host);
    EXPECT_TRUE(details.find("\n买卖类别：买入\n") != std::string::npos || details.find("\n买卖类别：卖出\n") != std::string::npos)
        << details;
    ASSERT_TRUE(pressAlertButton("返回"));
}

TEST_F(QueryListsAgainstBackOffice, TodaysOrdersShowABuyAndTheHoldingsPage)
{
    logIn();
    size_t index = 0;
    buyAtTheOffer(index);
    const std::string code = servers.market.security(index).code.substr(2);
    ASSERT_TRUE(openFromMenu("当日委托", 11134));
    EXPECT_EQ("M0 T0 T16", stack());
    TradeQueryList* list = shown()->listRowView();
    ASSERT_EQ(1u, list->m_rows.size());
    EXPECT_EQ(code, list->m_rows[0].m_items.at(0).m_title);
    EXPECT_EQ("当日委托 1 / 1", caption());

    ASSERT_TRUE(pressBack());
    ASSERT_TRUE(openFromMenu("持股明细", 11146));
    EXPECT_EQ("M0 T0 T19", stack());
    // The first demo customer holds more than a page.
    const int total = TradeDataEngine::Instance().CGMXCOUNT;
    ASSERT_GT(total, 10);
    const std::string pages = " / " + std::to_string((total + 9) / 10);
    EXPECT_EQ("持股明细 1" + pages, caption());
    replies.functions.clear();
    swipe(300, 100);
    ASSERT_TRUE(runUntilReplied(11146));
    EXPECT_EQ("持股明细 2" + pages, caption());
    EXPECT_EQ(size_t(std::min(total - 10, 10)), shown()->listRowView()->m_rows.size());
}

} // namespace
