/*
 * Checks the display texts and colours of the stock quote, minute, order book, tick, breadth and
 * index records. Prices are integers scaled by a decimal count, and the getters work out text and
 * colour at the moment of the call. Most reference prices and decimals come from the records the
 * shared engine holds, so a test changes the engine and asks the same item again. Colours are
 * compared as pointers, which requires the colour table to hand out the same object for a key each
 * time.
 */
#include "Market/DataProvider/BuySellData.h"
#include "Market/DataProvider/IndexItem.h"
#include "Market/DataProvider/ReportData.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/DataProvider/Stkdynamic.h"
#include "Market/DataProvider/UpDownInfo.h"
#include "Util/Util.h"

#include "RecordsFixture.h"

#include <string>

namespace {

using QuoteRecords = RecordsTest;

// A quote with only the two prices set. Tests rely on the other figures starting at 0, such as the
// low in the amplitude checks.
Stkdynamic quote(int32_t newprice, int32_t lastclose)
{
    Stkdynamic d;
    d.newprice = newprice;
    d.lastclose = lastclose;
    return d;
}

// Change is new price less last close, and percent is that over the last close: 34 / 1200 is
// 2.83%. The Ex texts add a plus to a rise and leave a level or falling value as it is. A new
// price of 0 means no trade yet, so every text is "--" and the colour is plane.
TEST_F(QuoteRecords, StkdynamicChangeTextsAndColours)
{
    const struct {
        int32_t newprice, lastclose;
        const char *price, *zf, *zfEx, *zd, *zdEx;
        const char *plain, *ex;  // colour keys; "" is the platform grey
    } cases[] = {
        { 1234, 1200, "12.34", "2.83%", "+2.83%", "0.34", "+0.34", "clrRise", "clrRiseEx" },
        { 1200, 1200, "12.00", "0.00%", "0.00%", "0.00", "0.00", "clrPlane", "" },
        { 1100, 1200, "11.00", "-8.33%", "-8.33%", "-1.00", "-1.00", "clrFall", "clrFallEx" },
        { 0, 1200, "--", "--", "--", "--", "--", "clrPlane", "" },
        // No reference: the ratio is 0, so "--" stands alone, never "+--".
        { 1234, 0, "12.34", "--", "--", "12.34", "+12.34", "clrRise", "clrRiseEx" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.newprice << " against " << c.lastclose);
        Stkdynamic d = quote(c.newprice, c.lastclose);
        EXPECT_EQ(d.getNewPriceString(), c.price);
        EXPECT_EQ(d.getNewPriceStringEx(), c.price);
        EXPECT_EQ(d.getZFString(), c.zf);
        EXPECT_EQ(d.getZFStringEx(), c.zfEx);
        EXPECT_EQ(d.getZDString(), c.zd);
        EXPECT_EQ(d.getZDStringEx(), c.zdEx);
        for (const gfx::Color* plain : { d.getNewPriceColor(), d.getZFColor(), d.getZDColor() })
            EXPECT_EQ(plain, colour(c.plain));
        // The Ex colours show no change in the platform grey, where the plain ones use the table's
        // plane colour.
        const gfx::Color* ex = *c.ex ? colour(c.ex) : gray();
        for (const gfx::Color* colourEx : { d.getNewPriceColorEx(), d.getZFColorEx(), d.getZDColorEx() })
            EXPECT_EQ(colourEx, ex);
        // The raw difference has no special case for a missing price: with 0 against 1200 it is
        // -1200 although the texts show dashes.
        EXPECT_EQ(d.getZFVal(), c.newprice - c.lastclose);
    }
}

// Derived figures: outer volume is 5000 - 2000 = 3000, and amplitude is (1250 - 1150) / 1150 =
// 8.70, measured on the low and not on the last close. High, low and open are coloured against the
// last close; the volumes, amount and ratios have fixed colours.
TEST_F(QuoteRecords, StkdynamicFiguresAndFixedColours)
{
    Stkdynamic d = quote(1234, 1200);
    d.high = 1250;
    d.low = 1150;
    d.open = 1190;
    d.vol = 5000;
    d.innervol = 2000;
    d.xs = 12;
    d.amount = 12345;
    d.wb = 512;
    d.lb = 12345;

    EXPECT_EQ(d.getHighString(), "12.50");
    EXPECT_EQ(d.getHighColor(), colour("clrRise"));
    EXPECT_EQ(d.getLowString(), "11.50");
    EXPECT_EQ(d.getLowColor(), colour("clrFall"));
    EXPECT_EQ(d.getOpenColor(), colour("clrFall"));
    EXPECT_EQ(d.getLastCloseString(), "12.00");
    EXPECT_EQ(d.getLastCloseColor(), colour("clrPlane"));
    EXPECT_EQ(d.getVolString(), "5000");
    EXPECT_EQ(d.getVolColor(), colour("clrligtblue"));
    EXPECT_EQ(d.getInnerVolString(), "2000");
    EXPECT_EQ(d.getInnerVOlColor(), colour("clrFall"));
    EXPECT_EQ(d.getOutVolString(), "3000");
    EXPECT_EQ(d.getOutVolColor(), colour("clrRise"));
    EXPECT_EQ(d.getXSString(), "12");
    EXPECT_EQ(d.getXSColor(), colour("clrligtblue"));
    // The amount is held in 万, so 12345 of them are 1.2345亿, cut to two decimals.
    EXPECT_EQ(d.getAmountString(), "1.23亿");
    EXPECT_EQ(d.getAmountColor(), colour("clrAmount"));
    EXPECT_EQ(d.getWBString(), "5.12");
    EXPECT_EQ(d.getWBColor(), colour("clrText"));
    // This ratio is scaled by 10000, unlike `wb` above, where 512 reads 5.12.
    EXPECT_EQ(d.getLBString(), "1.23");
    EXPECT_EQ(d.getLBColor(), colour("clrText"));
    EXPECT_EQ(d.getZFFString(), "8.70");
    EXPECT_EQ(d.getZFFColor(), colour("clrRise"));
    EXPECT_EQ(d.getHSColor(), colour("clrText"));
}

// Each divisor is taken to 0 in turn. A getter must show dashes then, and the average's colour
// must fall back to plane instead of comparing a meaningless number.
TEST_F(QuoteRecords, StkdynamicQuotientsWithoutADivisorShowDashes)
{
    Stkdynamic d = quote(1234, 1200);
    d.high = 1250;
    d.vol = 0;
    d.amount = 1234;
    d.gb = 1;
    EXPECT_EQ(d.getZFFString(), "--");        // low 0
    EXPECT_EQ(d.getAvePriceString(), "--");   // vol 0
    EXPECT_EQ(d.getAvePriceColor(), colour("clrPlane"));
    d.vol = 10000;
    EXPECT_EQ(d.getHSString(), "--");         // no static record: previous open interest 0
    // The helper returns the held record itself, so this assignment changes what the getters read.
    holdStatic(1, 2).unit = 0;
    EXPECT_EQ(d.getAvePriceString(), "--");   // no shares per lot
    EXPECT_EQ(d.getAvePriceColor(), colour("clrPlane"));
    d.gb = 0;
    engine().securitystaticlist->yposition = 100000;
    EXPECT_EQ(d.getHSString(), "--");         // gb 0
    // One search covers both bad results: "nan" contains an n, and "inf" contains an i and an n.
    for (const std::string& text : { d.getZFFString(), d.getAvePriceString(), d.getHSString(), d.getLBString() })
        EXPECT_EQ(text.find_first_of("ni"), std::string::npos) << text;
}

// Average price is amount over shares: 1234万 is 12,340,000, and 10000 lots of 100 are 1,000,000
// shares, so 12.34. Its colour compares that average, not the newest price, with the last close,
// which is why moving `lastclose` alone changes it.
TEST_F(QuoteRecords, StkdynamicAverageAndTurnover)
{
    Stkdynamic d = quote(1234, 1200);
    d.amount = 1234;  // 万
    d.vol = 10000;    // lots of 100 shares
    d.gb = 1;
    EXPECT_EQ(d.getAvePriceString(), "12.34");
    EXPECT_EQ(d.getAvePriceColor(), colour("clrRise"));
    d.lastclose = 1234;
    EXPECT_EQ(d.getAvePriceColor(), colour("clrPlane"));
    d.lastclose = 1300;
    EXPECT_EQ(d.getAvePriceColor(), colour("clrFall"));

    SecurityStatic& s = holdStatic(1, 3);
    s.unit = 10;
    s.yposition = 1000000;
    // 1234 万 over 100000 shares: 123.4 per share, printed with the held three decimals.
    EXPECT_EQ(d.getAvePriceString(), "123.400");
    // Turnover in percent: volume 10000 over 1000000 from the static record, with `gb` at 1.
    EXPECT_EQ(d.getHSString(), "1.00");
}

// Prices are cut to a width, not rounded: 12345.67 in seven characters is "12345.6". Type 0 allows
// eight characters, while types 1 and 2 allow seven. Decimals come from the held record, so the
// same integer reads differently after each `holdStatic`.
TEST_F(QuoteRecords, SecurityPricesFollowTheHeldStaticRecord)
{
    Stkdynamic d = quote(1234567, 1200000);
    EXPECT_EQ(d.getNewPriceString(), "12345.6");  // none held: 2 decimals, width 7
    holdStatic(0, 2);
    EXPECT_EQ(d.getNewPriceString(), "12345.67");  // type 0: width 8
    holdStatic(1, 3);
    EXPECT_EQ(d.getNewPriceString(), "1234.56");
    // The change uses the held decimals too: 34567 with three is 34.567.
    EXPECT_EQ(d.getZDString(), "34.567");
    holdStatic(2, 4);
    EXPECT_EQ(d.getNewPriceString(), "123.456");
}

// Without a held record callers get usable defaults: type 1, two decimals, 100 shares per lot, and
// 0 for the prices and open interest. The previous settlement is read from `totalequity`, as 4321
// shows.
TEST_F(QuoteRecords, UtilReadsTheHeldStaticRecordOrItsDefaults)
{
    EXPECT_EQ(Util::getSecurityType(), 1);
    EXPECT_EQ(Util::getSecurityBit(), 2);
    EXPECT_EQ(Util::getSecurityVolUnit(), 100);
    EXPECT_EQ(Util::getSecurityLastClose(), 0);
    EXPECT_EQ(Util::getSecurityYPosition(), 0);
    EXPECT_EQ(Util::getSecurityYSettlement(), 0);
    SecurityStatic& s = holdStatic(7, 1, 4321, 55);
    s.unit = 10;
    s.lastclose = 999;
    EXPECT_EQ(Util::getSecurityType(), 7);
    EXPECT_EQ(Util::getSecurityBit(), 1);
    EXPECT_EQ(Util::getSecurityVolUnit(), 10);
    EXPECT_EQ(Util::getSecurityLastClose(), 999);
    EXPECT_EQ(Util::getSecurityYPosition(), 55);
    EXPECT_EQ(Util::getSecurityYSettlement(), 4321);
}

// Times are packed as hours times 100 plus minutes: 905 is 9 and 05. Both parts are padded to two
// digits, so 5 gives "00:05". Minute items and ticks must agree on this.
TEST_F(QuoteRecords, MinuteTimesShowTwoDigitHoursAndMinutes)
{
    const struct {
        int32_t time;
        const char* text;
    } cases[] = { { 905, "09:05" }, { 1300, "13:00" }, { 930, "09:30" }, { 1459, "14:59" }, { 0, "00:00" }, { 5, "00:05" } };
    for (const auto& c : cases) {
        StkMinuteItem m;
        m.time = c.time;
        EXPECT_EQ(m.getTimeString(), c.text) << c.time;
        EXPECT_EQ(m.getTimeColor(), colour("clrText"));
        ReportItem r;
        r.time = c.time;
        EXPECT_EQ(r.getTimeString(), c.text) << c.time;
    }
}

// An item stores no reference price; it looks up the close of whichever series the engine holds
// when asked. The same 1234 is therefore a rise of 2.83% against 1200 and a fall of 5.08% against
// 1300.
TEST_F(QuoteRecords, ANewerEngineRecordChangesHeldItemsThroughTheirReference)
{
    auto minute = std::make_unique<StkMinute>();
    minute->closeprice = 1200;
    StkMinuteItem item;
    item.price = 1234;
    item.ave = 1210;
    item.vol = 12345;
    item.xs = 300;
    minute->mins.push_back(item);
    engine().stk_minute = std::move(minute);

    // Points into the engine's series, so it is valid only until that series is replaced.
    StkMinuteItem& held = engine().stk_minute->mins[0];
    EXPECT_EQ(held.getPriceString(), "12.34");
    EXPECT_EQ(held.getPriceColor(), colour("clrRise"));
    EXPECT_EQ(held.getZFString(), "2.83%");
    EXPECT_EQ(held.getAveColor(), colour("clrRise"));
    EXPECT_EQ(held.getVolString(), "1.23万");
    EXPECT_EQ(held.getVolColor(), colour("clrVol"));
    EXPECT_EQ(held.getXSString(), "300");

    // A copy of the item outlives the series; the next answer gives it a new reference.
    StkMinuteItem old = held;
    auto next = std::make_unique<StkMinute>();
    next->closeprice = 1300;
    // Destroys the old series and leaves `held` dangling; only the copy may be used from here on.
    engine().stk_minute = std::move(next);
    EXPECT_EQ(old.getPriceColor(), colour("clrFall"));
    EXPECT_EQ(old.getZFString(), "-5.08%");
    holdStatic(1, 3);
    EXPECT_EQ(old.getPriceString(), "1.234");

    engine().stk_minute.reset();
    EXPECT_EQ(old.getPriceColor(), colour("clrRise"));  // no series held: reference 0
    EXPECT_EQ(old.getZFString(), "--");
}

// The unit changes at 10000: a volume of 12345 becomes 1.23万, while an amount of 9999, already in
// 万, stays whole.
TEST_F(QuoteRecords, StkMinuteTotals)
{
    StkMinute m;
    m.vol = 12345;
    m.amount = 9999;
    EXPECT_EQ(m.getVolString(), "1.23万");
    EXPECT_EQ(m.getVolColor(), colour("clrVol"));
    EXPECT_EQ(m.getAmountString(), "9999万");
    EXPECT_EQ(m.getAmountColor(), colour("clrAmount"));
}

// Levels and ticks carry no close either; each takes it from its own container. With no book held
// the reference is 0, so any positive price counts as a rise.
TEST_F(QuoteRecords, OrderBookAndTicksUseTheHeldContainersClose)
{
    BuySellItem level;
    level.price = 1190;
    level.vol = 10000;
    EXPECT_EQ(level.getPriceColor(), colour("clrRise"));  // no book held
    auto book = std::make_unique<BuySellData>();
    book->lastclose = 1200;
    engine().buyselldata = std::move(book);
    EXPECT_EQ(level.getPriceString(), "11.90");
    EXPECT_EQ(level.getPriceColor(), colour("clrFall"));
    // Exactly 10000 already switches to 万.
    EXPECT_EQ(level.getVolString(), "1.00万");
    EXPECT_EQ(level.getVolColor(), colour("clrVol"));

    ReportItem tick;
    tick.price = 1210;
    tick.vol = 0;
    auto page = std::make_unique<ReportData>();
    page->lastclose = 1210;
    engine().reportdata = std::move(page);
    // The book's close is still 1200 here. Plane shows that the tick compares with its page's 1210
    // and not with the book.
    EXPECT_EQ(tick.getPriceColor(), colour("clrPlane"));
    EXPECT_EQ(tick.getVolString(), "--");
    engine().reportdata->lastclose = 1200;
    EXPECT_EQ(tick.getPriceColor(), colour("clrRise"));
}

// Every figure shows dashes while it is 0. Averages have two decimals and at most six characters,
// so 1234.56 is cut to "1234.5". Market amounts are printed in full with no shortening to 万 or 亿,
// and the colours do not depend on the values.
TEST_F(QuoteRecords, UpDownInfoFigures)
{
    UpDownInfo u;
    EXPECT_EQ(u.getUpRiseString(), "--");
    EXPECT_EQ(u.getPinString(), "--");
    EXPECT_EQ(u.getDownFallString(), "--");
    EXPECT_EQ(u.getAveString(), "--");
    EXPECT_EQ(u.getMarketAmountString(), "--");
    u.uprise = 512;
    u.pin = 3;
    u.downfall = 88;
    u.ave = 1234;
    u.qave = 123456;
    u.marketamount = 123456789;
    u.qmarketamount = 7;
    EXPECT_EQ(u.getUpRiseString(), "512");
    EXPECT_EQ(u.getPinString(), "3");
    EXPECT_EQ(u.getDownFallString(), "88");
    EXPECT_EQ(u.getAveString(), "12.34");
    EXPECT_EQ(u.getQAveString(), "1234.5");
    EXPECT_EQ(u.getMarketAmountString(), "123456789");
    EXPECT_EQ(u.getQMarketAmountString(), "7");
    EXPECT_EQ(u.getUpRiseColor(), colour("clrRise"));
    EXPECT_EQ(u.getPinColor(), colour("clrPlane"));
    EXPECT_EQ(u.getDownFallColor(), colour("clrFall"));
    EXPECT_EQ(u.getAveColor(), colour("clrRise"));
    EXPECT_EQ(u.getQAveColor(), colour("clrRise"));
    EXPECT_EQ(u.getMarketAmountColor(), colour("clrAmount"));
    EXPECT_EQ(u.getQMarketAmountColor(), colour("clrAmount"));
}

// A row brings its own decimal count in `bit` and its own close. The percent text drops the minus
// of a fall while the change text keeps it: 1100 against 1200 gives "8.33%" and "-1.00". Prices
// are cut to six characters, so 3256.78 reads "3256.7".
TEST_F(QuoteRecords, IndexRowsCarryTheirOwnDecimalsAndShowNoSign)
{
    // If this record's three decimals were used, 1234 would read "1.234" instead of the expected
    // "12.34".
    holdStatic(1, 3);  // the open security does not matter to the ticker
    const struct {
        int32_t price, closeprice, bit;
        const char *priceText, *zf, *zd, *colourKey;
    } cases[] = {
        { 1100, 1200, 2, "11.00", "8.33%", "-1.00", "clrFall" },
        { 1234, 1200, 2, "12.34", "2.83%", "0.34", "clrRise" },
        { 1200, 1200, 2, "12.00", "0.00%", "0.00", "clrPlane" },
        { 0, 1200, 2, "--", "--", "--", "clrPlane" },
        { 325678, 320000, 2, "3256.7", "1.77%", "56.78", "clrRise" },
        { 325678, 320000, 3, "325.67", "1.77%", "5.678", "clrRise" },
        { 1234, 1200, 40, "0.0000", "2.83%", "0.0000", "clrRise" },  // a lying decimal count
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.price << " " << c.closeprice << " " << c.bit);
        IndexItem row;
        row.indexname = "上证指数";
        row.price = c.price;
        row.closeprice = c.closeprice;
        row.bit = c.bit;
        EXPECT_EQ(row.getPriceString(), c.priceText);
        EXPECT_EQ(row.getZFString(), c.zf);
        EXPECT_EQ(row.getZDString(), c.zd);
        EXPECT_EQ(row.getZFColor(), colour(c.colourKey));
        EXPECT_EQ(row.getPriceColor(), colour(c.colourKey));
        EXPECT_EQ(row.getIndexNameString(), "上证指数");
        EXPECT_EQ(row.getIndexNameColor(), colour("clrText"));
    }
    // A fresh row, because the amount depends on no price.
    IndexItem row;
    row.amount = 12345;
    EXPECT_EQ(row.getAmountString(), "1.23亿");
    EXPECT_EQ(row.getAmountColor(), colour("clrAmount"));
}

// The true difference, 4294967295, does not fit 32 bits, so the change is held at INT32_MAX, or
// INT32_MIN the other way. Cutting to a width removes only decimals: 21474836.47 keeps all eight
// whole digits although a price is normally cut at seven characters.
TEST_F(QuoteRecords, ExtremeValuesNeitherOverflowNorShowNaN)
{
    Stkdynamic d = quote(INT32_MAX, INT32_MIN);
    d.vol = INT32_MIN;
    d.innervol = INT32_MAX;
    d.high = INT32_MAX;
    d.low = 1;
    EXPECT_EQ(d.getZDString(), "21474836");
    // Volume less inner volume is far below zero, and a negative outer volume shows as dashes.
    EXPECT_EQ(d.getOutVolString(), "--");
    EXPECT_EQ(d.getZFVal(), INT32_MAX);
    // The exact result would be 214748364600. The expected text is 2147483648 times 100, as when
    // the difference is rounded to single precision first.
    EXPECT_EQ(d.getZFFString(), "214748364800");
    d = quote(INT32_MIN, INT32_MAX);
    EXPECT_EQ(d.getZDString(), "-21474836");
    EXPECT_EQ(d.getZFVal(), INT32_MIN);
}

} // namespace
