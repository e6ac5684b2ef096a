#include "Market/DataProvider/StockScatterItem.h"

#include "Market/DataProvider/RecordFormat.h"
#include "Util/Util.h"

using RF = RecordFormat;

namespace {

FormatText share(int32_t tenThousandths)
{
    return Util::FormatPer(static_cast<float>(tenThousandths) / 10000.0f);
}

} // namespace

const std::string& StockScatterItem::getMidPerBuyString() { return RF::keep(strmidper_buy, share(midper_buy)); }
const std::string& StockScatterItem::getBigPerBuyString() { return RF::keep(strbigper_buy, share(bigper_buy)); }
const std::string& StockScatterItem::getBigBigPerBuyString()
{
    return RF::keep(strbigbigper_buy, share(bigbigper_buy));
}
const std::string& StockScatterItem::getMidPerSellString() { return RF::keep(strmidper_sell, share(midper_sell)); }
const std::string& StockScatterItem::getBigPerSellString() { return RF::keep(strbigper_sell, share(bigper_sell)); }
const std::string& StockScatterItem::getBigBigPerSellString()
{
    return RF::keep(strbigbigper_sell, share(bigbigper_sell));
}
