/*
 * Turns the breadth numbers into display text and names a colour for each. A text getter formats
 * its number anew on every call, so a changed field shows at the next call. The colours are looked
 * up by fixed names and do not depend on the values.
 */
#include "Market/DataProvider/UpDownInfo.h"

#include "Market/DataProvider/RecordFormat.h"
#include "Util/Util.h"

using RF = RecordFormat;

const std::string& UpDownInfo::getUpRiseString() { return RF::keep(struprise, Util::FromInteger(uprise)); }
const gfx::Color* UpDownInfo::getUpRiseColor() const { return RF::color("clrRise"); }
const std::string& UpDownInfo::getPinString() { return RF::keep(strpin, Util::FromInteger(pin)); }
const gfx::Color* UpDownInfo::getPinColor() const { return RF::color("clrPlane"); }
const std::string& UpDownInfo::getDownFallString() { return RF::keep(strdownfall, Util::FromInteger(downfall)); }
const gfx::Color* UpDownInfo::getDownFallColor() const { return RF::color("clrFall"); }
// The average is in hundredths, hence the two decimals: 1234 stands for 12.34.
const std::string& UpDownInfo::getAveString() { return RF::keep(strave, Util::FormatPrice(ave, 6, 2)); }
// The rise colour is used whatever the sign of the average.
const gfx::Color* UpDownInfo::getAveColor() const { return RF::color("clrRise"); }
const std::string& UpDownInfo::getQAveString() { return RF::keep(strqave, Util::FormatPrice(qave, 6, 2)); }
const gfx::Color* UpDownInfo::getQAveColor() const { return RF::color("clrRise"); }
const std::string& UpDownInfo::getMarketAmountString()
{
    return RF::keep(strmarketamount, Util::FormatAmount2(marketamount));
}
const gfx::Color* UpDownInfo::getMarketAmountColor() const { return RF::color("clrAmount"); }
const std::string& UpDownInfo::getQMarketAmountString()
{
    return RF::keep(strqmarketamount, Util::FormatAmount2(qmarketamount));
}
const gfx::Color* UpDownInfo::getQMarketAmountColor() const { return RF::color("clrAmount"); }
