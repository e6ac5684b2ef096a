/*
 * Formats a pool member's quote and its gain since entry. Two percentages share changeAgainst and
 * differ only in the base: the previous close for the daily change, gainBase() for the gain. Texts
 * go into per-field caches that are refilled at each call, and each percentage's colour uses the
 * same base as its text.
 */
#include "Market/DataProvider/SPoolStockListItem.h"

#include "Market/DataProvider/RecordFormat.h"
#include "Market/DataProvider/SPoolTime.h"
#include "Util/Util.h"

using RF = RecordFormat;

namespace {

// Returns the signed change of price against base as a percentage text. Only the base has to be
// positive for a ratio; otherwise the ratio stays 0.
FormatText changeAgainst(int32_t price, int32_t base)
{
    // Comes before the equality test, so a price of 0 shows "--" even when the base is 0 too.
    if (price == 0)
        return FormatText("--");
    if (price == base)
        return FormatText("0.00");
    float ratio = 0;
    if (base > 0)
        ratio = static_cast<float>(static_cast<int64_t>(price) - base) / static_cast<float>(base);
    return Util::FormatPer(ratio);
}

} // namespace

const gfx::Color* SPoolStockListItem::getNameColor() const { return RF::color("clrText"); }

const std::string& SPoolStockListItem::getNewPriceString()
{
    return RF::keep(strnewprice, Util::FormatPrice(newprice, Util::GetLenCount(nType), median));
}
const gfx::Color* SPoolStockListItem::getNewPriceColor() const { return Util::getColorFromPrice(newprice, lastclose); }

const std::string& SPoolStockListItem::getZFString() { return RF::keep(strzf, changeAgainst(newprice, lastclose)); }
const gfx::Color* SPoolStockListItem::getZFColor() const { return Util::getColorFromPrice(newprice, lastclose); }

// With newprice 1100, in_price 1000 and lastclose 1080 the ratio is 0.1, while getZFString works
// from 20 / 1080. With in_price 0 both give the same text.
const std::string& SPoolStockListItem::getSYString() { return RF::keep(strsy, changeAgainst(newprice, gainBase())); }
const gfx::Color* SPoolStockListItem::getSYColor() const { return Util::getColorFromPrice(newprice, gainBase()); }

const std::string& SPoolStockListItem::getInPoolPriceString()
{
    return RF::keep(strinprice, Util::FormatPrice(in_price, Util::GetLenCount(nType), median));
}
const gfx::Color* SPoolStockListItem::getInPoolPriceColor() const { return RF::color("clrWhiteText"); }

const std::string& SPoolStockListItem::getInPoolTimeString() { return RF::keep(strintime, SPoolTime::inPoolTime(in_time)); }
const gfx::Color* SPoolStockListItem::getInPoolTimeColor() const { return RF::color("clrPlane"); }

const std::string& SPoolStockListItem::getDateString() { return RF::keep(strdate, SPoolTime::date(in_time)); }
