/*
 * Checks how a security code, two market letters followed by the rest, is split, shortened for
 * display, measured for a request and turned into a URL path. Malformed input never gives a
 * partial result: splitting gives empty strings, display gives the code unchanged and the path
 * gives no value.
 */
#include "Util/SecurityCode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(SecurityCode, SplitsThePrefixAndGivesNothingForAShortCode)
{
    // Two characters are enough for a market with an empty rest; below that both parts are empty.
    const struct {
        std::string code, market, rest;
    } cases[] = {
        { "SZ000002", "SZ", "000002" }, { "SH6", "SH", "6" }, { "SZ", "SZ", "" }, { "S", "", "" }, { "", "", "" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SecurityCode::market(c.code), c.market) << c.code;
        EXPECT_EQ(SecurityCode::withoutMarket(c.code), c.rest) << c.code;
    }
}

// A title drops a market's prefix, and only a market's: a contract listed without one keeps its
// letters ("IF2612", not "2612").
TEST(SecurityCode, ShownCodeDropsOnlyAMarketsPrefix)
{
    // Just the first two letters go: "SFTF2612" becomes "TF2612". "BK" is not treated as a market
    // here, and a bare "SH" stays, since dropping it would leave nothing to show.
    const struct {
        std::string code, shown;
    } cases[] = {
        { "SH600103", "600103" }, { "SZ399001", "399001" }, { "SFTF2612", "TF2612" }, { "IXAG2612", "AG2612" },
        { "KHHSI", "HSI" },        { "FXUSDCNY", "USDCNY" }, { "GBDJI", "DJI" },      { "IF2612", "IF2612" },  { "CU2612", "CU2612" },  { "SH", "SH" }, { "BK0301", "BK0301" }, { "S", "S" }, { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SecurityCode::shown(c.code), c.shown) << c.code;
}

TEST(SecurityCode, ALongCodeIsRefusedNeverCut)
{
    EXPECT_TRUE(SecurityCode::fitsRequest(""));
    // The boundary is 127 characters; one more is refused outright, since a shortened code could
    // name another security.
    EXPECT_TRUE(SecurityCode::fitsRequest(std::string(127, '1')));
    EXPECT_FALSE(SecurityCode::fitsRequest(std::string(128, '1')));
}

TEST(SecurityCode, PathSegmentsAreUpperCasedAndOnlyOfTheGrammar)
{
    // A path needs two letters, then 1 to 12 letters or digits: twelve nines pass, thirteen do
    // not. Slashes, dots, "?", "%", spaces, non-ASCII bytes and an embedded zero give no path, so
    // a code cannot change the URL's structure. The literal with the zero is split in two because
    // "\000" would be read as a single escape.
    const struct {
        std::string code;
        std::optional<std::string> path;
    } cases[] = {
        { "SH600000", "/SH/600000/" },
        { "sz000002", "/SZ/000002/" },
        { "hkHsi", "/HK/HSI/" },
        { "SH" + std::string(12, '9'), "/SH/" + std::string(12, '9') + "/" },
        { "SH" + std::string(13, '9'), std::nullopt },
        { "SH", std::nullopt },
        { "S", std::nullopt },
        { "", std::nullopt },
        { "S1600000", std::nullopt },
        { "SH60/000", std::nullopt },
        { "SH..", std::nullopt },
        { "SH600000?x", std::nullopt },
        { "SH6000%2F", std::nullopt },
        { "SH60 00", std::nullopt },
        { "SH\xe4\xb8\xad", std::nullopt },
        { std::string("SH60\0" "00", 7), std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SecurityCode::stockPath("/", c.code, "/"), c.path) << c.code;
    // Upper-casing applies to the code alone; the text before and after it is passed through as
    // given.
    EXPECT_EQ(SecurityCode::stockPath("/wap/news/stock/", "sh600000", "/index_gaoduan.html"),
              "/wap/news/stock/SH/600000/index_gaoduan.html");
}

} // namespace
