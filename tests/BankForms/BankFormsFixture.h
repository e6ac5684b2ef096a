#pragma once

#include "tests/FundForms/FundFormsFixture.h"

#include "Trade/View/BankForms.h"
#include "Trade/View/TradeHelper.h"
#include "Trade/View/TransferQuery.h"

#include <cstring>
#include <string>

// The bank forms against the back office's third customer, 10086003, whose bank links list a
// dollar bank first: 东篱银行 "03" (dollar; modes 3/2/1), then 青禾银行 "01" (yuan; 1/2/1),
// 长汀银行 "02" (yuan; 0/2/3) and 南岸银行 "04" (Hong Kong dollar; 1/3/1), every bank password
// "888888" and the funds password "345345".
class BankForms : public FundForms {
protected:
    void TearDown() override
    {
        TradeHelper::Instance().setNow({});
        FundForms::TearDown();
    }
    // The date helper's clock at noon of the back office's trading day, until the test ends, so
    // that "the last 30 days" reach back from it.
    void clockAtTradingDayNoon()
    {
        TradeHelper& helper = TradeHelper::Instance();
        const double day = *helper.StringChangeDate(std::to_string(servers.market.tradingDay()));
        helper.setNow([day] { return day + 12 * 3600; });
    }
    void logInThird()
    {
        logIn(3);
        replies.functions.clear();
    }
    BankForm* bankForm(int screen)
    {
        return dynamic_cast<BankForm*>(WTViewControllerMgr::Instance().CatchUIViewControl(screen));
    }
    // The transfer menu, then the form; the back office's bank list has answered.
    BankForm* openBank(int screen)
    {
        openOverMenu(3);
        replies.functions.clear();
        WTViewControllerMgr::Instance().switchCurView(screen);
        settle();
        EXPECT_TRUE(runUntilReplied(11130));
        return bankForm(screen);
    }
    // A bank list of rows "code,name,to securities,to bank,balance,currency" ("-" leaves a tag
    // out) under the form's own tag.
    void bankList(int tag, const std::vector<std::vector<std::string>>& banks)
    {
        static const char* const tags[] = { "1186", "1187", "1303", "1339", "1340", "1028" };
        std::string text = "21000=" + std::to_string(banks.size()) + "|";
        for (size_t i = 0; i < banks.size(); ++i) {
            text += "21002=" + std::to_string(i) + "|";
            for (size_t k = 0; k < 6; ++k)
                if (banks[i][k] != "-")
                    text += std::string(tags[k]) + "=" + banks[i][k] + "|";
            text += "21003=|";
        }
        TradeDataEngine::Instance().TYPE11130 = tag;
        reply(11131, text + "21001=|");
    }
};
