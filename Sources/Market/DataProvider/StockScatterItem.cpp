/*
 * Formats six order-size shares as display text. Each getter runs its current number through
 * RF::share on every call and passes the result to RF::keep with a string member of its own, so
 * asking for one share leaves the text of another alone.
 */
#include "Market/DataProvider/StockScatterItem.h"

#include "Market/DataProvider/RecordFormat.h"
#include "Util/Util.h"

using RF = RecordFormat;

const std::string& StockScatterItem::getMidPerBuyString() { return RF::keep(strmidper_buy, RF::share(midper_buy)); }
const std::string& StockScatterItem::getBigPerBuyString() { return RF::keep(strbigper_buy, RF::share(bigper_buy)); }
const std::string& StockScatterItem::getBigBigPerBuyString()
{
    return RF::keep(strbigbigper_buy, RF::share(bigbigper_buy));
}
const std::string& StockScatterItem::getMidPerSellString() { return RF::keep(strmidper_sell, RF::share(midper_sell)); }
const std::string& StockScatterItem::getBigPerSellString() { return RF::keep(strbigper_sell, RF::share(bigper_sell)); }
const std::string& StockScatterItem::getBigBigPerSellString()
{
    return RF::keep(strbigbigper_sell, RF::share(bigbigper_sell));
}
