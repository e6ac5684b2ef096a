#include "tests/OrderForms/OrderFormFixture.h"

#include "Core/RunLoop.h"
#include "Market/CustomClasses/TradeScreens.h"
#include "Simulator/TradeTexts.h"
#include "Trade/DataProvider/TradeLocalFailures.h"
#include "Trade/View/BankForms.h"
#include "Trade/View/FundFormKit.h"
#include "Trade/View/TradeQueryList.h"
#include "Trade/View/TradeMenu.h"
#include "Trade/View/TradeQueryTable.h"
#include "tests/Support/SimStocks.h"


#include <cstdio>
#include <cstdlib>

namespace {

class OrderRoad : public OrderForms {
protected:
    // Logged in, a buy of 100 of a Shanghai stock filled in and "确定" tapped: its confirmation up.
    void confirmationOfABuy()
    {
        ASSERT_NO_FATAL_FAILURE(logInThroughTheScreens());
        ASSERT_TRUE(tapRow("委托买入"));
        OrderForm* buy = form(wtscreens::kEntrustBuy);
        type(buy->field(1), stock("SH"));
        ASSERT_TRUE(runUntilReplied(11110, 30));
        type(buy->field(3), "100");
        ASSERT_TRUE(tapRow("确定"));
        ASSERT_EQ(1u, host.alerts().size());
    }
    // Quantity and "确定" twice; the reply's alert, closed by its button.
    std::string placeOrder(OrderForm* form, const std::string& quantity)
    {
        type(form->field(3), quantity);
        if (!tapRow("确定") || host.alerts().size() != 1)
            return "no confirmation";
        replies.functions.clear();
        pressAlertButton("确定");
        if (!runUntilReplied(11116) || host.alerts().size() != 1)
            return "no reply";
        const std::string shown = host.alerts()[0].message;
        pressAlertButton("返回");
        return shown;
    }
    std::vector<std::string> ordersInTheBackOffice() { return servers.office.audit().orders; }
    void wakeWithAConfirmationUp(bool tapFirst, const std::vector<std::string>& notices);
    const sim::trade::Holding* sellable()
    {
        for (const sim::trade::Holding& h : servers.office.directory().account("10086001")->holdings)
            if (h.available >= 200)
                return &h;
        return nullptr;
    }
};

TEST_F(OrderRoad, BuyAtTheOfferedPriceFillsAndReturnsToTheMenu)
{
    logInThroughTheScreens();
    ASSERT_TRUE(tapRow("委托买入"));
    ASSERT_EQ("M0 T0 T21", stack());
    OrderForm* buy = form(wtscreens::kEntrustBuy);
    EXPECT_EQ("委托买入", buy->title());
    EXPECT_EQ(kShanghaiAccount, buy->field(0)->text());
    const std::string code = stock("SH");
    type(buy->field(1), code);
    ASSERT_TRUE(runUntilReplied(11110));
    EXPECT_EQ(buy->field(4)->text(), buy->field(2)->text());
    EXPECT_NE("", buy->field(5)->text());

    const std::string shown = placeOrder(buy, "100");
    ASSERT_EQ(0u, shown.find(OrderForm::kAccepted)) << shown;
    const std::string contract = shown.substr(std::string(OrderForm::kAccepted).size());
    EXPECT_FALSE(contract.empty());
    settle(0.39);
    EXPECT_EQ("M0 T0 T21", stack());
    settle(0.02);
    EXPECT_EQ("M0 T0", stack());
    EXPECT_EQ((std::vector<std::string> { "order " + contract + " 10086001 SH" + code + " 0 100 filled" }),
              ordersInTheBackOffice());

    // Above the limit-up price: the server's refusal, the fields kept.
    ASSERT_TRUE(tapRow("委托买入"));
    type(buy->field(1), code);
    ASSERT_TRUE(runUntilReplied(11110));
    char above[32];
    std::snprintf(above, sizeof above, "%.2f", std::strtod(buy->field(6)->text().c_str(), nullptr) + 0.01);
    buy->field(2)->setText(above);
    const std::string refused = placeOrder(buy, "100");
    EXPECT_EQ("委托价格超出涨跌停限制", refused);
    settle(0.5);
    EXPECT_EQ("M0 T0 T21", stack());
    EXPECT_EQ(above, buy->field(2)->text());
    EXPECT_EQ(code, buy->field(1)->text());
    EXPECT_EQ(1u, ordersInTheBackOffice().size());
}

TEST_F(OrderRoad, SellAHoldingOnTheSellFormAndFromTheHoldings)
{
    logInThroughTheScreens();
    const sim::trade::Holding* held = sellable();
    ASSERT_NE(nullptr, held);
    const std::string code = held->code.substr(2);
    const std::string account = held->code.compare(0, 2, "SH") == 0 ? kShanghaiAccount : kShenzhenAccount;
    const std::string available = std::to_string(held->available);

    ASSERT_TRUE(tapRow("委托卖出"));
    OrderForm* sell = form(wtscreens::kEntrustSell);
    type(sell->field(1), code);
    ASSERT_TRUE(runUntilReplied(11146));
    EXPECT_EQ(account, sell->field(0)->text());
    EXPECT_EQ(available, sell->field(5)->text());
    EXPECT_TRUE(host.renderPNG(renderPath("order-sell@2x.png"), 2));
    std::string shown = placeOrder(sell, "100");
    ASSERT_EQ(0u, shown.find(OrderForm::kAccepted)) << shown;
    settle(0.4);
    EXPECT_EQ("M0 T0", stack());

    // The holdings row hands its account over before command 400.
    TradeDataEngine::Instance().CGMX1091 = { account };
    replies.functions.clear();
    WTViewControllerMgr::Instance().switchCurView(WTViewControllerMgr::kHoldTable, code);
    settle(0.3);
    ASSERT_EQ("M0 T0 T43", stack());
    OrderForm* jump = form(wtscreens::kEntrustSellJump);
    EXPECT_EQ(code, jump->field(1)->text());
    EXPECT_FALSE(jump->field(1)->isEnabled());
    ASSERT_TRUE(runUntilReplied(11146));
    EXPECT_EQ(account, jump->field(0)->text());
    EXPECT_EQ(std::to_string(held->available), jump->field(5)->text());
    EXPECT_EQ(nullptr, host.findViewWithText("选择"));
    EXPECT_EQ((gfx::Rect { 80, 0, 240, 40 }), jump->field(0)->frame());
    EXPECT_TRUE(host.renderPNG(renderPath("order-sell-holding@2x.png"), 2));
    shown = placeOrder(jump, "100");
    ASSERT_EQ(0u, shown.find(OrderForm::kAccepted)) << shown;
    settle(0.4);
    EXPECT_EQ("M0 T0", stack());
    auto orders = ordersInTheBackOffice();
    ASSERT_EQ(2u, orders.size());
    for (const std::string& order : orders)
        EXPECT_NE(std::string::npos, order.find(" 10086001 " + held->code + " 1 100 ")) << order;
}

// From the holdings list as a user goes: the row's sale on screen 43, then among today's orders.
TEST_F(OrderRoad, AHoldingsRowIsSoldAndTheSaleIsAmongTodaysOrders)
{
    logInThroughTheScreens();
    replies.functions.clear();
    ASSERT_TRUE(tapRow("持股明细"));
    ASSERT_TRUE(runUntilReplied(11146));
    settle();
    auto* holdings = dynamic_cast<TradeQueryTable*>(host.topViewController());
    ASSERT_NE(nullptr, holdings);
    // The row of a holding the back office lets sell, whatever columns the list shows.
    const sim::trade::Holding* held = sellable();
    ASSERT_NE(nullptr, held);
    const std::string code = held->code.substr(2);
    const auto& rows = holdings->listRowView()->m_rows;
    int row = -1;
    for (size_t i = 0; i < rows.size() && row < 0; ++i)
        for (const WT_ITEM& cell : rows[i].m_items)
            if (cell.m_title == code)
                row = int(i);
    ASSERT_GE(row, 0) << code;
    WTListViewBase* grid = holdings->listRowView();
    replies.functions.clear();
    host.tap(grid->convertPointTo({ 40, grid->rtList.y() + grid->getRowHeight() * (row + 0.5) }, nullptr));
    settle(0.3);
    ASSERT_EQ("M0 T0 T43", stack());
    OrderForm* jump = form(wtscreens::kEntrustSellJump);
    EXPECT_EQ(code, jump->field(1)->text());
    ASSERT_TRUE(runUntilReplied(11146));
    EXPECT_EQ(std::to_string(held->available), jump->field(5)->text());
    const std::string shown = placeOrder(jump, "100");
    ASSERT_EQ(0u, shown.find(OrderForm::kAccepted)) << shown;
    const std::string contract = shown.substr(std::string(OrderForm::kAccepted).size());
    settle(0.4);
    ASSERT_EQ("M0 T0", stack());

    replies.functions.clear();
    ASSERT_TRUE(tapRow("当日委托"));
    ASSERT_TRUE(runUntilReplied(11134));
    settle();
    auto* orders = dynamic_cast<TradeQueryTable*>(host.topViewController());
    ASSERT_NE(nullptr, orders);
    bool listed = false;
    for (const WT_ITEM_ROW& order : orders->listRowView()->m_rows) {
        auto shows = [&order](const std::string& text) {
            return std::any_of(order.m_items.begin(), order.m_items.end(), [&](const WT_ITEM& cell) { return cell.m_title == text; });
        };
        listed |= shows(contract) && shows(code) && shows("卖出");
    }
    EXPECT_TRUE(listed) << contract;
}

// The broker stops answering (as under SIGSTOP) between the confirmation and the reply: the
// order is neither reported failed nor sent again. At the reply's time-out the waiting alert
// gives way to a notice that the outcome is unknown and where to look; when the broker wakes
// and fills the order, its contract number replaces the notice.
TEST_F(OrderRoad, ABuyWhoseReplyIsLateIsOfUnknownOutcomeThenItsContractShows)
{
    ASSERT_NO_FATAL_FAILURE(confirmationOfABuy());

    servers.pause();
    ASSERT_TRUE(pressAlertButton("确定"));
    EXPECT_EQ((std::vector<std::string> { OrderForm::kSubmitting }), alertMessages());
    // The clock steps only once the order has gone out: one still waiting for the socket thread
    // at its 30 s would be told as not sent, and a slow machine may not have written it yet.
    ASSERT_TRUE(runUntil([] { return WT_getAskNum() == 0; }, 60));
    settle(TradeDataEngine::kReplyTimeout - 0.5);
    EXPECT_EQ((std::vector<std::string> { OrderForm::kSubmitting }), alertMessages());
    settle(1);
    const std::string unknown = TradeDataEngine::unknownOutcomeText(11116);
    ASSERT_EQ((std::vector<std::string> { unknown }), alertMessages()) << "one notice, no network failure";
    EXPECT_NE(std::string::npos, unknown.find("结果未知"));
    EXPECT_NE(std::string::npos, unknown.find("当日委托"));
    EXPECT_EQ("M0 T0 T21", stack());
    EXPECT_TRUE(ordersInTheBackOffice().empty());

    servers.resume();
    ASSERT_TRUE(runUntil([&] { return !host.alerts().empty() && host.alerts().back().message.starts_with(OrderForm::kAccepted); },
                         60));
    EXPECT_EQ(1u, host.alerts().size()) << "the contract number replaces the doubt";
    settle(TradeDataEngine::kReplyTimeout + 1);
    EXPECT_EQ(1u, sentCount("11116")) << "never resent";
    EXPECT_EQ(1u, ordersInTheBackOffice().size());
}

// The broker restarts while a confirmation is up: its "确定" meets a server that no longer knows
// the session. The waiting alert goes with the session, the session-end notice shows with the
// order's own fate over it (not placed), the trade screens close, no order is filled, and neither
// the trade menu nor a trade request is reachable without a new login.
TEST_F(OrderRoad, ABuyConfirmedAcrossABrokerRestartEndsTheSessionCleanly)
{
    ASSERT_NO_FATAL_FAILURE(confirmationOfABuy());
    const int connections = servers.tradeService().connections();
    ASSERT_TRUE(servers.restartTrade());
    // The client has seen its connection close (it reconnects by itself) before the user confirms.
    ASSERT_TRUE(runUntil([] { return TradeDataEngine::Instance().nNetWorkStatus == WT_NET_NOTIFY_CONLOST; }, 60));

    replies.functions.clear();
    ASSERT_TRUE(pressAlertButton("确定"));
    ASSERT_TRUE(runUntil([&] { return !hasTradeSession(); }, 60));
    EXPECT_GT(servers.tradeService().connections(), connections);
    const std::string notPlaced = TradeDataEngine::sessionEndedText(11116);
    EXPECT_EQ((std::vector<std::string> { trade_failures::kSessionEnded, notPlaced }), alertMessages())
        << "the waiting alert went with the session; the order's fate is the last word";
    settle(WTViewControllerMgr::kTimeOutShown + 0.1);
    EXPECT_EQ((std::vector<std::string> { trade_failures::kSessionEnded, notPlaced }), alertMessages())
        << "neither read yet: the session-end notice waits under the order's";
    EXPECT_EQ("M0", stack());
    ASSERT_TRUE(pressAlertButton("返回"));
    EXPECT_EQ((std::vector<std::string> { trade_failures::kSessionEnded }), alertMessages());
    settle(WTViewControllerMgr::kTimeOutShown - 0.01);
    EXPECT_EQ((std::vector<std::string> { trade_failures::kSessionEnded }), alertMessages()) << "in front for its span";
    settle(0.02);
    EXPECT_TRUE(host.alerts().empty()) << "read, then gone by itself";
    EXPECT_TRUE(ordersInTheBackOffice().empty());

    WTViewControllerMgr::Instance().switchCurView(WTViewControllerMgr::kMainMenu);
    settle(0.5);
    EXPECT_EQ("M0", stack()) << "no trade menu without a session";
    replies.functions.clear();
    const size_t asked = sentCount("11104");
    EXPECT_FALSE(TradeDataEngine::Instance().request11104("", "1", 4));
    settle();
    EXPECT_EQ((std::vector<int> { 11104 }), replies.functions);
    EXPECT_EQ(trade_failures::kSessionEnded, TradeDataEngine::Instance().Str21009);
    settle(TradeDataEngine::kReplyTimeout + 1);
    EXPECT_EQ(asked, sentCount("11104")) << "nothing goes out without a session";
    EXPECT_TRUE(host.alerts().empty());
}

// 超时保护 1分钟: the process is stopped for 12 minutes with a buy's confirmation up. On waking,
// ahead of the waking pass's timers (the heartbeat due while asleep among them), the user taps
// "确定" and a heartbeat goes again as after a lost connection, in either order (tapFirst). The
// session ends before anything goes out: the time-out notice shows (with, over it, what else is
// in `notices`, which the user reads and closes before the time-out's own goes), and the back
// office gets neither the order nor a heartbeat, as a key exchange sent afterwards shows (what
// went out before it is read before it).
void OrderRoad::wakeWithAConfirmationUp(bool tapFirst, const std::vector<std::string>& notices)
{
    struct ChoiceBack {
        ~ChoiceBack()
        {
            std::strcpy(PROTECTOR.row, "9");
            std::strcpy(PROTECTOR.minutes, "15");
        }
    } choiceBack;
    std::strcpy(PROTECTOR.row, "1");
    std::strcpy(PROTECTOR.minutes, "1");
    ASSERT_NO_FATAL_FAILURE(confirmationOfABuy());
    const int beats = servers.tradeService().heartbeats();
    const int exchanges = servers.tradeService().keyExchanges();
    ui::AlertView* confirmation = ui::AlertView::shownAlerts().back();
    ui::Weak<ui::Button> confirm;
    for (int i = 0; i < confirmation->numberOfButtons(); ++i)
        if (confirmation->buttonTitleAtIndex(i) == "确定")
            confirm = confirmation->buttonAtIndex(i);
    ASSERT_TRUE(confirm);
    auto tap = [confirm] {
        if (ui::Button* button = confirm.get())
            button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    };
    auto heartAgain = [] {
        if (hasTradeSession())
            TradeDataEngine::Instance().requestheart();
    };
    base::RunLoop::main().post([&] {
        if (tapFirst) {
            tap();
            heartAgain();
        } else {
            heartAgain();
            tap();
        }
    });

    base::RunLoop::main().passAsleep(12 * 60);
    EXPECT_FALSE(hasTradeSession());
    settle();
    EXPECT_EQ(notices, alertMessages());
    settle(WTViewControllerMgr::kTimeOutShown + 0.1);
    EXPECT_EQ("M0", stack());
    // The time-out's notice goes by itself only once it has stood in front for its span: under
    // the order's, it waits until the user has read and closed that one.
    if (notices.size() > 1) {
        EXPECT_EQ(notices, alertMessages()) << "nothing closed unread";
        while (host.alerts().size() > 1)
            ASSERT_TRUE(pressAlertButton("返回"));
        EXPECT_EQ((std::vector<std::string> { WTViewControllerMgr::kTimeOutMessage }), alertMessages());
        settle(WTViewControllerMgr::kTimeOutShown - 0.01);
        EXPECT_EQ((std::vector<std::string> { WTViewControllerMgr::kTimeOutMessage }), alertMessages())
            << "in front for its span";
        settle(0.02);
    }
    EXPECT_TRUE(host.alerts().empty()) << "each read, the time-out's gone by itself";

    TradeDataEngine::Instance().requestD("云岫证券", 0, "13800138000", 2);
    ASSERT_TRUE(runUntil([&] { return servers.tradeService().keyExchanges() > exchanges; }));
    EXPECT_EQ(0u, sentCount("11116"));
    EXPECT_EQ(beats, servers.tradeService().heartbeats());
    EXPECT_TRUE(ordersInTheBackOffice().empty());
}

TEST_F(OrderRoad, ABuyConfirmedOnWakingPastTheTimeOutIsNotPlaced)
{
    wakeWithAConfirmationUp(true, { WTViewControllerMgr::kTimeOutMessage, TradeDataEngine::sessionEndedText(11116) });
}

// The heartbeat first: the confirmation goes with the session, and the tap finds nothing.
TEST_F(OrderRoad, AHeartbeatOnWakingPastTheTimeOutEndsTheSessionFirst)
{
    wakeWithAConfirmationUp(false, { WTViewControllerMgr::kTimeOutMessage });
}

// An order confirmed while the broker is away waits for it; the user closes the waiting alert and
// leaves trading (退出委托) before the broker is back. The order is taken back with the session
// and its fate said: not placed. When the broker is back, whether it kept its sessions (the
// network between went away) or forgot them (it restarted), nothing goes out under the ended
// session: the next login's connection carries no order, and the back office has none.
TEST_F(OrderRoad, AnOrderWaitingForTheBrokerIsNotPlacedOnceTheUserLeavesTrading)
{
    for (const bool restarted : { false, true }) {
        SCOPED_TRACE(restarted ? "broker restarted" : "network away");
        ASSERT_NO_FATAL_FAILURE(confirmationOfABuy());
        servers.stopTrade(restarted);
        ASSERT_TRUE(runUntil([] { return TradeDataEngine::Instance().nNetWorkStatus == WT_NET_NOTIFY_CONLOST; }, 60));

        ASSERT_TRUE(pressAlertButton("确定"));
        EXPECT_EQ((std::vector<std::string> { OrderForm::kSubmitting }), alertMessages());
        // The order is with the socket thread, which dials for it.
        ASSERT_TRUE(runUntil([] { return WT_getAskNum() == 1; }, 60));
        ASSERT_TRUE(pressAlertButton("返回"));
        ASSERT_NO_FATAL_FAILURE(exitTrading());
        EXPECT_EQ(0, WT_getAskNum()) << "taken back";
        settle(0.5);
        EXPECT_EQ("M0", stack());
        // The socket thread stops dialling for it, and says nothing of the broker's absence.
        ASSERT_TRUE(runUntil([] { return WT_getThreadStatus() == 0; }, 60));
        settle();
        EXPECT_EQ((std::vector<std::string> { TradeDataEngine::sessionEndedText(11116) }), alertMessages());
        closeAlerts();

        // Back 13 s later, within the order's own 30 s; the next login's connection is made.
        settle(13);
        ASSERT_TRUE(servers.startTrade());
        ASSERT_NO_FATAL_FAILURE(logInThroughTheScreens());
        EXPECT_EQ(0u, sentCount("11116"));
        EXPECT_TRUE(ordersInTheBackOffice().empty());
        settle(TradeDataEngine::kReplyTimeout + 1);
        EXPECT_TRUE(host.alerts().empty()) << "nothing more is told of the order";
        WTViewControllerMgr::Instance().switchCurView(WTViewControllerMgr::kRoot);
        settle(0.5);
        clearTradeSession();
    }
}

// The time-out ends the session while a confirmation is up (an order, a cancel, a fund order, a
// bank transfer): the confirmation goes with it, so its "确定" can no longer send anything.
TEST_F(OrderRoad, TheTimeOutTakesAnOpenConfirmationWithTheSession)
{
    std::strcpy(PROTECTOR.minutes, "1");
    const sim::trade::Holding* held = sellable();
    ASSERT_NE(nullptr, held);
    const sim::trade::TradeAccount* customer = servers.office.directory().account("10086001");
    ASSERT_NE(nullptr, customer);
    ASSERT_FALSE(customer->funds.empty());
    const std::string fund = customer->funds.begin()->first;
    // A form's fields typed, each waiting for the reply that fills in what the form looks up.
    auto orderForm = [this](const char* row, int screen, const std::string& code, int lookup) {
        ASSERT_TRUE(tapRow(row));
        OrderForm* shown = form(screen);
        ASSERT_NE(nullptr, shown);
        replies.functions.clear();
        type(shown->field(1), code);
        ASSERT_TRUE(runUntilReplied(lookup));
        type(shown->field(3), "100");
        ASSERT_TRUE(tapRow("确定"));
    };
    auto fundForm = [this, &fund](int screen, int lookup, const char* amount) {
        openOverMenu(1);
        WTViewControllerMgr::Instance().switchCurView(screen);
        settle();
        auto* shown = dynamic_cast<FundForm*>(host.topViewController());
        ASSERT_NE(nullptr, shown);
        replies.functions.clear();
        type(shown->codeField(), fund);
        ASSERT_TRUE(runUntilReplied(lookup));
        type(shown->field(1), amount);
        pressAtOnce(shown->submitButton());
        settle();
    };
    const struct {
        const char* confirmTitle;
        const char* sends;  // the function its "确定" would send
        std::function<void()> toConfirmation;
    } cases[] = {
        { "买入确认信息", "11116", [&] { orderForm("委托买入", 21, stock("SH"), 11110); } },
        { "卖出确认信息", "11116", [&] { orderForm("委托卖出", 22, held->code.substr(2), 11146); } },
        { "撤单确认信息", "11114",
          [&] { confirmationOfACancel(); } },
        { "开放式基金申购确认信息", "11900", [&] { fundForm(26, 11104, "1000"); } },
        { "开放式基金赎回确认信息", "11900", [&] { fundForm(10, 11906, "100"); } },
        { "银行转证券", "11122",
          [&] { confirmationOfATransfer("888888"); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.confirmTitle);
        logInThroughTheScreens();
        c.toConfirmation();
        ASSERT_EQ(1u, host.alerts().size());
        ASSERT_EQ(c.confirmTitle, host.alerts()[0].title);
        const size_t sent = sentCount(c.sends);
        settle(60.5);
        EXPECT_FALSE(hasTradeSession());
        EXPECT_EQ((std::vector<std::string> { WTViewControllerMgr::kTimeOutMessage }), alertMessages());
        settle(WTViewControllerMgr::kTimeOutShown + 0.1);
        EXPECT_TRUE(host.alerts().empty());
        EXPECT_EQ("M0", stack());
        settle(TradeDataEngine::kReplyTimeout + 1);
        EXPECT_EQ(sent, sentCount(c.sends)) << "nothing goes out from the gone confirmation";
    }
    EXPECT_EQ(restingBuys, sentCount("11116"));
    // The resting order is still open: its cancel never went out.
    const auto orders = ordersInTheBackOffice();
    ASSERT_EQ(restingBuys, orders.size());
    EXPECT_TRUE(orders[0].ends_with(" open")) << orders[0];
    EXPECT_TRUE(servers.office.audit().transfers.empty());
    std::strcpy(PROTECTOR.minutes, "15");
}

} // namespace
