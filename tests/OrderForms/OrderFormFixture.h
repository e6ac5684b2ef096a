#pragma once

#include "tests/TradeScreens/TradeLoginRoadFixture.h"

#include "Market/CustomClasses/TradeScreens.h"
#include "Trade/View/BankForms.h"
#include "Trade/View/OrderForm.h"
#include "Trade/View/TradeQueryList.h"
#include "Trade/View/TradeQueryTable.h"
#include "Trade/View/TradeMenu.h"
#include "UI/AlertView.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "UI/TextField.h"
#include "UI/Window.h"
#include "Simulator/TradeTexts.h"
#include "tests/Support/SimStocks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// The order forms on the headless host against the back office: its first customer, 10086001,
// with the shareholder accounts A08600101 (Shanghai, "3") and 010860010 (Shenzhen, "2").
class OrderForms : public TradeLoginRoad {
protected:
    static constexpr const char* kShanghaiAccount = "A08600101";
    static constexpr const char* kShenzhenAccount = "010860010";

    void logIn()
    {
        TradeLoginRoad::logIn();
        ASSERT_EQ((std::vector<std::string> { kShanghaiAccount, kShenzhenAccount }), TradeDataEngine::Instance().GDYD1019);
    }
    // From the market's trade entry through the bound account's login to the trade menu.
    void logInThroughTheScreens()
    {
        reachAccountList();
        ASSERT_TRUE(tapRow("10****01"));
        ASSERT_TRUE(logInWith(39, "111111"));
        settle(0.4);
        ASSERT_EQ("M0 T0", stack());
    }
    // 退出委托 on the trade menu, confirmed.
    void exitTrading()
    {
        settle(0.4);
        ASSERT_EQ("M0 T0", stack());
        auto* menu = dynamic_cast<TradeMenu*>(host.topViewController());
        ASSERT_NE(nullptr, menu);
        ASSERT_TRUE(tapListRow(menu, TradeMenu::kExitTitle, menu->array));
        ASSERT_TRUE(pressAlertButton("确定"));
        ASSERT_FALSE(hasTradeSession());
    }
    OrderForm* form(int screen)
    {
        return dynamic_cast<OrderForm*>(WTViewControllerMgr::Instance().CatchUIViewControl(screen));
    }
    // The trade menu, then the form over it.
    OrderForm* open(int screen)
    {
        openOverMenu(screen);
        return form(screen);
    }
    // A lookup answer of seven values; prices as text.
    void lookupReply(const std::string& exchange, const std::string& latest, const std::string& close,
                     const std::string& name = "浦发银行")
    {
        reply(11103, "21000=1|21002=0|1021=" + exchange + "|1003=1|1181=" + latest + "|1178=" + close + "|1037=" + name +
                         "|1172=11.00|1173=9.00|21003=|21001=|");
    }
    void type(ui::TextField* field, const std::string& text) { typeAndReturn(field, text); }
    std::vector<std::string> alertTitles()
    {
        std::vector<std::string> out;
        for (const auto& alert : host.alerts())
            out.push_back(alert.title);
        return out;
    }
    // 银行转证券 of 100.00 under a bank password, its confirmation up.
    void confirmationOfATransfer(const char* bankPassword)
    {
        openOverMenu(3);
        replies.functions.clear();
        WTViewControllerMgr::Instance().switchCurView(wtscreens::kTransferB2T);
        settle();
        ASSERT_TRUE(runUntilReplied(11130));
        auto* transfer = dynamic_cast<BankForm*>(host.topViewController());
        ASSERT_NE(nullptr, transfer);
        type(transfer->field(2), "100.00");
        type(transfer->bankPasswordField(), bankPassword);
        pressAtOnce(transfer->submitButton());
        settle();
        ASSERT_EQ((std::vector<std::string> { "银行转证券" }), alertTitles());
    }
    // A buy of a Shenzhen stock a tick below anything it trades at today, so it stays open in the
    // back office. Sent under a tag of no form's, so no form takes its reply for its own.
    void placeRestingBuy()
    {
        const testing_support::OpenBuy buy = testing_support::buyThatStaysOpen(servers.market, "SZ");
        ASSERT_FALSE(buy.code.empty()) << "no stock to rest an order on";
        TradeDataEngine& engine = TradeDataEngine::Instance();
        replies.functions.clear();
        engine.GPWT1042.clear();
        ASSERT_TRUE(engine.request11116("0", "2", kShenzhenAccount, "2", buy.code.c_str(),
                                        sim::trade::formatDecimal(buy.price, 2).c_str(), "1", "100", 9));
        ASSERT_TRUE(runUntilReplied(11116));
        ASSERT_FALSE(engine.GPWT1042.empty()) << engine.Str21009;
        ++restingBuys;
    }
    size_t restingBuys { 0 };  // placed so far
    // 交易撤单 of an order resting in the back office, its confirmation up.
    void confirmationOfACancel()
    {
        ASSERT_NO_FATAL_FAILURE(placeRestingBuy());
        replies.functions.clear();
        ASSERT_TRUE(tapRow("交易撤单"));
        ASSERT_TRUE(runUntilReplied(11132));
        auto* list = dynamic_cast<TradeQueryTable*>(host.topViewController());
        ASSERT_NE(nullptr, list);
        ASSERT_FALSE(list->listRowView()->m_rows.empty());
        host.tap(list->listRowView()->convertPointTo({ 100, 35.0 + 17 }, nullptr));
        settle();
        ASSERT_EQ((std::vector<std::string> { "撤单确认信息" }), alertTitles());
    }
    // A Shanghai or Shenzhen stock of the simulated market, six digits.
    std::string stock(std::string_view market, size_t nth = 0)
    {
        for (const auto& security : servers.market.securities())
            if (security.kind == sim::SecurityKind::Stock && security.code.compare(0, 2, market) == 0 && nth-- == 0)
                return security.code.substr(2);
        return {};
    }
};
