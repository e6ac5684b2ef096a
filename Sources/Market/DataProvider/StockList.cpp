/*
 * Turns one row of a stock list into texts and colours. Prices are formatted with the row's own
 * bit as their decimals, not with those of Util's open security, so rows with different decimals
 * can stand in one list. The current, high and low prices are coloured against lastcloseprice,
 * figures such as speedUp, wb and zf7day by their own sign through bySign, and others by a fixed
 * colour name. Texts are formatted on each call and passed through RF::keep with a member string.
 */
#include "Market/DataProvider/StockList.h"

#include "Market/DataProvider/RecordFormat.h"
#include "Util/Util.h"

#include <charconv>
#include <cstdlib>

using RF = RecordFormat;

namespace {

// One width for the price columns, whatever the type of the row's security; the open security's
// average price takes its width from Util::GetLenCount instead.
constexpr int kListPriceWidth = 8;

// For figures that carry their direction in their sign and need no reference price: 35 takes
// clrRise, -35 clrFall and 0 clrWhiteText.
const gfx::Color* bySign(int32_t v)
{
    if (v > 0)
        return RF::color("clrRise");
    if (v < 0)
        return RF::color("clrFall");
    return RF::color("clrWhiteText");
}

// A plain whole number without unit or scaling. Sixteen characters hold any int32_t, sign
// included, so to_chars cannot fail.
FormatText count(int32_t v)
{
    char s[16];
    auto end = std::to_chars(s, s + sizeof s, v).ptr;
    return FormatText(std::string_view(s, size_t(end - s)));
}

} // namespace

const gfx::Color* StockList::getStockCodeColor() const { return RF::color("clrText"); }
const gfx::Color* StockList::getStockNameColor() const { return RF::color("clrText"); }

const std::string& StockList::getNewPriceString()
{
    return RF::keep(strnewprice, Util::FormatPrice(newprice, kListPriceWidth, bit));
}
const gfx::Color* StockList::getNewPriceColor() const { return Util::getColorFromPrice(newprice, lastcloseprice); }

const std::string& StockList::getZFString() { return RF::keep(strzf, RF::percentChangeNoUnit(newprice, lastcloseprice)); }
const gfx::Color* StockList::getZFColor() const { return Util::getColorFromPrice(newprice, lastcloseprice); }

const std::string& StockList::getZDString()
{
    // With a price of 0 the difference would be the whole previous close, so dashes are shown in
    // its place.
    if (newprice == 0)
        return RF::keep(strzd, FormatText("--"));
    // An unchanged price reads 0.00 whatever number of decimals bit asks for.
    if (newprice == lastcloseprice)
        return RF::keep(strzd, FormatText("0.00"));
    // A negative price gets past both tests above and leaves d at 0.
    int32_t d = 0;
    // The sign is dropped and the direction left to getZDColor: 950 and 1050 against 1000 both
    // give 50, which is 0.50 with a bit of 2.
    if (newprice > 0)
        d = std::abs(RF::difference(newprice, lastcloseprice));
    return RF::keep(strzd, Util::FormatPrice(d, kListPriceWidth, bit));
}
const gfx::Color* StockList::getZDColor() const { return getZFColor(); }

const std::string& StockList::getLastClosePriceString()
{
    return RF::keep(strlastclose, Util::FormatPrice(lastcloseprice, kListPriceWidth, bit));
}
const gfx::Color* StockList::getLastClosePriceColor() const { return RF::color("clrPlane"); }

const std::string& StockList::getVolString() { return RF::keep(strvol, Util::FormatVolume(vol)); }
const gfx::Color* StockList::getVolColor() const { return RF::color("clrVol"); }
const std::string& StockList::getAmountString() { return RF::keep(stramount, Util::FormatAmount(amount)); }
const gfx::Color* StockList::getAmountColor() const { return RF::color("clrAmount"); }

const std::string& StockList::getHighPriceString()
{
    return RF::keep(strhighprice, Util::FormatPrice(highprice, kListPriceWidth, bit));
}
const gfx::Color* StockList::getHighColor() const { return Util::getColorFromPrice(highprice, lastcloseprice); }
const std::string& StockList::getLowPriceString()
{
    return RF::keep(strlowprice, Util::FormatPrice(lowprice, kListPriceWidth, bit));
}
const gfx::Color* StockList::getLowPriceColor() const { return Util::getColorFromPrice(lowprice, lastcloseprice); }

// A high without a low has no amplitude to show.
const std::string& StockList::getZFFString()
{
    float a = 0;
    // Relative to the low, not to the previous close: high 1100 and low 1000 give 0.1. The
    // subtraction is done in 64 bits, since two int32_t values can lie further apart than an
    // int32_t can hold.
    if (highprice > 0 && lowprice != 0)
        a = static_cast<float>(std::llabs(static_cast<int64_t>(lowprice) - highprice)) / static_cast<float>(lowprice);
    return RF::keep(strzff, Util::FormatPer(a));
}
// An amplitude has no direction of its own, so it borrows the colour of the price change.
const gfx::Color* StockList::getZFFColor() const { return getZFColor(); }

const std::string& StockList::getSpeedUpString() { return RF::keep(strspeedup, RF::share(speedUp)); }
// The sign is read from the raw value, not from the formatted text.
const gfx::Color* StockList::getSpeedUpColor() const { return bySign(speedUp); }
const std::string& StockList::getHSString() { return RF::keep(strhs, RF::share(hs)); }
const gfx::Color* StockList::getHSColor() const { return RF::color("clrText"); }
const std::string& StockList::getVolRatioString()
{
    // ratio is in hundredths, 250 giving 2.5; lb in Stkdynamic has a different scale and needs
    // another divisor.
    return RF::keep(strratio, Util::FormatDStr(static_cast<float>(ratio) / 100.0f, 7, 2));
}
const gfx::Color* StockList::getVolRatioColor() const { return RF::color("clrWhiteText"); }
const std::string& StockList::getWBString() { return RF::keep(strwb, RF::share(wb)); }
const gfx::Color* StockList::getWBColor() const { return bySign(wb); }
const std::string& StockList::getSYRatioString()
{
    // Divided by 100 like sjRatio but formatted without decimals: 1530 becomes 15.3 and goes out
    // with 0 decimals, where sjRatio keeps two.
    return RF::keep(strsyratio, Util::FormatDStr(static_cast<float>(syRatio) / 100.0f, 7, 0));
}
const gfx::Color* StockList::getSYRatioColor() const { return RF::color("clrText"); }
const std::string& StockList::getSJRatioString()
{
    return RF::keep(strsjratio, Util::FormatDStr(static_cast<float>(sjRatio) / 100.0f, 7, 2));
}
const gfx::Color* StockList::getSJRatioColor() const { return RF::color("clrWhiteText"); }

const std::string& StockList::getZF7DayString() { return RF::keep(strzf7day, RF::share(zf7day)); }
// Changes over several days are coloured by their own sign, because lastcloseprice is the
// reference of the current day only.
const gfx::Color* StockList::getZF7DayColor() const { return bySign(zf7day); }
const std::string& StockList::getHS7DayString() { return RF::keep(strhs7day, RF::share(hs7day)); }
const gfx::Color* StockList::getHS7DayColor() const { return RF::color("clrVol"); }
const std::string& StockList::getZF30DayString() { return RF::keep(strzf30day, RF::share(zf30day)); }
const gfx::Color* StockList::getZF30DayColor() const { return bySign(zf30day); }
const std::string& StockList::getHS30DayString() { return RF::keep(strhs30day, RF::share(hs30day)); }
const gfx::Color* StockList::getHS30DayColor() const { return RF::color("clrVol"); }

namespace {

// 1234 becomes 1.234. A float represents whole numbers exactly only up to 16,777,216, so the last
// decimals of larger values are approximate.
FormatText thousandths(int32_t v) { return Util::FormatDStr(static_cast<float>(v) / 1000.0f, 8, 3); }

} // namespace

const std::string& StockList::getDDXString() { return RF::keep(strddx, thousandths(ddx)); }
// The sign has no effect on the colour here, unlike for the figures that go through bySign.
const gfx::Color* StockList::getDDXColor() const { return RF::color("clrWhiteText"); }
const std::string& StockList::getDDYString() { return RF::keep(strddy, thousandths(ddy)); }
const gfx::Color* StockList::getDDYColor() const { return RF::color("clrWhiteText"); }
const std::string& StockList::getDDZString() { return RF::keep(strddz, thousandths(ddz)); }
const gfx::Color* StockList::getDDZColor() const { return RF::color("clrWhiteText"); }
const std::string& StockList::getDDX60String() { return RF::keep(strddx60, thousandths(ddx60)); }
const gfx::Color* StockList::getDDX60Color() const { return RF::color("clrWhiteText"); }
const std::string& StockList::getDDY60String() { return RF::keep(strddy60, thousandths(ddy60)); }
const gfx::Color* StockList::getDDY60Color() const { return RF::color("clrWhiteText"); }
// A count, so it bypasses thousandths: 5 reads 5, not 0.005.
const std::string& StockList::getDDXRedDayNum() { return RF::keep(strddxreddaynum, count(ddxRedDayNum)); }
const gfx::Color* StockList::getDDXRedDayNumColor() const { return RF::color("clrWhiteText"); }
const std::string& StockList::getDDXRedNum() { return RF::keep(strddxrednum, count(ddxRedNum)); }
const gfx::Color* StockList::getDDXRedNumColor() const { return RF::color("clrWhiteText"); }
