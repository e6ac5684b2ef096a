/*
 * Turns the raw integers of a quote into display texts and colours. Each text getter formats its
 * field anew on every call and passes the result to RF::keep with a member string of its own.
 * Colours come either from a fixed theme name or from comparing a price with the reference. That
 * reference is read through Util at call time and is not part of the record, so the same quote can
 * show another change or colour once the reference differs.
 */
#include "Market/DataProvider/SecurityDynamic.h"

#include "Market/DataProvider/RecordFormat.h"
#include "Util/Util.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

using RF = RecordFormat;

namespace {

// Not cached, so a text and its colour agree only if the reference stays the same between the two
// calls.
int32_t ysettle() { return Util::getSecurityReference(); }

// With a reference of 1000, prices 1050 and 950 both give a change of 50; plus puts a sign before
// the first only. An unset price of 0 gives dashes like a missing reference.
FormatText unsignedChange(int32_t v, int32_t r, bool plus)
{
    // Without a reference there is no change: the whole price is no figure to show as one.
    if (v == 0 || r < 1)
        return FormatText("--");
    if (v == r)
        return FormatText("0.00");
    // The subtraction is done in 64 bits, and a negative price gives 0 instead of a difference.
    int32_t d = v > 0 ? static_cast<int32_t>(std::min<int64_t>(std::llabs(static_cast<int64_t>(v) - r), INT32_MAX)) : 0;
    FormatText text = Util::FormatPrice(d, 6, Util::getSecurityBit());
    // FormatPrice may itself answer with dashes, which must not get a plus sign.
    if (plus && v > r && text != "--")
        text.prepend('+');
    return text;
}

} // namespace

const std::string& SecurityDynamic::getNewPriceString() { return RF::keep(strnewprice, RF::securityPrice(newprice)); }
const gfx::Color* SecurityDynamic::getNewPriceColor() const { return Util::getColorFromPrice(newprice, ysettle()); }
// The text is formed as in getNewPriceString; what differs is the string it is kept in and the
// colour rule of getNewPriceColorEx.
const std::string& SecurityDynamic::getNewPriceStringEx()
{
    return RF::keep(strnewpriceEx, RF::securityPrice(newprice));
}
const gfx::Color* SecurityDynamic::getNewPriceColorEx() const { return RF::exColorWithGray(newprice, ysettle()); }
const std::string& SecurityDynamic::getHighPriceString() { return RF::keep(strhighprice, RF::securityPrice(highprice)); }
const gfx::Color* SecurityDynamic::getHighPriceColor() const { return Util::getColorFromPrice(highprice, ysettle()); }
const std::string& SecurityDynamic::getLowPriceString() { return RF::keep(strlowprice, RF::securityPrice(lowprice)); }
const gfx::Color* SecurityDynamic::getLowPriceColor() const { return Util::getColorFromPrice(lowprice, ysettle()); }

const std::string& SecurityDynamic::getVolumeString() { return RF::keep(strvolume, Util::FormatVolumeNoUnit(volume)); }
const gfx::Color* SecurityDynamic::getVolumeColor() const { return RF::color("clrVol"); }
const std::string& SecurityDynamic::getSellString() { return RF::keep(strsell, Util::FormatVolumeNoUnit(sell)); }
const gfx::Color* SecurityDynamic::getSellColor() const { return RF::color("clrFall"); }
// The record has no buy volume, so it is derived from the volume and its inner part, sell.
const std::string& SecurityDynamic::getBuyString()
{
    return RF::keep(strbuy, Util::FormatVolumeNoUnit(RF::difference(volume, sell)));
}
const gfx::Color* SecurityDynamic::getBuyColor() const { return RF::color("clrRise"); }
const std::string& SecurityDynamic::getCurVolString() { return RF::keep(strcurvol, Util::FormatVolumeNoUnit(curvol)); }
const gfx::Color* SecurityDynamic::getCurVolColor() const { return RF::color("clrVol"); }

const std::string& SecurityDynamic::getAvgPriceString() { return RF::keep(stravgprice, RF::securityPrice(avgprice)); }
const gfx::Color* SecurityDynamic::getAvgPriceColor() const { return RF::color("clrWhiteText"); }
const std::string& SecurityDynamic::getSettlementString()
{
    return RF::keep(strsettlement, RF::securityPrice(settlement));
}
const gfx::Color* SecurityDynamic::getSettlementColor() const { return RF::color("clrPlane"); }
const std::string& SecurityDynamic::getPositionString()
{
    return RF::keep(strposition, Util::FormatVolumeNoUnit(position));
}
const gfx::Color* SecurityDynamic::getPositionColor() const { return RF::color("clrPlane"); }
const std::string& SecurityDynamic::getIncStockString()
{
    return RF::keep(strincstock, Util::FormatVolumeNoUnit(incstock));
}
const gfx::Color* SecurityDynamic::getIncStockColor() const { return RF::color("clrPlane"); }
// Compares the position with one read from Util at call time, so it depends on more than this
// record, as the price changes do.
const std::string& SecurityDynamic::getDayDiffString()
{
    return RF::keep(strdaydiff, Util::FormatVolumeNoUnit(RF::difference(position, Util::getSecurityYPosition())));
}
const gfx::Color* SecurityDynamic::getDayDiffColor() const { return RF::color("clrWhiteText"); }

const std::string& SecurityDynamic::getRatioString()
{
    // Zero is shown as no figure, not as 0.00.
    if (ratio == 0)
        return RF::keep(strratio, FormatText("--"));
    // Hundredths printed exactly, never through a float.
    int64_t magnitude = std::llabs(static_cast<int64_t>(ratio));
    char s[32];
    char* p = s;
    // The sign is written apart from the digits because the whole part can be zero: -5 gives
    // -0.05, and -1234 gives -12.34. The longest result takes 12 characters, well inside the
    // array.
    if (ratio < 0)
        *p++ = '-';
    p = std::to_chars(p, s + sizeof s, magnitude / 100).ptr;
    *p++ = '.';
    *p++ = static_cast<char>('0' + magnitude % 100 / 10);
    *p++ = static_cast<char>('0' + magnitude % 10);
    return RF::keep(strratio, FormatText(std::string_view(s, static_cast<size_t>(p - s))));
}
const gfx::Color* SecurityDynamic::getRatioColor() const { return RF::color("clrWhiteText"); }

// The ZF texts give the change in percent and the ZD texts the change in price, both from newprice
// against the same reference. The last argument is true for the Ex forms.
const std::string& SecurityDynamic::getZFString() { return RF::keep(strzf, RF::percentChange(newprice, ysettle(), false)); }
const gfx::Color* SecurityDynamic::getZFColor() const { return Util::getColorFromPrice(newprice, ysettle()); }
const std::string& SecurityDynamic::getZFStringEx()
{
    return RF::keep(strzfEx, RF::percentChange(newprice, ysettle(), true));
}
const gfx::Color* SecurityDynamic::getZFColorEx() const { return Util::getColorFromPriceEx(newprice, ysettle()); }
const std::string& SecurityDynamic::getZDString() { return RF::keep(strzd, unsignedChange(newprice, ysettle(), false)); }
// Shares the ZF colour, so the two figures of one change cannot differ in colour.
const gfx::Color* SecurityDynamic::getZDColor() const { return getZFColor(); }
const std::string& SecurityDynamic::getZDStringEx()
{
    return RF::keep(strzdEx, unsignedChange(newprice, ysettle(), true));
}
const gfx::Color* SecurityDynamic::getZDColorEx() const { return getZFColorEx(); }

// Takes the day's high and low only; newprice plays no part.
const std::string& SecurityDynamic::getZFFString() { return RF::keep(strzff, RF::amplitude(highprice, lowprice)); }
const gfx::Color* SecurityDynamic::getZFFColor() const { return RF::color("clrWhiteText"); }

// The raw difference as a number, with none of the cases for a missing price or reference that
// unsignedChange has.
int32_t SecurityDynamic::getZFVal() const { return RF::difference(newprice, ysettle()); }
