#include "Market/DataProvider/Level2Catter.h"

#include "Market/DataProvider/RecordFormat.h"
#include "Util/Util.h"

using RF = RecordFormat;

namespace {

FormatText share(int32_t tenThousandths)
{
    return Util::FormatPer(static_cast<float>(tenThousandths) / 10000.0f);
}

} // namespace

const std::string& Level2Catter::getMidPerString() { return RF::keep(strmidper, share(midper)); }
const std::string& Level2Catter::getBigPerString() { return RF::keep(strbigper, share(bigper)); }
const std::string& Level2Catter::getBigBigPerString() { return RF::keep(strbigbigper, share(bigbigper)); }
const std::string& Level2Catter::getMidPerSellString() { return RF::keep(strmidper_sell, share(midper_sell)); }
const std::string& Level2Catter::getBigPerSellString() { return RF::keep(strbigper_sell, share(bigper_sell)); }
const std::string& Level2Catter::getBigBigPerSellString()
{
    return RF::keep(strbigbigper_sell, share(bigbigper_sell));
}
const std::string& Level2Catter::getGGBuyUnitString() { return RF::keep(strjgbuyunit, Util::FromInteger(jgbuyunit)); }
const std::string& Level2Catter::getGGSellUnitString()
{
    return RF::keep(strjgsellunit, Util::FromInteger(jgsellunit));
}
