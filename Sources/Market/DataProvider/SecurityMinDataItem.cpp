/*
 * Turns one trade tick into display texts and colours. The price field carries the trade's
 * direction in its top bit, so price texts and colours go through getPrice, while the volume
 * colour reads the raw field.
 */
#include "Market/DataProvider/SecurityMinDataItem.h"

#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/RecordFormat.h"
#include "Util/Util.h"

#include <charconv>

using RF = RecordFormat;

const std::string& SecurityMinDataItem::getTimeString()
{
    char s[16];
    auto end = std::to_chars(s, s + sizeof s, dtime).ptr;
    return RF::keep(strtime, FormatText(std::string_view(s, static_cast<size_t>(end - s))));
}
const gfx::Color* SecurityMinDataItem::getTimeColor() const { return RF::color("clrWhiteText"); }

// A time of 930 becomes 9:30 and 1305 becomes 13:05. One or two digits, such as 5, stay as they
// are because there is no hour to split off.
const std::string& SecurityMinDataItem::getTimeExString()
{
    char s[16];
    size_t n = static_cast<size_t>(std::to_chars(s, s + sizeof s, dtime).ptr - s);
    std::string_view digits(s, n);
    if (n <= 2)
        return RF::keep(strtimeex, FormatText(digits));
    size_t split = n == 3 ? 1 : 2;
    FormatText text(digits.substr(0, split));
    text.append(":");
    text.append(digits.substr(split));
    return RF::keep(strtimeex, text);
}
const gfx::Color* SecurityMinDataItem::getTimeExColor() const { return RF::color("clrText"); }

const std::string& SecurityMinDataItem::getPriceString() { return RF::keep(strprice, RF::securityPrice(getPrice())); }
const gfx::Color* SecurityMinDataItem::getPriceColor() const
{
    return Util::getColorFromPrice(getPrice(), Util::getSecurityReference());
}

const std::string& SecurityMinDataItem::getPriceExString()
{
    return RF::keep(strpriceex, RF::securityPrice(getPrice()));
}
// Measured against the last close, where getPriceColor uses the security reference. Without a
// current stk_dynamic record, the close comes from Util.
const gfx::Color* SecurityMinDataItem::getPriceExColor() const
{
    const auto& dynamic = DataEngine::Instance().stk_dynamic;
    return Util::getColorFromPrice(getPrice(), dynamic ? dynamic->lastclose : Util::getSecurityLastClose());
}

const std::string& SecurityMinDataItem::getVolumeString()
{
    return RF::keep(strvolume, Util::FormatVolumeNoUnit(volume));
}

const gfx::Color* SecurityMinDataItem::getVolumeExColor() const
{
    // Read as bits, never negated: the direction bit alone (0x80000000) is still an active buy.
    const uint32_t bits = static_cast<uint32_t>(price);
    // A raw value of zero holds neither price nor direction, so it gets the neutral colour.
    // 0x80000064 is price 100 as an active buy; 0x64 is the same price in the falling colour.
    if (bits == 0)
        return RF::color("clrPlane");
    return RF::color(bits & 0x80000000u ? "clrRise" : "clrFall");
}

const gfx::Color* SecurityMinDataItem::getIncStockColor() const { return RF::color("clrWhiteText"); }
