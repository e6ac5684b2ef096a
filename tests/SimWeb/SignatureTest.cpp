// qel-sim's signed page checks the query's signature with its own value and the Shanghai day.
#include "Foundation/Dates.h"
#include "Simulator/MarketData.h"
#include "Simulator/WebPages.h"

#include <gtest/gtest.h>

namespace {

struct SignedCase {
    const char* name;
    std::optional<std::string> value;
    std::string query;
    bool valid;
};

} // namespace

TEST(SimSignedPage, ChecksTheSignatureOfTheDayInShanghai)
{
    sim::MarketData market(1);
    sim::WebPages pages(market);
    // 00:30 on the 5th of March in Shanghai, still the 4th in UTC.
    const double now = fnd::Dates::fromComponents({ 2026, 3, 5, 0, 30, 0, 1 });
    pages.setClock([now] { return now; });
    // Each failing row changes one thing against a passing one: OtherUser keeps the digest that
    // holds for vip but asks as vipp, and UpperCaseDigest shows that the hex digits are compared
    // by case.
    const SignedCase cases[] = {
        { "NoUser", "dummy-signing!", "u=-1&m=-1&p=207834e9486e58dc6795047991350da7", true },
        { "UserWithoutMobile", "dummy-signing!", "u=vip&m=-1&p=78f70b62ea340e6b22b751b9daae73f8", true },
        { "OtherUser", "dummy-signing!", "u=vipp&m=-1&p=78f70b62ea340e6b22b751b9daae73f8", false },
        { "UpperCaseDigest", "dummy-signing!", "u=-1&m=-1&p=207834E9486E58DC6795047991350DA7", false },
        { "OtherValue", "other-signing!", "u=-1&m=-1&p=207834e9486e58dc6795047991350da7", false },
        { "NoValueConfigured", std::nullopt, "u=-1&m=-1&p=207834e9486e58dc6795047991350da7", false },
        { "NoSignature", "dummy-signing!", "u=-1&m=-1", false },
        { "ShortSignature", "dummy-signing!", "u=-1&m=-1&p=207834e9", false },
    };
    for (const SignedCase& c : cases) {
        // One pages object serves all rows, so the value is set anew each time; nullopt takes it
        // away, and then even the digest of the first row fails.
        pages.setSigningValue(c.value);
        const auto page = pages.page("/wap/html/1/m/27/", c.query, "h");
        ASSERT_TRUE(page) << c.name;
        // The two wordings are looked up separately, so a page with both or neither fails its row.
        const bool valid = page->body.find("签名有效") != std::string::npos;
        const bool invalid = page->body.find("签名无效") != std::string::npos;
        EXPECT_EQ(valid, c.valid) << c.name;
        EXPECT_EQ(invalid, !c.valid) << c.name;
    }
    // The same signature a day later no longer holds.
    pages.setSigningValue("dummy-signing!");
    pages.setClock([now] { return now + 86400; });
    // Same arguments as the NoUser row, which held; 86400 seconds move the clock to 00:30 on the
    // 6th, so the day alone makes the difference.
    EXPECT_FALSE(pages.signatureValid("-1", "-1", "207834e9486e58dc6795047991350da7"));
}
