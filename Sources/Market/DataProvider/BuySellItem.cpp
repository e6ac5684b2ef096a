/*
 * Formats one order book level and picks its colours, looking up the book's previous close in the
 * engine at each call.
 */
#include "Market/DataProvider/BuySellItem.h"

#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/RecordFormat.h"
#include "Util/Util.h"

using RF = RecordFormat;

const std::string& BuySellItem::getPriceString() { return RF::keep(strprice, RF::securityPrice(price)); }

const gfx::Color* BuySellItem::getPriceColor() const
{
    const auto& book = DataEngine::Instance().buyselldata;
    // Without a book the price is compared with 0.
    return Util::getColorFromPrice(price, book ? book->lastclose : 0);
}

const std::string& BuySellItem::getVolString() { return RF::keep(strvol, Util::FormatVolume(vol)); }
const gfx::Color* BuySellItem::getVolColor() const { return RF::color("clrVol"); }
