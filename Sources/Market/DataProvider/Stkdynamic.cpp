/*
 * Turns the open stock's raw quote into texts and colours. Text getters format on each call and
 * pass the result through RF::keep. Decimals, lot size, type and yposition are not in the record
 * but come from Util, which describes the security open at that moment, so the record must belong
 * to that security. averagePrice is the one source of the average's text and colour, which
 * therefore agree on when there is none.
 */
#include "Market/DataProvider/Stkdynamic.h"

#include "Market/DataProvider/RecordFormat.h"
#include "Util/Util.h"

#include <algorithm>
#include <cmath>

using RF = RecordFormat;

const std::string& Stkdynamic::getNewPriceString() { return RF::keep(strnewprice, RF::securityPrice(newprice)); }
const gfx::Color* Stkdynamic::getNewPriceColor() const { return Util::getColorFromPrice(newprice, lastclose); }
const std::string& Stkdynamic::getNewPriceStringEx() { return RF::keep(strnewpriceEx, RF::securityPrice(newprice)); }
const gfx::Color* Stkdynamic::getNewPriceColorEx() const { return RF::exColorWithGray(newprice, lastclose); }

const std::string& Stkdynamic::getVolString() { return RF::keep(strvol, Util::FormatVolumeNoUnit(vol)); }
const gfx::Color* Stkdynamic::getVolColor() const { return RF::color("clrligtblue"); }
const std::string& Stkdynamic::getAmountString() { return RF::keep(stramount, Util::FormatAmount(amount)); }
const gfx::Color* Stkdynamic::getAmountColor() const { return RF::color("clrAmount"); }

const std::string& Stkdynamic::getHighString() { return RF::keep(strhigh, RF::securityPrice(high)); }
const gfx::Color* Stkdynamic::getHighColor() const { return Util::getColorFromPrice(high, lastclose); }
const std::string& Stkdynamic::getLowString() { return RF::keep(strlow, RF::securityPrice(low)); }
const gfx::Color* Stkdynamic::getLowColor() const { return Util::getColorFromPrice(low, lastclose); }
const std::string& Stkdynamic::getOpenString() { return RF::keep(stropen, RF::securityPrice(open)); }
const gfx::Color* Stkdynamic::getOpenColor() const { return Util::getColorFromPrice(open, lastclose); }
const std::string& Stkdynamic::getLastCloseString() { return RF::keep(strlastvalue, RF::securityPrice(lastclose)); }
const gfx::Color* Stkdynamic::getLastCloseColor() const { return RF::color("clrPlane"); }

// wb goes out with two decimals: 1234 reads 12.34.
const std::string& Stkdynamic::getWBString() { return RF::keep(strwb, Util::FormatPrice(wb, 5, 2)); }
const gfx::Color* Stkdynamic::getWBColor() const { return RF::color("clrText"); }
const std::string& Stkdynamic::getLBString()
{
    // The stored ratio is scaled back before it is formatted: 15000 becomes 1.5.
    return RF::keep(strlb, Util::FormatDStr(static_cast<float>(lb) / 10000.0f, 5, 2));
}
const gfx::Color* Stkdynamic::getLBColor() const { return RF::color("clrText"); }

const std::string& Stkdynamic::getInnerVolString() { return RF::keep(strinnervol, Util::FormatVolumeNoUnit(innervol)); }
const gfx::Color* Stkdynamic::getInnerVOlColor() const { return RF::color("clrFall"); }
const std::string& Stkdynamic::getOutVolString()
{
    // The outer volume is what the inner leaves of the total: vol 1000 with innervol 400 gives
    // 600.
    return RF::keep(stroutvol, Util::FormatVolumeNoUnit(RF::difference(vol, innervol)));
}
const gfx::Color* Stkdynamic::getOutVolColor() const { return RF::color("clrRise"); }
const std::string& Stkdynamic::getXSString() { return RF::keep(strxs, Util::FormatVolumeNoUnit(xs)); }
const gfx::Color* Stkdynamic::getXSColor() const { return RF::color("clrligtblue"); }

const std::string& Stkdynamic::getZFString() { return RF::keep(strzf, RF::percentChange(newprice, lastclose, false)); }
const gfx::Color* Stkdynamic::getZFColor() const { return Util::getColorFromPrice(newprice, lastclose); }
const std::string& Stkdynamic::getZFStringEx() { return RF::keep(strzfEx, RF::percentChange(newprice, lastclose, true)); }
const gfx::Color* Stkdynamic::getZFColorEx() const { return RF::exColorWithGray(newprice, lastclose); }

const std::string& Stkdynamic::getZDString()
{
    return RF::keep(strzd, RF::change(newprice, lastclose, 6, Util::getSecurityBit(), false));
}
// The change and its percentage both compare newprice with lastclose, so one colour serves the
// two.
const gfx::Color* Stkdynamic::getZDColor() const { return getZFColor(); }
const std::string& Stkdynamic::getZDStringEx()
{
    return RF::keep(strzdEx, RF::change(newprice, lastclose, 6, Util::getSecurityBit(), true));
}
const gfx::Color* Stkdynamic::getZDColorEx() const { return getZFColorEx(); }

const std::string& Stkdynamic::getZFFString() { return RF::keep(strzff, RF::amplitude(high, low)); }
// The amplitude takes only high and low, but its colour follows the price change.
const gfx::Color* Stkdynamic::getZFFColor() const { return getZFColor(); }

bool Stkdynamic::averagePrice(float& ave) const
{
    // Amount in 万 over volume in lots times shares per lot: a price per share.
    float shares = static_cast<float>(vol) * static_cast<float>(Util::getSecurityVolUnit());
    // Zero volume or a zero lot size would divide by zero; ave is left untouched then.
    if (shares == 0)
        return false;
    // An amount of 500 stands for 5,000,000; over 1000 lots of 100 shares that is 50 per share.
    ave = static_cast<float>(amount) * 10000.0f / shares;
    return std::isfinite(ave);
}

const std::string& Stkdynamic::getAvePriceString()
{
    float ave = 0;
    if (!averagePrice(ave))
        return RF::keep(strave, FormatText("--"));
    // ave is already a real price, so it goes to FormatDStr as it is, not through the scaled
    // integer format of the other prices.
    return RF::keep(strave, Util::FormatDStr(ave, Util::GetLenCount(Util::getSecurityType()),
                                             Util::getSecurityBit()));
}

const gfx::Color* Stkdynamic::getAvePriceColor() const
{
    float ave = 0;
    if (!averagePrice(ave))
        return RF::color("clrPlane");
    // lastclose is an integer scaled by the decimals, so the average is brought to the same scale:
    // 12.34 with two decimals becomes about 1234. The cap of 9 bounds the scaling.
    for (int i = std::min(Util::getSecurityBit(), 9); i > 0; --i)
        ave *= 10;
    float scaled = std::trunc(ave);
    // Converting a float outside the range of int32_t is undefined behaviour. The range test is
    // negated as a whole so that a NaN is turned away too.
    if (!(scaled > -2147483648.0f && scaled < 2147483648.0f))
        return RF::color("clrPlane");
    return Util::getColorFromPrice(static_cast<int32_t>(scaled), lastclose);
}

const std::string& Stkdynamic::getHSString()
{
    float ratio = 0;
    int32_t yposition = Util::getSecurityYPosition();
    // gb only decides whether a ratio is worked out; the divisor is yposition. If either is
    // missing the ratio stays 0; vol 500 over 10000 gives 0.05.
    if (gb >= 1 && yposition != 0)
        ratio = static_cast<float>(vol) / static_cast<float>(yposition);
    return RF::keep(strhs, Util::FormatPer(ratio));
}
const gfx::Color* Stkdynamic::getHSColor() const { return RF::color("clrText"); }

// The raw change in the integer scale of the prices, not a percentage: 1234 against 1200 gives 34.
int32_t Stkdynamic::getZFVal() const { return RF::difference(newprice, lastclose); }
