/*
 * Runs the engine through whole conversations with a simulated back office and checks the fields
 * each reply fills. Every step sends one request, runs the main loop until its answer is in, and
 * only then goes on, because later steps build on earlier ones: the password change needs the
 * login, and the branch query uses a region from the list before it. ASSERT guards the steps that
 * the rest depends on, EXPECT the details.
 */
#include "tests/Support/Patience.h"
#include "tests/TradeEngine/BackOfficeFixture.h"

using namespace trade_engine_test;

namespace {

// A customer's way in against qel-sim's trade back office: key exchange, bound accounts, login,
// shareholder accounts and dictionaries, a password change.
class TradeLoginAgainstSimulator : public BackOfficeFixture {
protected:
    TradeLoginAgainstSimulator() : BackOfficeFixture(120) {}
    bool answered(int function) { return replied(function); }
};

// A successful reply is recorded under the request's number plus one, a failed one under the
// request's own number: login 11100 gives 11101 the first time and 11100 once its password is out
// of date.
TEST_F(TradeLoginAgainstSimulator, KeyExchangeLoginAccountsAndPasswordChange)
{
    engine.requestD("云岫证券", 0, "13800138000", 2);
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return recorder.keyReplies > 0; },
                                               testing_support::kPatienceSeconds));
    ASSERT_EQ(1, engine.Judgekey);

    ASSERT_TRUE(engine.request13008("10", "13800138000", "123456", "-1", 2));
    ASSERT_TRUE(answered(13008));
    ASSERT_EQ(13009, last());
    ASSERT_EQ(2u, engine.ACCO13008.size());
    EXPECT_EQ((std::vector<std::string> { "10086001", "10086002" }), engine.Array1016);
    // The two arrays are read by the same index, so they must stay equally long.
    EXPECT_EQ(engine.Array1016.size(), engine.Array1005.size());
    ASSERT_EQ(1u, engine.JUDGE13008.size());

    ASSERT_TRUE(engine.request12010("0", "10", 2));
    ASSERT_TRUE(answered(12010));
    EXPECT_FALSE(engine.NSMA12011.empty());

    // TRADEPASS is filled by hand before the login; the checks below expect a successful login to
    // leave the password in the session's slot and TRADEPASS empty.
    std::strcpy(TRADEPASS, "111111");
    ASSERT_TRUE(engine.request11100("111111", "0101", "10086001", "10", "13800138000", "0", "10086001", "-1", "", "1", 1));
    ASSERT_TRUE(answered(11100));
    ASSERT_EQ(11101, last());
    EXPECT_TRUE(hasTradeSession());
    EXPECT_EQ("10086001", headSlot(head::account));
    EXPECT_EQ("111111", headSlot(head::password));
    EXPECT_EQ(0, TRADEPASS[0]);
    EXPECT_FALSE(engine.GDYD1019.empty());
    EXPECT_FALSE(engine.GDYD1021.empty());
    EXPECT_TRUE(engine.hasDictionary(11147));

    recorder.functions.clear();
    ASSERT_TRUE(engine.request11154("0", "40", 1));
    ASSERT_TRUE(answered(11154));
    EXPECT_EQ(11155, last());
    EXPECT_FALSE(engine.GDYD1019.empty());

    recorder.functions.clear();
    ASSERT_TRUE(engine.request11106("999999"));
    ASSERT_TRUE(answered(11106));
    ASSERT_EQ(11107, last()) << engine.Str21009;
    EXPECT_FALSE(engine.XGMM1208.empty());

    // The old password no longer logs in.
    recorder.functions.clear();
    // The same arguments as the first login, which succeeded with 111111; after the change to
    // 999999 they must bring a failure with a text in Str21009.
    ASSERT_TRUE(engine.request11100("111111", "0101", "10086001", "10", "13800138000", "0", "10086001", "-1", "", "1", 1));
    ASSERT_TRUE(answered(11100));
    EXPECT_EQ(11100, last());
    EXPECT_FALSE(engine.Str21009.empty());
}

// The first three requests are sent and answered before this test asks for a key; the region and
// branch queries come after the exchange.
TEST_F(TradeLoginAgainstSimulator, RegionsBranchesAndPlainVerification)
{
    ASSERT_TRUE(engine.request13028("13800138000", "7"));
    ASSERT_TRUE(answered(13028));
    EXPECT_EQ(7, engine.TYPE13028);
    EXPECT_EQ(13029, last());
    EXPECT_FALSE(engine.NSS13029.empty());

    ASSERT_TRUE(engine.request13054("13800138000"));
    ASSERT_TRUE(answered(13054));
    EXPECT_FALSE(engine.STR13055.empty());
    engine.clearVerificationSecrets();

    ASSERT_TRUE(engine.request13056());
    ASSERT_TRUE(answered(13056));
    EXPECT_FALSE(engine.name13057array.empty());
    EXPECT_FALSE(engine.STR13057.empty());

    // Waiting for keyReplies > 0 suits only the first exchange of a test, since the count is never
    // set back; a second one would have to wait for a higher count.
    engine.requestD("云岫证券", 0, "13800138000", 0);
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return recorder.keyReplies > 0; },
                                               testing_support::kPatienceSeconds));
    ASSERT_TRUE(engine.request12058("0", "50", "13800138000"));
    ASSERT_TRUE(answered(12058));
    EXPECT_EQ((std::vector<std::string> { "01", "02", "03", "04", "05" }), engine.Array1295);
    EXPECT_EQ(engine.Array1295.size(), engine.Array1296.size());
    ASSERT_TRUE(engine.request12056("0", "50", "13800138000", "01"));
    ASSERT_TRUE(answered(12056));
    EXPECT_FALSE(engine.DepartArray1005.empty());
    EXPECT_EQ(engine.DepartArray1005.size(), engine.Array1006.size());
}

} // namespace
