/*
 * Turns the raw integers of one minute into display text and colours. Each text getter formats
 * from the current fields whenever it is called and passes the result through RF::keep with a
 * string member of its own. The change and the price colours take their reference from Util at the
 * moment of the call, so an item kept across a change of security is measured against the new
 * reference.
 */
#include "Market/DataProvider/SecurityMinValItem.h"

#include "Market/DataProvider/RecordFormat.h"
#include "Util/Util.h"

#include <charconv>

using RF = RecordFormat;

const std::string& SecurityMinValItem::getTimeString()
{
    if (dtime <= 0)
        return RF::keep(strtime, FormatText());
    // Sixteen characters hold the longest int32_t, eleven with its sign, so to_chars cannot run
    // out of room.
    char s[16];
    size_t n = static_cast<size_t>(std::to_chars(s, s + sizeof s, dtime).ptr - s);
    std::string_view digits(s, n);
    FormatText text;
    // The last two digits are the minutes: 930 gives 9:30 and 1500 gives 15:00.
    if (n >= 3) {
        text.assign(digits.substr(0, n - 2));
        text.append(":");
        text.append(digits.substr(n - 2));
    } else {
        // Below 100 the hour is 0 and the minutes are padded: 45 gives 0:45, 5 gives 0:05.
        text.assign(n == 2 ? "0:" : "0:0");
        text.append(digits);
    }
    return RF::keep(strtime, text);
}
const gfx::Color* SecurityMinValItem::getTimeColor() const { return RF::color("clrText"); }

const std::string& SecurityMinValItem::getNewPriceString() { return RF::keep(strnewprice, RF::securityPrice(newprice)); }
const gfx::Color* SecurityMinValItem::getNewPriceColor() const
{
    return Util::getColorFromPrice(newprice, Util::getSecurityReference());
}
const std::string& SecurityMinValItem::getZFString()
{
    return RF::keep(strzf, RF::percentChange(newprice, Util::getSecurityReference(), false, true));
}
const gfx::Color* SecurityMinValItem::getZFColor() const { return getNewPriceColor(); }
const std::string& SecurityMinValItem::getAvgPriceString() { return RF::keep(stravgprice, RF::securityPrice(avgprice)); }
const gfx::Color* SecurityMinValItem::getAvgPriceColor() const
{
    return Util::getColorFromPrice(avgprice, Util::getSecurityReference());
}
const std::string& SecurityMinValItem::getXSString() { return RF::keep(strxs, Util::FormatVolumeNoUnit(xs)); }
const gfx::Color* SecurityMinValItem::getXSColor() const { return RF::color("clrVol"); }
const std::string& SecurityMinValItem::getPositionString()
{
    return RF::keep(strposition, Util::FormatVolumeNoUnit(position));
}
const gfx::Color* SecurityMinValItem::getPositionColor() const { return RF::color("clrPlane"); }
