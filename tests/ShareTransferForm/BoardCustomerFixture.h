#pragma once

#include "Market/CustomClasses/TradeScreens.h"
#include "tests/OrderForms/OrderFormFixture.h"

#include "Simulator/TradeAccounts.h"
#include "Trade/View/TradeQueryTable.h"
#include "Trade/View/TransferEntrust.h"
#include "Trade/View/Warrant.h"
#include "UI/ScrollView.h"

#include <cstring>
#include <string>
#include <vector>

// The back office's third customer, 10086003: Shanghai and Shenzhen shareholder accounts, one on
// the quoted share-transfer board (exchange code "9", which the board's lookups answer), and
// 5000 of the made-up warrant 580990.
class BoardCustomer : public OrderForms {
protected:
    static constexpr const char* kShanghai = "A08600301";
    static constexpr const char* kShenzhen = "010860030";
    static constexpr const char* kBoard = "B08600309";
    static constexpr const char* kBoardCode = "430017";

    void logInBoardCustomer()
    {
        TradeLoginRoad::logIn(3);
        ASSERT_EQ((std::vector<std::string> { kShanghai, kShenzhen, kBoard }), TradeDataEngine::Instance().GDYD1019);
        replies.functions.clear();
    }
    Warrant* warrant() { return dynamic_cast<Warrant*>(WTViewControllerMgr::Instance().CatchUIViewControl(wtscreens::kWarrant)); }
    TransferEntrust* transfer()
    {
        return dynamic_cast<TransferEntrust*>(WTViewControllerMgr::Instance().CatchUIViewControl(wtscreens::kTransferEntrust));
    }
    // The share-transfer menu over the trade menu, then the row of that kind.
    TransferEntrust* openKind(const char* title)
    {
        openOverMenu(59);
        EXPECT_TRUE(tapRow(title)) << title;
        return transfer();
    }
    // "意向行情查询" tapped on the share-transfer menu: the intention quotes as they arrived.
    TradeQueryTable* openQuoteList()
    {
        replies.functions.clear();
        EXPECT_TRUE(tapRow("意向行情查询"));
        EXPECT_EQ("M0 T0 T59 T61", stack());
        EXPECT_TRUE(runUntilReplied(12074));
        return dynamic_cast<TradeQueryTable*>(host.topViewController());
    }
    // The fields of a request after its session head, from `first` on.
    static std::string fieldsFrom(const std::string& text, const std::string& first)
    {
        const size_t at = text.find("|" + first + "=");
        return at == std::string::npos ? text : text.substr(at);
    }
    // Every counted request of a function up to now, also those still on their way (real time).
    size_t sentNow(std::string_view function, double seconds = 0.3)
    {
        return sentCountSettled(function, sentCount(function) + 1, seconds);
    }
};
