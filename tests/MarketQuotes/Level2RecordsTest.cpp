/*
 * Checks how the raw integers of Level-2, index and capital-flow records turn into display text
 * and palette colours. Each test fills records by hand and compares their getters with literals.
 * Some getters also need state outside the record: the fixture gives the shared engine a security
 * with two decimals and a last close of 1000, so 1012 reads "10.12" in the rise colour and 990
 * reads "9.90" in the fall colour. That state sits in a singleton, so it is put in place before a
 * test and removed after it.
 */
#include "Foundation/Paths.h"
#include "Market/DataProvider/BSItem.h"
#include "Market/DataProvider/CapitalInfoItem.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/IndexBigItem.h"
#include "Market/DataProvider/IndexGXItem.h"
#include "Market/DataProvider/L2EXbuySellInfo.h"
#include "Market/DataProvider/Level2Catter.h"
#include "Market/DataProvider/Level2MinBuySellVolItem.h"
#include "Market/DataProvider/StockScatterItem.h"
#include "Util/ColorConstant.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

namespace {

// EXPECT_EQ on these pointers compares addresses, so a getter passes by handing out the very entry
// ColorConstant holds for the key; an equal copy of the colour would fail.
const gfx::Color* colour(std::string_view key) { return ColorConstant::Instance().getColorWith(key); }

// The price getters read the engine's open security and dynamic quote at call time.
class Level2Records : public testing::Test {
protected:
    void SetUp() override
    {
        fnd::Paths::setDocumentsFolder(m_documents.path());
        auto s = std::make_unique<SecurityStatic>();
        s->type = 0;
        s->median = 2;
        engine().securitystaticlist = std::move(s);
        engine().stk_dynamic = std::make_unique<Stkdynamic>();
        engine().stk_dynamic->lastclose = 1000;
    }
    void TearDown() override
    {
        // The engine outlives the test, so its records are dropped here and later tests don't
        // inherit them. The folder is cleared while m_documents still exists, since gtest destroys
        // the fixture's members after TearDown.
        engine().securitystaticlist.reset();
        engine().stk_dynamic.reset();
        fnd::Paths::setDocumentsFolder("");
    }
    static DataEngine& engine() { return DataEngine::Instance(); }

private:
    testing_support::TempDir m_documents;
};

TEST_F(Level2Records, SharesAndInstitutionCounts)
{
    Level2Catter c;
    // Shares are held in hundredths: 1234 gives "12.34" and 5 keeps its leading zeros as "0.05".
    // Zero is shown as "--", not as "0.00".
    c.midper = 1234;
    c.bigper = 0;
    c.bigbigper = 5;
    c.bigbigper_sell = 10000;
    c.jgbuyunit = 0;
    c.jgsellunit = 7;
    EXPECT_EQ(c.getMidPerString(), "12.34");
    EXPECT_EQ(c.getBigPerString(), "--");
    EXPECT_EQ(c.getBigBigPerString(), "0.05");
    EXPECT_EQ(c.getBigBigPerSellString(), "100.00");
    EXPECT_EQ(c.getGGBuyUnitString(), "--");
    EXPECT_EQ(c.getGGSellUnitString(), "7");

    StockScatterItem s;
    s.bigper_sell = 1234;
    EXPECT_EQ(s.getBigPerSellString(), "12.34");
    EXPECT_EQ(s.getMidPerBuyString(), "--");
}

TEST_F(Level2Records, BigTradeRows)
{
    struct Case {
        int32_t type;
        const char* text;
        const char* colourKey;
    };
    const Case cases[] = {
        { 0, "大笔买入", "clrRise" },
        { 1, "大笔卖出", "clrFall" },
        { 2, "机构吃货", "clrRise" },
        { 3, "机构吐货", "clrFall" },
    };
    for (const Case& c : cases) {
        Level2CatterItem item;
        item.jytype = c.type;
        EXPECT_EQ(item.getTypeString(), c.text);
        EXPECT_EQ(item.getTypeColor(), colour(c.colourKey));
        IndexBigItem big;
        big.type = c.type;
        EXPECT_EQ(big.getTypeString(), c.text);
        EXPECT_EQ(big.getTypeColor(), colour(c.colourKey));
    }

    // An unknown type keeps the cached text of the row; an index big order has none.
    Level2CatterItem row;
    // 5 lies outside the known types 0 to 3. A fresh row has no earlier text to keep, hence the
    // empty string, and the colour is the one of a sell.
    row.jytype = 5;
    EXPECT_EQ(row.getTypeString(), "");
    EXPECT_EQ(row.getTypeColor(), colour("clrFall"));
    row.jytype = 2;
    // Called for its side effect: it stores the text of type 2, which the next call returns again
    // although the type is then 5.
    row.getTypeString();
    row.jytype = 5;
    EXPECT_EQ(row.getTypeString(), "机构吃货");
    IndexBigItem big;
    big.type = 1;
    big.getTypeString();
    big.type = 5;
    EXPECT_EQ(big.getTypeString(), "");
    EXPECT_EQ(big.getTypeColor(), colour("clrText"));

    // Times are packed as hour times 100 plus minute, so 905 needs its hour padded to give
    // "09:05".
    row.date = 905;
    row.vol = 123456;
    EXPECT_EQ(row.getDateString(), "09:05");
    // This getter prints the plain number, whereas the index record below shortens 125000 to units
    // of ten thousand.
    EXPECT_EQ(row.getVolString(), "123456");
    big.time = 1430;
    big.vol = 125000;
    big.name = "东方科技";
    EXPECT_EQ(big.getTimeString(), "14:30");
    EXPECT_EQ(big.getVolString(), "12.50万");
    EXPECT_EQ(big.getVolColor(), colour("clrVol"));
    EXPECT_EQ(big.getNameString(), "东方科技");
    EXPECT_EQ(big.getNameColor(), colour("clrText"));
}

TEST_F(Level2Records, MinuteBuySellVolumes)
{
    Level2MinBuySellVolItem item;
    item.numbuy = 25000;
    item.numsell = 0;
    EXPECT_EQ(item.getNumBuyString(), "2.50万");
    EXPECT_EQ(item.getNumSellString(), "--");
}

TEST_F(Level2Records, IndexContributionIsColouredByItsPoints)
{
    IndexGXItem item;
    item.code = "SH600103";
    item.name = "东方科技";
    item.bit = -523;
    item.value = 150;  // rose, but pulled the index down
    EXPECT_EQ(item.getCodeString(), "SH600103");
    EXPECT_EQ(item.getCodeColor(), colour("clrText"));
    EXPECT_EQ(item.getNameColor(), colour("clrText"));
    EXPECT_EQ(item.getBitString(), "-5.23");
    EXPECT_EQ(item.getBitColor(), colour("clrFall"));
    EXPECT_EQ(item.getValueString(), "1.50");
    // The value is positive, yet its colour follows the sign of bit. Further down, a bit of 12
    // turns the same value to clrRise.
    EXPECT_EQ(item.getValueColor(), colour("clrFall"));
    item.bit = 0;
    EXPECT_EQ(item.getBitColor(), colour("clrPlane"));
    item.bit = 12;
    EXPECT_EQ(item.getValueColor(), colour("clrRise"));
}

TEST_F(Level2Records, CapitalFlowFigures)
{
    CapitalInfoItem c;
    c.sellcount = 125000;
    c.buycount = 800;
    c.sellave = 1012;
    c.buyave = 990;
    c.ddx = 0;
    c.dc = -12;
    c.bigbig_buy = 0;
    c.big_sell = 31;
    EXPECT_EQ(c.getSellCountString(), "12.50万");
    EXPECT_EQ(c.getSellCountColor(), colour("clrVol"));
    EXPECT_EQ(c.getBuyCountString(), "800");
    EXPECT_EQ(c.getSellAveString(), "10.12");
    EXPECT_EQ(c.getSellAveColor(), colour("clrRise"));
    EXPECT_EQ(c.getBuyAveString(), "9.90");
    EXPECT_EQ(c.getBuyAveColor(), colour("clrFall"));
    EXPECT_EQ(c.getDDXString(), "--");
    EXPECT_EQ(c.getDDXColor(), colour("clrPlane"));
    // DDX has three decimals, unlike the prices: -1234 is "-1.234".
    c.ddx = -1234;
    EXPECT_EQ(c.getDDXString(), "-1.234");
    EXPECT_EQ(c.getDDXColor(), colour("clrFall"));
    // A plain signed integer: a negative one doesn't take the fall colour, and zero prints as "0"
    // rather than "--".
    EXPECT_EQ(c.getDCString(), "-12");
    EXPECT_EQ(c.getDCColor(), colour("clrWhiteText"));
    c.dc = 0;
    EXPECT_EQ(c.getDCString(), "0");
    // Order counts keep a zero visible, and their colour follows the side, buy or sell, not the
    // number.
    EXPECT_EQ(c.getBigBigBuyString(), "0 笔");
    EXPECT_EQ(c.getBigBigBuyColor(), colour("clrRise"));
    EXPECT_EQ(c.getBigSellString(), "31 笔");
    EXPECT_EQ(c.getBigSellColor(), colour("clrFall"));
}

TEST_F(Level2Records, LadderSlots)
{
    // A slot without a price is neutral rather than clrFall, although 0 is below the last close of
    // 1000.
    L2ExBuySellItem empty;
    EXPECT_EQ(empty.getPriceString(), "--");
    EXPECT_EQ(empty.getPriceColor(), colour("clrPlane"));
    EXPECT_EQ(empty.getVolString(), "--");
    L2ExBuySellItem slot;
    slot.price = 998;
    slot.vol = 12345;
    EXPECT_EQ(slot.getPriceString(), "9.98");
    EXPECT_EQ(slot.getPriceColor(), colour("clrFall"));
    EXPECT_EQ(slot.getVolString(), "1.23万");
    EXPECT_EQ(slot.getVolColor(), colour("clrVol"));
}

TEST_F(Level2Records, BuySellPointExplanation)
{
    BSItem item;
    // With bit 0 set the first line of the text warns against udd ("10.50"); with it clear the
    // line waits for upp ("12.00"). Bit 1 clear names hs ("10.80") as the buying level, set it
    // names ls ("11.00") as the selling level. Bit 2 turns the held state into a fresh B or S
    // point.
    item.tag = 0x01;  // long state, trend down, no signal
    item.udd = 1050;
    item.upp = 1200;
    item.ls = 1100;
    item.hs = 1080;
    item.d3 = 250;
    item.bit = 2;
    item.parsetag();
    EXPECT_EQ(item.p1, 1);
    EXPECT_EQ(item.s1, 0);
    EXPECT_EQ(item.bs, 0);
    EXPECT_EQ(item.getBSString(), "BS点: 持股,明收 < 10.50 , 出现S点\n 短线: 向下,明收 > 10.80, 买入机会\n 能量级别: 2.50 级");

    struct Case {
        int8_t tag;
        const char* text;
    };
    const Case cases[] = {
        { 0x05, "BS点: B点,明收 < 10.50 , 出现S点\n 短线: 向下,明收 > 10.80, 买入机会\n 能量级别: 2.50 级" },
        { 0x04, "BS点: S点,明收 > 12.00, 出现B点\n 短线: 向下,明收 > 10.80, 买入机会\n 能量级别: 2.50 级" },
        { 0x02, "BS点: 持币,明收 > 12.00, 出现B点\n 短线: 向上,明收 < 11.00, 卖出机会\n 能量级别: 2.50 级" },
    };
    for (const Case& c : cases) {
        // The same item is reused, so parsetag() must also clear what the previous tag set: going
        // from 0x05 to 0x04 has to turn the B point into an S point.
        item.tag = c.tag;
        item.parsetag();
        EXPECT_EQ(item.getBSString(), c.text) << int(c.tag);
    }
    // The built text is returned without being kept in bsstr.
    EXPECT_TRUE(item.bsstr.empty());
}

} // namespace
