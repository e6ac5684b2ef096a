/*
 * Turns the capital-flow integers into text and colours for display. Each text getter formats its
 * field anew and passes the result to RF::keep with the string that belongs to that field, so a
 * changed number shows at the next call. Only the two average prices depend on engine state for
 * their colour; the others use a fixed colour or the sign of the figure.
 */
#include "Market/DataProvider/CapitalInfoItem.h"

#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/RecordFormat.h"
#include "Util/Util.h"

#include <charconv>

using RF = RecordFormat;

namespace {

// The quote is looked up at every call, since the engine may hold another one by then. Without a
// quote the reference is 0.
int32_t lastclose()
{
    const auto& dynamic = DataEngine::Instance().stk_dynamic;
    return dynamic ? dynamic->lastclose : 0;
}

FormatText integer(int32_t n)
{
    // The longest int32_t, -2147483648, takes 11 characters, so to_chars can't run out of room
    // here.
    char s[16];
    auto end = std::to_chars(s, s + sizeof s, n).ptr;
    return FormatText(std::string_view(s, static_cast<size_t>(end - s)));
}

// Adds the unit for a number of orders, so 25 reads "25 笔".
FormatText orders(int32_t n)
{
    FormatText text = integer(n);
    text.append(" 笔");
    return text;
}

} // namespace

const std::string& CapitalInfoItem::getSellCountString() { return RF::keep(strsellcount, Util::FormatVolume(sellcount)); }
const gfx::Color* CapitalInfoItem::getSellCountColor() const { return RF::color("clrVol"); }
const std::string& CapitalInfoItem::getBuyCountString() { return RF::keep(strbuycount, Util::FormatVolume(buycount)); }
const gfx::Color* CapitalInfoItem::getBuyCountColor() const { return RF::color("clrVol"); }
const std::string& CapitalInfoItem::getSellAveString() { return RF::keep(strsellave, RF::securityPrice(sellave)); }
const gfx::Color* CapitalInfoItem::getSellAveColor() const { return Util::getColorFromPrice(sellave, lastclose()); }
const std::string& CapitalInfoItem::getBuyAveString() { return RF::keep(strbuyave, RF::securityPrice(buyave)); }
const gfx::Color* CapitalInfoItem::getBuyAveColor() const { return Util::getColorFromPrice(buyave, lastclose()); }

const std::string& CapitalInfoItem::getDDXString()
{
    // The field is in thousandths: 1234 is shown from 1.234, with three decimals.
    return RF::keep(strddx, Util::FormatDStr(static_cast<float>(ddx) / 1000.0f, 6, 3));
}
// Measured against 0 and not the previous close, because ddx is a signed figure and no price.
const gfx::Color* CapitalInfoItem::getDDXColor() const { return Util::getColorFromPrice(ddx, 0); }

const std::string& CapitalInfoItem::getDCString() { return RF::keep(strdc, integer(dc)); }
const gfx::Color* CapitalInfoItem::getDCColor() const { return RF::color("clrWhiteText"); }

// The order counts below take their colour from their side, rise for buys and fall for sells,
// whatever the number is, so even a zero keeps it.
const std::string& CapitalInfoItem::getBigBigBuyString() { return RF::keep(strbigbig_buy, orders(bigbig_buy)); }
const gfx::Color* CapitalInfoItem::getBigBigBuyColor() const { return RF::color("clrRise"); }
const std::string& CapitalInfoItem::getBigBuyString() { return RF::keep(strbig_buy, orders(big_buy)); }
const gfx::Color* CapitalInfoItem::getBigBuyColor() const { return RF::color("clrRise"); }
const std::string& CapitalInfoItem::getMidBuyString() { return RF::keep(strmid_buy, orders(mid_buy)); }
const gfx::Color* CapitalInfoItem::getMidBuyColor() const { return RF::color("clrRise"); }
const std::string& CapitalInfoItem::getBigBigSellString() { return RF::keep(strbigbig_sell, orders(bigbig_sell)); }
const gfx::Color* CapitalInfoItem::getBigBigSellColor() const { return RF::color("clrFall"); }
const std::string& CapitalInfoItem::getBigSellString() { return RF::keep(strbig_sell, orders(big_sell)); }
const gfx::Color* CapitalInfoItem::getBigSellColor() const { return RF::color("clrFall"); }
const std::string& CapitalInfoItem::getMidSellString() { return RF::keep(strmid_sell, orders(mid_sell)); }
const gfx::Color* CapitalInfoItem::getMidSellColor() const { return RF::color("clrFall"); }
