/*
 * Formats one index's figures for the ticker. Price colour, change and percentage are all taken
 * against closeprice, so price and closeprice must be set together and in the same scale.
 */
#include "Market/DataProvider/IndexItem.h"

#include "Market/DataProvider/RecordFormat.h"
#include "Util/Util.h"

using RF = RecordFormat;

const gfx::Color* IndexItem::getIndexNameColor() const { return RF::color("clrText"); }
// The row's own decimals go in here and in the change text, so both show the same precision.
const std::string& IndexItem::getPriceString() { return RF::keep(strprice, Util::FormatPrice(price, 6, bit)); }
const gfx::Color* IndexItem::getPriceColor() const { return Util::getColorFromPrice(price, closeprice); }
const std::string& IndexItem::getAmountString() { return RF::keep(stramount, Util::FormatAmount(amount)); }
const gfx::Color* IndexItem::getAmountColor() const { return RF::color("clrAmount"); }
const std::string& IndexItem::getZFString()
{
    return RF::keep(strzf, RF::percentChange(price, closeprice, false, true));
}
const gfx::Color* IndexItem::getZFColor() const { return Util::getColorFromPrice(price, closeprice); }
const std::string& IndexItem::getZDString() { return RF::keep(strzd, RF::change(price, closeprice, 6, bit, false)); }
// Delegates so that the change and the percentage can't differ in colour.
const gfx::Color* IndexItem::getZDColor() const { return getZFColor(); }
