/*
 * Checks the display texts and colours of the futures records: the live quote, its static data,
 * ticks, minute values and product list rows. The quote, tick and minute getters measure against a
 * reference taken from the engine's held static record when called: the previous settlement, kept
 * in `totalequity`, or else the previous close. Static records and product rows use their own
 * decimals and prices instead. The sign rules differ from record to record, so the expected tables
 * spell out every text.
 */
#include "Market/DataProvider/ProductListItem.h"
#include "Market/DataProvider/SecurityDynamic.h"
#include "Market/DataProvider/SecurityMinDataItem.h"
#include "Market/DataProvider/SecurityMinVal.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Util/Util.h"

#include "RecordsFixture.h"

namespace {

using SecurityRecords = RecordsTest;

// The price alone is set here; the reference has to come from the engine, so a static record must
// be held before change texts mean anything.
SecurityDynamic dynamicAt(int32_t newprice)
{
    SecurityDynamic d;
    d.newprice = newprice;
    return d;
}

// With 1200 as settlement, 1234 is +34, or 2.83%. The change text loses the minus of a fall, so
// 1100 reads "1.00" and only the colour and the percent tell its direction. Zero and negative
// prices both show dashes, but -5 is still coloured as a fall.
TEST_F(SecurityRecords, DynamicChangeAgainstThePreviousSettlement)
{
    holdStatic(7, 2, 1200);
    const struct {
        int32_t newprice;
        const char *zf, *zfEx, *zd, *zdEx;
        const char *plain, *ex;  // "" is the platform grey
    } cases[] = {
        { 1234, "2.83%", "+2.83%", "0.34", "+0.34", "clrRise", "clrRiseEx" },
        { 1200, "0.00%", "0.00%", "0.00", "0.00", "clrPlane", "" },
        // A fall keeps its minus in the percent texts only.
        { 1100, "-8.33%", "-8.33%", "1.00", "1.00", "clrFall", "clrFallEx" },
        { 0, "--", "--", "--", "--", "clrPlane", "" },
        { -5, "--", "--", "--", "--", "clrFall", "clrFallEx" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.newprice);
        SecurityDynamic d = dynamicAt(c.newprice);
        EXPECT_EQ(d.getZFString(), c.zf);
        EXPECT_EQ(d.getZFStringEx(), c.zfEx);
        EXPECT_EQ(d.getZDString(), c.zd);
        EXPECT_EQ(d.getZDStringEx(), c.zdEx);
        EXPECT_EQ(d.getNewPriceColor(), colour(c.plain));
        EXPECT_EQ(d.getZFColor(), colour(c.plain));
        EXPECT_EQ(d.getZDColor(), colour(c.plain));
        EXPECT_EQ(d.getNewPriceColorEx(), *c.ex ? colour(c.ex) : gray());
        // Plain subtraction even where the texts are dashes: a price of 0 gives -1200.
        EXPECT_EQ(d.getZFVal(), c.newprice - 1200);
    }
    // The Ex percent colour has no grey: equal is the table's plane colour.
    EXPECT_EQ(dynamicAt(1200).getZFColorEx(), colour("clrPlane"));
    // A price of 0 is plane in the plain percent colour but counts as a fall in this one.
    EXPECT_EQ(dynamicAt(0).getZFColorEx(), colour("clrFallEx"));
    EXPECT_EQ(dynamicAt(1100).getZDColorEx(), colour("clrFallEx"));
}

// The settlement wins whenever it is not 0: with 1300 and a close of 1200, a price of 1234 is a
// fall of 66. With no reference at all, the raw difference is the whole price and the colour a
// rise, while the four texts stay dashes.
TEST_F(SecurityRecords, DynamicWithoutPreviousSettlementAgainstThePreviousClose)
{
    // A contract the server gives a previous close and no settlement is measured against the
    // close, as its chart is; with neither there is no change to show, never the whole price.
    const struct {
        bool held;
        int32_t lastclose, totalequity, newprice;
        const char *zf, *zfEx, *zd, *zdEx, *colourKey;
        int32_t zfVal;
    } cases[] = {
        { true, 1200, 0, 1234, "2.83%", "+2.83%", "0.34", "+0.34", "clrRise", 34 },
        { true, 1200, 0, 1100, "-8.33%", "-8.33%", "1.00", "1.00", "clrFall", -100 },
        { true, 1200, 0, 1200, "0.00%", "0.00%", "0.00", "0.00", "clrPlane", 0 },
        { true, 1200, 1300, 1234, "-5.08%", "-5.08%", "0.66", "0.66", "clrFall", -66 },  // settlement first
        { true, 0, 0, 1234, "--", "--", "--", "--", "clrRise", 1234 },
        { false, 0, 0, 1234, "--", "--", "--", "--", "clrRise", 1234 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.held << " " << c.lastclose << " " << c.totalequity << " " << c.newprice);
        if (c.held)
            holdStatic(17, 2, c.totalequity).lastclose = c.lastclose;
        else
            engine().securitystaticlist.reset();
        SecurityDynamic d = dynamicAt(c.newprice);
        EXPECT_EQ(d.getZFString(), c.zf);
        EXPECT_EQ(d.getZFStringEx(), c.zfEx);
        EXPECT_EQ(d.getZDString(), c.zd);
        EXPECT_EQ(d.getZDStringEx(), c.zdEx);
        EXPECT_EQ(d.getNewPriceColor(), colour(c.colourKey));
        EXPECT_EQ(d.getZDColor(), colour(c.colourKey));
        EXPECT_EQ(d.getZFVal(), c.zfVal);
    }

    // The minutes, the ticks and the float panel's percent follow the same reference.
    holdStatic(17, 2).lastclose = 1200;
    SecurityMinValItem m;
    m.newprice = 1100;
    m.avgprice = 1210;
    // A minute's percent has no minus, unlike the live quote's "-8.33%" for the same prices; the
    // colour has to show the fall.
    EXPECT_EQ(m.getZFString(), "8.33%");
    EXPECT_EQ(m.getNewPriceColor(), colour("clrFall"));
    EXPECT_EQ(m.getAvgPriceColor(), colour("clrRise"));
    SecurityMinDataItem tick;
    tick.price = 1234;
    EXPECT_EQ(tick.getPriceColor(), colour("clrRise"));
    // Two separate questions: the reference falls back to the close, while the settlement getter
    // keeps reporting that there is none.
    EXPECT_EQ(Util::getSecurityReference(), 1200);
    EXPECT_EQ(Util::getSecurityYSettlement(), 0);
}

// Buy volume is the total less the sell side, 5000 - 2000. The day's change in open interest is
// 700 less the 500 in the static record. Amplitude is measured on the low: 100 / 1150 is 8.70.
// Average and settlement have fixed colours, so 1220 above the reference of 1200 is still plane.
TEST_F(SecurityRecords, DynamicVolumesRatioAndAmplitude)
{
    holdStatic(7, 2, 1200, 500);
    SecurityDynamic d = dynamicAt(1234);
    d.volume = 5000;
    d.sell = 2000;
    d.curvol = 7;
    d.avgprice = 1215;
    d.settlement = 1220;
    d.position = 700;
    d.incstock = 0;
    d.highprice = 1250;
    d.lowprice = 1150;
    EXPECT_EQ(d.getVolumeString(), "5000");
    EXPECT_EQ(d.getVolumeColor(), colour("clrVol"));
    EXPECT_EQ(d.getSellString(), "2000");
    EXPECT_EQ(d.getSellColor(), colour("clrFall"));
    EXPECT_EQ(d.getBuyString(), "3000");
    EXPECT_EQ(d.getBuyColor(), colour("clrRise"));
    EXPECT_EQ(d.getCurVolString(), "7");
    EXPECT_EQ(d.getAvgPriceString(), "12.15");
    EXPECT_EQ(d.getAvgPriceColor(), colour("clrWhiteText"));
    EXPECT_EQ(d.getSettlementString(), "12.20");
    EXPECT_EQ(d.getSettlementColor(), colour("clrPlane"));
    EXPECT_EQ(d.getPositionString(), "700");
    EXPECT_EQ(d.getIncStockString(), "--");
    EXPECT_EQ(d.getDayDiffString(), "200");
    EXPECT_EQ(d.getDayDiffColor(), colour("clrWhiteText"));
    EXPECT_EQ(d.getHighPriceString(), "12.50");
    EXPECT_EQ(d.getHighPriceColor(), colour("clrRise"));
    EXPECT_EQ(d.getLowPriceColor(), colour("clrFall"));
    EXPECT_EQ(d.getZFFString(), "8.70");
    EXPECT_EQ(d.getZFFColor(), colour("clrWhiteText"));
    d.position = 400;
    // 400 - 500 is negative, and this text shows no negative change.
    EXPECT_EQ(d.getDayDiffString(), "--");  // a fall of open interest
    d.lowprice = 0;
    EXPECT_EQ(d.getZFFString(), "--");

    const struct {
        int32_t ratio;
        const char* text;
    } ratios[] = { { 0, "--" }, { 5, "0.05" }, { 7, "0.07" }, { 57, "0.57" }, { 100, "1.00" }, { 123, "1.23" },
                   { 1234, "12.34" }, { -57, "-0.57" }, { INT32_MIN, "-21474836.48" } };
    for (const auto& r : ratios) {
        d.ratio = r.ratio;
        EXPECT_EQ(d.getRatioString(), r.text) << r.ratio;
    }
    EXPECT_EQ(d.getRatioColor(), colour("clrWhiteText"));
}

// Three decimals of its own make 12345 read "12.345"; the held record's four would give "1.2345".
// The limit prices have fixed colours and are not compared with the close.
TEST_F(SecurityRecords, StaticPricesUseItsOwnDecimalsAndType)
{
    holdStatic(2, 4);  // another security held: the record's own fields decide
    SecurityStatic s;
    s.code = "SF000001";
    s.name = "螺纹";
    s.type = 1;
    s.median = 3;
    s.lastclose = 12345;
    s.stopprice = 13580;
    s.stopfall = 11110;
    s.totalequity = 12300;
    EXPECT_EQ(s.getCodeString(), "SF000001");
    EXPECT_EQ(s.getNameString(), "螺纹");
    EXPECT_EQ(s.getLastCloseString(), "12.345");
    EXPECT_EQ(s.getLastCloseColor(), colour("clrPlane"));
    EXPECT_EQ(s.getStopPriceString(), "13.580");
    EXPECT_EQ(s.getStopPriceColor(), colour("clrRise"));
    EXPECT_EQ(s.getStopFallString(), "11.110");
    EXPECT_EQ(s.getStopFallColor(), colour("clrFall"));
    EXPECT_EQ(s.getTotalEquityString(), "12.300");
    EXPECT_EQ(s.getTotalEquityColor(), colour("clrWhiteText"));
    s.type = 0;
    s.median = 2;
    s.lastclose = 1234567;
    // Type 0 allows eight characters, so both decimals of 12345.67 survive.
    EXPECT_EQ(s.getLastCloseString(), "12345.67");
}

// The Ex text puts a colon before the last two digits only when there are three or more: 935
// becomes "9:35" and 45 stays "45". No zero is padded, unlike the minute values below, which show
// 45 as "0:45".
TEST_F(SecurityRecords, TickTimesGetAColonByLength)
{
    const struct {
        int32_t dtime;
        const char *plain, *ex;
    } cases[] = { { 935, "935", "9:35" }, { 1402, "1402", "14:02" }, { 45, "45", "45" }, { 5, "5", "5" }, { 0, "0", "0" } };
    for (const auto& c : cases) {
        SecurityMinDataItem tick;
        tick.dtime = c.dtime;
        EXPECT_EQ(tick.getTimeString(), c.plain);
        EXPECT_EQ(tick.getTimeExString(), c.ex);
    }
    SecurityMinDataItem tick;
    EXPECT_EQ(tick.getTimeColor(), colour("clrWhiteText"));
    EXPECT_EQ(tick.getTimeExColor(), colour("clrText"));
    EXPECT_EQ(tick.getIncStockColor(), colour("clrWhiteText"));
}

// The top bit of `price` marks an active buy and the other 31 bits are the price. The bit must be
// masked off before printing or comparing, or 1234 would turn into a huge negative number. Price
// colour compares the masked price with the reference of 1200, while volume colour follows the bit
// alone.
TEST_F(SecurityRecords, TickDirectionBit)
{
    holdStatic(7, 2, 1200);
    const struct {
        uint32_t price;
        const char* text;
        const char* priceColour;
        const char* volumeColour;
    } cases[] = {
        { 0x80000000u | 1234u, "12.34", "clrRise", "clrRise" },  // active buy
        { 1234u, "12.34", "clrRise", "clrFall" },
        { 1100u, "11.00", "clrFall", "clrFall" },
        { 0x80000000u | 1100u, "11.00", "clrFall", "clrRise" },
        { 0u, "--", "clrPlane", "clrPlane" },
        { 0x80000000u, "--", "clrPlane", "clrRise" },  // an active buy without a price
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        SecurityMinDataItem tick;
        // Built as unsigned because the flagged value exceeds INT32_MAX; the cast keeps the bit
        // pattern in the signed field.
        tick.price = static_cast<int32_t>(c.price);
        tick.volume = 30;
        EXPECT_EQ(tick.getPriceString(), c.text);
        EXPECT_EQ(tick.getPriceExString(), c.text);
        EXPECT_EQ(tick.getPriceColor(), colour(c.priceColour));
        EXPECT_EQ(tick.getVolumeExColor(), colour(c.volumeColour));
        EXPECT_EQ(tick.getVolumeString(), "30");
    }
}

// This colour has a reference of its own: the held stock quote's last close if there is one, else
// the static record's. The masked 1234 is a rise against 1200 and turns into a fall once a quote
// with 1300 is held.
TEST_F(SecurityRecords, TickPriceExAgainstTheStockCloseElseTheStaticClose)
{
    SecurityMinDataItem tick;
    tick.price = static_cast<int32_t>(0x80000000u | 1234u);
    holdStatic(1, 2).lastclose = 1200;
    EXPECT_EQ(tick.getPriceExColor(), colour("clrRise"));
    auto stock = std::make_unique<Stkdynamic>();
    stock->lastclose = 1300;
    engine().stk_dynamic = std::move(stock);
    EXPECT_EQ(tick.getPriceExColor(), colour("clrFall"));
}

// Minutes always have two digits and hours are not padded, so 5 is "0:05". Zero and negative times
// give no text at all. Prices and percent follow the held static record at each call.
TEST_F(SecurityRecords, MinuteValues)
{
    const struct {
        int32_t dtime;
        const char* text;
    } times[] = { { 930, "9:30" }, { 1435, "14:35" }, { 30, "0:30" }, { 45, "0:45" }, { 5, "0:05" }, { 0, "" }, { -930, "" } };
    for (const auto& t : times) {
        SecurityMinValItem m;
        m.dtime = t.dtime;
        EXPECT_EQ(m.getTimeString(), t.text) << t.dtime;
    }

    SecurityMinValItem m;
    m.newprice = 1100;
    m.avgprice = 1210;
    m.xs = 0;
    m.position = 12;
    EXPECT_EQ(m.getZFString(), "--");  // no static record: no reference
    holdStatic(7, 2, 1200);
    EXPECT_EQ(m.getNewPriceString(), "11.00");
    EXPECT_EQ(m.getZFString(), "8.33%");  // a fall shows no minus
    EXPECT_EQ(m.getZFColor(), colour("clrFall"));
    EXPECT_EQ(m.getNewPriceColor(), colour("clrFall"));
    EXPECT_EQ(m.getAvgPriceColor(), colour("clrRise"));
    EXPECT_EQ(m.getXSString(), "--");
    EXPECT_EQ(m.getXSColor(), colour("clrVol"));
    EXPECT_EQ(m.getPositionString(), "12");
    EXPECT_EQ(m.getPositionColor(), colour("clrPlane"));
    EXPECT_EQ(m.getTimeColor(), colour("clrText"));
    m.newprice = 1200;
    // A price equal to the reference is a real result and shows "0.00%"; dashes are kept for a
    // missing reference.
    EXPECT_EQ(m.getZFString(), "0.00%");

    SecurityMinVal series;
    series.minvallist.push_back(m);
    // Changing the held settlement alters the stored item's colour at once: 1200 was level with
    // the old reference and lies below 1300.
    engine().securitystaticlist->totalequity = 1300;
    EXPECT_EQ(series.minvallist[0].getNewPriceColor(), colour("clrFall"));
}

// Each row brings its own reference, `ysettlement` if it is not 0 and else `lastclose`, and its
// own decimals in `medain`. Percent texts have no percent sign, and both change texts keep their
// minus: 1234 against 1300 gives "-5.08" and "-0.66".
TEST_F(SecurityRecords, ProductRowsAgainstSettlementElseClose)
{
    // Used by mistake, this settlement of 99999 would turn every priced row into a fall.
    holdStatic(1, 3, 99999);  // the open security does not matter to a row
    const struct {
        int32_t newprice, lastclose, ysettlement;
        const char *price, *zf, *zd, *colourKey;
    } cases[] = {
        { 1234, 1200, 0, "12.34", "2.83", "0.34", "clrRise" },
        { 1234, 1200, 1300, "12.34", "-5.08", "-0.66", "clrFall" },
        { 1300, 1200, 1300, "13.00", "0.00", "0.00", "clrPlane" },
        { 0, 1200, 1300, "--", "--", "--", "clrPlane" },
        // Neither settlement nor close: no change, not the whole price.
        { 1234, 0, 0, "12.34", "--", "--", "clrRise" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.newprice << " " << c.lastclose << " " << c.ysettlement);
        ProductListItem row;
        row.medain = 2;
        row.newprice = c.newprice;
        row.lastclose = c.lastclose;
        row.ysettlement = c.ysettlement;
        EXPECT_EQ(row.getNewPriceString(), c.price);
        EXPECT_EQ(row.getZFString(), c.zf);
        EXPECT_EQ(row.getZDString(), c.zd);
        EXPECT_EQ(row.getNewPriceColor(), colour(c.colourKey));
        EXPECT_EQ(row.getZFColor(), colour(c.colourKey));
        EXPECT_EQ(row.getZDColor(), colour(c.colourKey));
    }
}

// With no previous settlement set, the close of 12000 is the reference, so an open of 11990 is a
// fall. The row's settlement is coloured against it as well, unlike the live quote's, which is
// plane whatever its value.
TEST_F(SecurityRecords, ProductRowFigures)
{
    ProductListItem row;
    row.code = "SF000001";
    row.name = "沪铜";
    row.medain = 3;
    row.lastclose = 12000;
    row.newprice = 12345;
    row.openprice = 11990;
    row.highprice = 12500;
    row.lowprice = 11900;
    row.settlement = 12100;
    row.volume = 12345;
    row.position = 400;
    row.yposition = 500;
    EXPECT_EQ(row.getProductCodeString(), "SF000001");
    EXPECT_EQ(row.getProductNameString(), "沪铜");
    EXPECT_EQ(row.getProductNameColor(), colour("clrText"));
    EXPECT_EQ(row.getNewPriceString(), "12.345");
    EXPECT_EQ(row.getOpenPriceString(), "11.990");
    EXPECT_EQ(row.getOpenPriceColor(), colour("clrFall"));
    EXPECT_EQ(row.getHighPriceColor(), colour("clrRise"));
    EXPECT_EQ(row.getLowPriceColor(), colour("clrFall"));
    EXPECT_EQ(row.getSettlementString(), "12.100");
    EXPECT_EQ(row.getSettlementColor(), colour("clrRise"));
    EXPECT_EQ(row.getYSettlementString(), "--");
    EXPECT_EQ(row.getYSettlementColor(), colour("clrPlane"));
    EXPECT_EQ(row.getVolumeString(), "1.23万");
    EXPECT_EQ(row.getVolumeColor(), colour("clrVol"));
    EXPECT_EQ(row.getPositionString(), "400");
    EXPECT_EQ(row.getPositionColor(), colour("clrPlane"));
    // 400 - 500 shows dashes, yet the colour below still tells the fall; in the live quote that
    // colour is fixed.
    EXPECT_EQ(row.getDayDiffString(), "--");  // open interest fell
    EXPECT_EQ(row.getDayDiffColor(), colour("clrFall"));
    row.position = 650;
    EXPECT_EQ(row.getDayDiffString(), "150");
    EXPECT_EQ(row.getDayDiffColor(), colour("clrRise"));
}

} // namespace
