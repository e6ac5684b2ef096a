#include "Foundation/ByteReader.h"
#include "Simulator/ListAnswers.h"
#include "Simulator/MarketData.h"
#include "Simulator/QuoteAnswers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

// Every security a list names can be opened: qel-sim quotes it (static data, quote, minutes,
// K-lines) as any other. The Hong Kong lists were once fixed rows outside the market data,
// whose codes the quote answers did not know.
TEST(SimListedSecurities, EveryListedCodeIsQuoted)
{
    const sim::MarketData market(1);
    const sim::ListPayloads lists(market, 100);
    std::set<std::string> listed;
    for (int row = 0; row < 4100; ++row) {
        if (row == sim::ListPayloads::kSectorList)
            continue;  // the sectors themselves, each opening its member list
        const std::vector<uint8_t> answer = lists.stockList(row, 0, 9, 0, 0, 100);
        fnd::ByteReader r(answer.data(), answer.size());
        r.skip(6);
        const int count = r.i16();
        for (int k = 0; k < count && r.ok(); ++k) {
            const std::string code = r.str();
            r.strView();
            r.skip(2 + 6 * 4);
            ASSERT_TRUE(r.ok()) << row;
            listed.insert(code);
            const int index = market.indexOf(code);
            ASSERT_GE(index, 0) << code << " listed in row " << row << " is not quoted";
            EXPECT_FALSE(lists.staticData(size_t(index)).empty()) << code;
            EXPECT_EQ(sim::QuotePayloads(market, size_t(index), 100).dynamic().size(), 64u) << code;
        }
    }
    for (const char* code : { "HK02318", "HK01398", "HK00939", "HK08083" })
        EXPECT_EQ(listed.count(code), 1u) << code;
}
