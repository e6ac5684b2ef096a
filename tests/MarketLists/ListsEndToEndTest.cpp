#include "Core/RunLoop.h"
#include "ListsFixture.h"
#include "Socket/Socket.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/NetThread.h"
#include "tests/Support/Patience.h"

#include <gtest/gtest.h>

#include <set>

namespace {

int64_t changeOf(const StockList& row)
{
    return row.lastcloseprice > 0 ? (int64_t(row.newprice) - row.lastcloseprice) * 10000 / row.lastcloseprice : 0;
}

// The engine against qel-sim through the socket thread: ranking pages, sectors and members,
// the watch list by code and its names, product markets, a futures contract, search, broker
// information and the server copy of the trade login's watch list.
TEST(ListsEndToEnd, EngineBrowsesListsAndProductsFromTheSimulator)
{
    testing_support::TempDir folder;
    fnd::Paths::setDocumentsFolder(folder.path());
    testing_support::SimProcess simulator(QEL_SIM_PATH, folder, { "--seed", "1" });
    const int port = simulator.port("market");
    const int tradePort = simulator.port("trade");
    ASSERT_GT(port, 0) << simulator.errors();
    auto& loop = base::RunLoop::main();
    ClearServerInfo();
    ASSERT_EQ(AddServerInfo("127.0.0.1", uint16_t(port)), 1);
    {
        DataEngine engine;
        engine.bInitStatus = false;
        DataEngine::setReceivingEngine(&engine);
        ListListener listener;
        engine.observer.attachObserver(&listener);
        auto send = [&](const char* name, const std::function<void()>& request) {
            listener.heard.clear();
            request();
            return loop.runUntil(
                [&] { return std::find(listener.heard.begin(), listener.heard.end(), name) != listener.heard.end(); },
                testing_support::kPatienceSeconds);
        };

        // A page sorted by change, the next page, then sorted by volume. A minute may pass between
        // pages and reorder them; the pair is asked again then.
        std::vector<StockList> first, second;
        for (int attempt = 0; attempt < 3; ++attempt) {
            ASSERT_TRUE(send("list", [&] { engine.requestStockList(0, 509, 1, 0, 0, 20); })) << simulator.errors();
            first = engine.stocklistlist;
            ASSERT_TRUE(send("list", [&] { engine.requestStockList(0, 509, 1, 0, 20, 20); }));
            second = engine.stocklistlist;
            if (!first.empty() && !second.empty() && changeOf(first.back()) >= changeOf(second.front()))
                break;
        }
        ASSERT_EQ(first.size(), 20u);
        const int total = engine.stocklistcount;
        ASSERT_GT(total, 20);
        EXPECT_EQ(second.size(), size_t(std::min(total - 20, 20)));
        std::set<std::string> seen;
        for (const auto* page : { &first, &second }) {
            for (size_t i = 0; i < page->size(); ++i) {
                EXPECT_TRUE(seen.insert((*page)[i].code).second) << (*page)[i].code;
                if (i > 0) {
                    EXPECT_GE(changeOf((*page)[i - 1]), changeOf((*page)[i])) << i;
                }
                EXPECT_EQ((*page)[i].unit, 100);
                EXPECT_GT((*page)[i].vol, 0);
            }
        }
        ASSERT_TRUE(send("list", [&] { engine.requestStockList(0, 509, 2, 0, 0, 20); }));
        ASSERT_EQ(engine.stocklistlist.size(), 20u);
        for (size_t i = 1; i < 20; ++i)
            EXPECT_GE(engine.stocklistlist[i - 1].vol, engine.stocklistlist[i].vol) << i;
        EXPECT_EQ(engine.list_wTypeid, 2);

        // Sectors, then the members of the first one behind their sector row.
        ASSERT_TRUE(send("list", [&] { engine.requestStockList(105, 129, 1, 0, 0, 20); }));
        ASSERT_FALSE(engine.stocklistlist.empty());
        const StockList sector = engine.stocklistlist[0];
        ASSERT_GT(sector.pid, 200);
        engine.parentPlantItemIndex = 0;
        ASSERT_TRUE(send("plane", [&] { engine.requestStockList(uint16_t(sector.pid), 129, 1, 0, 0, 19); }));
        ASSERT_GE(engine.planklist.size(), 2u);
        EXPECT_EQ(engine.planklist[0].code, sector.code);
        EXPECT_EQ(engine.planklist.size(), size_t(std::min(engine.stocklistcountpk, 19) + 1));

        // The watch list by code: 55 codes in two pages, completed once, in the list's order.
        std::vector<std::string> codes;
        for (const StockList& row : first)
            codes.push_back(row.code);
        for (const StockList& row : second)
            codes.push_back(row.code);
        while (codes.size() < 55)
            codes.push_back("SH" + std::to_string(700000 + codes.size()));
        engine.selfselstocklist = codes;
        ASSERT_TRUE(send("list", [&] { engine.requestStockList(107, 509, 1, 0, 0, 100); }));
        ASSERT_EQ(engine.responseselfsellist.size(), 55u);
        EXPECT_EQ(std::count(listener.heard.begin(), listener.heard.end(), "list"), 1);
        for (size_t i = 0; i < codes.size(); ++i)
            EXPECT_EQ(engine.responseselfsellist[i].code, codes[i]);
        ASSERT_TRUE(send("selfstock", [&] { engine.requestSelfStockList(0, 50); }));
        ASSERT_EQ(engine.selstockeditlist.size(), 50u);
        EXPECT_EQ(engine.selstockeditlist[0].name, first[0].name);

        // Futures and commodities with their contracts.
        ASSERT_TRUE(send("category", [&] { engine.requestProductCategory(); }));
        const auto& classes = engine.dicProductCategory["ClassID"];
        ASSERT_EQ(classes.size(), 11u);
        EXPECT_EQ(engine.dicProductCategory["Name"][2], "商品市场");
        ASSERT_TRUE(send("product", [&] { engine.requestProductList(10, 1, 0, 0, 20); }));
        ASSERT_EQ(engine.productlist.size(), 3u);
        EXPECT_EQ(engine.productlistcount, 3);
        for (const ProductListItem& item : engine.productlist)
            EXPECT_TRUE(item.code.starts_with("I")) << item.code;

        // A futures contract: static data, quote, trades window and minutes.
        engine.historystocklist.clear();
        ASSERT_TRUE(send("static", [&] { engine.requestSecuritySData("IF2612"); }));
        ASSERT_TRUE(engine.securitystaticlist);
        EXPECT_EQ(engine.securitystaticlist->name, "沪深300期货2612");
        EXPECT_EQ(engine.historystocklist.front(), "IF2612");
        ASSERT_TRUE(send("dynamic", [&] { engine.requestSecurityDData("IF2612"); }));
        ASSERT_TRUE(engine.securitydynamiclist);
        EXPECT_GT(engine.securitydynamiclist->position, 0);
        // The best level of each side: the figures grid adds up each half of the book.
        EXPECT_EQ(engine.securitydynamiclist->buysellitems.size(), 2u);
        ASSERT_TRUE(send("trades", [&] { engine.requestIncrementalMinTrade("IF2612", -1, -20); }));
        ASSERT_EQ(engine.mintradelistex.size(), 20u);
        EXPECT_GE(engine.mintradelistex[0].dtime, engine.mintradelistex[19].dtime);
        ASSERT_TRUE(send("minutes", [&] { engine.requestSecurityMinValue("IF2612", 0); }));
        ASSERT_TRUE(engine.securityminvallist);
        const size_t held = engine.securityminvallist->minvallist.size();
        ASSERT_GT(held, 0u);
        // From the last minute held, as the chart asks: the broker answers from there.
        ASSERT_TRUE(send("minutes", [&] { engine.requestSecurityMinValue("IF2612", int16_t(engine.securityminvallist->askFrom())); }));
        ASSERT_TRUE(engine.securityminvallist);
        EXPECT_GE(engine.securityminvallist->minvallist.size(), held);
        ASSERT_TRUE(send("query", [&] { engine.requestSecurityQuery("银行"); }));
        EXPECT_FALSE(engine.securityQueryData.empty());

        // Broker information: names, then the first broker's order-entry address is the trade port.
        ASSERT_TRUE(send("delegate", [&] { engine.requestDelegageInfo(0, 0); }));
        EXPECT_EQ(engine.securitiesTrader.size(), 3u);
        ASSERT_TRUE(send("delegate", [&] { engine.requestDelegateAddress(0); }));
        ASSERT_EQ(engine.delegateInfo.size(), 2u);
        EXPECT_EQ(engine.delegateInfo[0].port, tradePort);
        EXPECT_EQ(engine.hangqingInfo.size(), 1u);

        // The trade login's watch list of a customer: upload (type 1), then download (type 2).
        ASSERT_TRUE(send("crm", [&] { engine.requestCrmSelfStock("13800138000", "123456", 1, { "SH600103" }, 2); }));
        EXPECT_EQ(engine.synchResult, 1);
        ASSERT_TRUE(send("crm", [&] { engine.requestCrmSelfStock("13800138000", "123456", 2, {}, 3); }));
        EXPECT_EQ(engine.stkarray, (std::vector<std::string> { "SH600103" }));
        // A wrong password stores and returns nothing.
        ASSERT_TRUE(send("crm", [&] { engine.requestCrmSelfStock("13800138000", "pw", 2, {}, 3); }));
        EXPECT_EQ(engine.synchResult, 0);
        ASSERT_TRUE(send("compws", [&] { engine.requestComPws("13800138000", 0); }));
        EXPECT_EQ(engine.tradeLoginResult, 1);
        EXPECT_EQ(engine.tLoginStr, "123456");
        ASSERT_TRUE(send("compws", [&] { engine.requestComPws("13800000000", 0); }));
        EXPECT_EQ(engine.tradeLoginResult, 0);
        ASSERT_TRUE(send("comservice", [&] { engine.requestComService("13800138000", "123456"); }));
        EXPECT_FALSE(engine.ServiceInfo.empty());

        engine.observer.deatchObserver(&listener);
        testing_support::endNetThread();
        DataEngine::setReceivingEngine(nullptr);
    }
    ClearServerInfo();
    loop.reset();
    fnd::Paths::setDocumentsFolder("");
}

} // namespace
