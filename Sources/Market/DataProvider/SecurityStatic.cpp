/*
 * Formats the prices of one static record and picks their colours. The texts go through ownPrice,
 * which takes type and decimals from the record itself rather than from Util's settings of the
 * open security.
 */
#include "Market/DataProvider/SecurityStatic.h"

#include "Market/DataProvider/RecordFormat.h"
#include "Util/Util.h"

using RF = RecordFormat;

namespace {

FormatText ownPrice(const SecurityStatic& s, int32_t value)
{
    return Util::FormatPrice(value, Util::GetLenCount(s.type), s.median);
}

} // namespace

const std::string& SecurityStatic::getLastCloseString() { return RF::keep(strlastclose, ownPrice(*this, lastclose)); }
const gfx::Color* SecurityStatic::getLastCloseColor() const { return RF::color("clrPlane"); }
const std::string& SecurityStatic::getStopPriceString() { return RF::keep(strstopprice, ownPrice(*this, stopprice)); }
// Coloured against lastclose rather than reference(), so a previous settlement, though preferred
// there, has no effect here.
const gfx::Color* SecurityStatic::getStopPriceColor() const { return Util::getColorFromPrice(stopprice, lastclose); }
const std::string& SecurityStatic::getStopFallString() { return RF::keep(strstopfall, ownPrice(*this, stopfall)); }
const gfx::Color* SecurityStatic::getStopFallColor() const { return Util::getColorFromPrice(stopfall, lastclose); }
const std::string& SecurityStatic::getTotalEquityString()
{
    return RF::keep(strtotalequity, ownPrice(*this, totalequity));
}
const gfx::Color* SecurityStatic::getTotalEquityColor() const { return RF::color("clrWhiteText"); }
