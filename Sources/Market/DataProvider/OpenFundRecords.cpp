// The formatter pairs of the open-fund and exchange-rate records.
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/OpenFundHoldItem.h"
#include "Market/DataProvider/OpenFundList_Memory.h"
#include "Market/DataProvider/OpenFundList_Stock.h"
#include "Market/DataProvider/OpenFundNewsItem.h"
#include "Market/DataProvider/OpenFundSharesItem.h"
#include "Market/DataProvider/OpenFundStatic.h"
#include "Market/DataProvider/OpenFundStructItem.h"
#include "Market/DataProvider/OpenFundTrendItem.h"
#include "Market/DataProvider/RMBRateItem.h"
#include "Market/DataProvider/RecordFormat.h"
#include "Util/Util.h"

#include <charconv>

using RF = RecordFormat;

namespace {

// The decimal text of a date without its first two digits (YYMMDD).
FormatText shortDate(int32_t date)
{
    // Sixteen characters hold any int32_t, sign included, so to_chars always has room. It writes
    // no terminator; the pointer it returns marks the end of the text.
    char s[16];
    auto end = std::to_chars(s, s + sizeof s, date).ptr;
    std::string_view text(s, size_t(end - s));
    // 20240315 becomes 240315. The size test also keeps substr(2) from throwing on a one-digit
    // number; such short input gives an empty text.
    return FormatText(text.size() > 2 ? text.substr(2) : std::string_view());
}

const gfx::Color* white() { return RF::color("clrWhiteText"); }

// Part of a whole as a ratio without unit; "--" when there is no whole.
FormatText share(int32_t part, int32_t other)
{
    // Widened to 64 bits before adding, since the sum of two large int32_t counts could overflow.
    // The test below then also rules out a division by zero.
    const int64_t whole = int64_t(part) + other;
    if (whole <= 0)
        return FormatText("--");
    // A part of 300 beside another 100 gives 300 / 400 = 0.75. The division is done in double and
    // narrowed only for the formatter.
    return Util::FormatPer(static_cast<float>(static_cast<double>(part) / static_cast<double>(whole)));
}

} // namespace

// -- open-fund list row

int32_t OpenFundList_Stock::par() const
{
    int32_t p = 1;
    // Nine is the highest exponent whose power of ten fits in int32_t (1,000,000,000); a tenth
    // step would overflow. Callers must be ready for the 0 returned outside 0 to 9.
    if (bit < 0 || bit > 9)
        return 0;
    // A bit of 4 multiplies four times and gives 10000, which is 1.0 in a row with four decimals;
    // a bit of 0 leaves 1.
    for (int i = 0; i < bit; ++i)
        p *= 10;
    return p;
}

const gfx::Color* OpenFundList_Stock::getNameColor() const { return RF::color("clrText"); }
const std::string& OpenFundList_Stock::getValueString() { return RF::keep(strvalue, Util::FormatPrice(value, 8, bit)); }
const gfx::Color* OpenFundList_Stock::getValueColor() const { return RF::color("clrPlane"); }

const std::string& OpenFundList_Stock::getZFString()
{
    // A net value of 0 is treated as absent and shown as a dash; computed, it would read as a loss
    // of the whole par.
    if (value == 0)
        return RF::keep(strzf, FormatText("--"));
    const int32_t p = par();
    float ratio = 0;
    // With bit 4 and value 12345 the ratio is (12345 - 10000) / 10000 = 0.2345. A par of 0, from a
    // bit out of range, must not reach the division; the ratio then stays 0, as it does for a
    // negative value.
    if (value > 0 && p > 0)
        ratio = static_cast<float>(static_cast<int64_t>(value) - p) / static_cast<float>(p);
    return RF::keep(strzf, Util::FormatPer(ratio));
}
// Measured against par like the text of getZFString, so the two must keep the same baseline.
const gfx::Color* OpenFundList_Stock::getZFColor() const { return Util::getColorFromPrice(value, par()); }

const std::string& OpenFundList_Stock::getNumValueString()
{
    return RF::keep(strnumvalue, Util::FormatPrice(numvalue, 8, bit));
}
const gfx::Color* OpenFundList_Stock::getNumValueColor() const { return RF::color("clrPlane"); }

const std::string& OpenFundList_Stock::getDateString()
{
    // Tested before shortDate, which would turn a date of 0 into an empty text rather than a dash.
    return RF::keep(strdate, date < 1 ? FormatText("--") : shortDate(date));
}
const gfx::Color* OpenFundList_Stock::getDateColor() const { return white(); }

const std::string& OpenFundList_Stock::getlastValueString()
{
    return RF::keep(strlastvalue, Util::FormatPrice(lastvalue, 8, bit));
}
const gfx::Color* OpenFundList_Stock::getlastValueColor() const { return RF::color("clrPlane"); }

// -- money-fund list row

const gfx::Color* OpenFundList_Memory::getNameColor() const { return RF::color("clrText"); }
const std::string& OpenFundList_Memory::getValueString() { return RF::keep(strvalue, Util::FormatPrice(value, 5, bit)); }
const gfx::Color* OpenFundList_Memory::getValueColor() const { return RF::color("clrPlane"); }
const std::string& OpenFundList_Memory::getLastValueString()
{
    return RF::keep(strlastvalue, Util::FormatPrice(lastvalue, 5, bit));
}
const gfx::Color* OpenFundList_Memory::getLastValueColor() const { return RF::color("clrPlane"); }
const std::string& OpenFundList_Memory::getNumValueString()
{
    return RF::keep(strnumvalue, Util::FormatPrice(numvalue, 5, bit));
}
const gfx::Color* OpenFundList_Memory::getNumValueColor() const { return RF::color("clrPlane"); }
const std::string& OpenFundList_Memory::getVValueString() { return RF::keep(strvvalue, Util::FormatPrice(vvalue, 5, bit)); }
const gfx::Color* OpenFundList_Memory::getVValueColor() const { return RF::color("clrPlane"); }
// The number is formatted whole, with no placeholder for a missing date, unlike the open-fund row
// above.
const std::string& OpenFundList_Memory::getDateString() { return RF::keep(strdate, Util::FromInteger(date)); }
const gfx::Color* OpenFundList_Memory::getDateColor() const { return white(); }

// -- net-value trend

namespace {

FormatText trendValue(int32_t value)
{
    // A trend item has no type or decimals of its own, so they come from the fund the engine holds
    // at the moment of the call. The same item can therefore format differently once that fund
    // changes. While there is none, four decimals are assumed.
    const OpenFundStatic* fund = DataEngine::Instance().openfund_static.get();
    if (!fund)
        return Util::FormatPrice(value, 7, 4);
    return Util::FormatPrice(value, Util::GetLenCount(fund->type), fund->bit);
}

} // namespace

const std::string& OpenFundTrendItem::getDateString() { return RF::keep(strdate, Util::FromInteger(date)); }
const gfx::Color* OpenFundTrendItem::getDateColor() const { return white(); }
const std::string& OpenFundTrendItem::getValueString() { return RF::keep(strvalue, trendValue(value)); }
const gfx::Color* OpenFundTrendItem::getValueColor() const { return white(); }
// Goes through the same helper as getValueString, so both values of a point show the same
// decimals.
const std::string& OpenFundTrendItem::getLastValueString() { return RF::keep(strlastvalue, trendValue(lastvalue)); }
const gfx::Color* OpenFundTrendItem::getLastValueColor() const { return RF::color("clrPriceAve"); }

// -- holdings

const gfx::Color* OpenFundHoldItem::getNameColor() const { return white(); }
const std::string& OpenFundHoldItem::getNowStockString()
{
    // Holdings are in hundredths, hence the fixed two decimals: 512 stands for 5.12.
    return RF::keep(strnowstock, Util::FormatPrice(nowStock, 5, 2));
}
const gfx::Color* OpenFundHoldItem::getNowStockColor() const { return white(); }
const std::string& OpenFundHoldItem::getFundPerString() { return RF::keep(strfundper, Util::FormatPrice(fundper, 5, 2)); }
const gfx::Color* OpenFundHoldItem::getFundPerColor() const { return white(); }
const std::string& OpenFundHoldItem::getFundStockString()
{
    return RF::keep(strfundstock, Util::FormatPrice(fundstock, 5, 2));
}
const gfx::Color* OpenFundHoldItem::getFundStockColor() const { return white(); }
const std::string& OpenFundHoldItem::getPreStockString()
{
    return RF::keep(strprestock, Util::FormatPrice(prestock, 5, 2));
}
const gfx::Color* OpenFundHoldItem::getPreStockColor() const { return white(); }

const std::string& OpenFundHoldItem::getFundDiffPerString()
{
    // Must come before the next test, which would otherwise answer "0.00%" when both periods are
    // 0.
    if (nowStock == 0)
        return RF::keep(strDiffPer, FormatText("--"));
    // A holding with no previous period has no base to divide by and is shown as unchanged.
    if (prestock == 0 || nowStock == prestock)
        return RF::keep(strDiffPer, FormatText("0.00%"));
    // Only the size of the change is computed here: from 600 to 450 it is 150 / 600 = 0.25.
    // Converting to double before subtracting avoids an int32_t overflow.
    const double change = std::abs(double(nowStock) - double(prestock)) / std::abs(double(prestock));
    FormatText text = Util::FormatPerWithUnit(static_cast<float>(change));
    // The sign is added to the finished text, so the drop from 600 to 450 gets its minus here. The
    // formatter's "--" placeholder is left without one.
    if (nowStock < prestock && text != "--")
        text.prepend('-');
    return RF::keep(strDiffPer, text);
}
const gfx::Color* OpenFundHoldItem::getFundDiffPerColor() const { return white(); }

// -- unit changes

const std::string& OpenFundSharesItem::getDateString()
{
    // Here a missing date leaves the cell empty, where the fund list row shows a dash.
    return RF::keep(strdate, date < 1 ? FormatText() : shortDate(date));
}
const gfx::Color* OpenFundSharesItem::getDateColor() const { return white(); }
const std::string& OpenFundSharesItem::getNumStockString() { return RF::keep(strnumstock, Util::FormatVolume(numstock)); }
const gfx::Color* OpenFundSharesItem::getNumStockColor() const { return white(); }
const std::string& OpenFundSharesItem::getFundPerString() { return RF::keep(strfundper, Util::FormatVolume(fundper)); }
const gfx::Color* OpenFundSharesItem::getFundPerColor() const { return white(); }
const std::string& OpenFundSharesItem::getFundStockString() { return RF::keep(strfundstock, Util::FormatVolume(fundstock)); }
const gfx::Color* OpenFundSharesItem::getFundStockColor() const { return white(); }

// -- holder structure

const std::string& OpenFundStructItem::getDateString() { return RF::keep(strdate, Util::FromInteger(date)); }
const gfx::Color* OpenFundStructItem::getDateColor() const { return white(); }
const std::string& OpenFundStructItem::getNumStockString() { return RF::keep(strnumstock, Util::FromInteger(numstock)); }
const gfx::Color* OpenFundStructItem::getNumStockColor() const { return white(); }
const std::string& OpenFundStructItem::getFundPerString() { return RF::keep(strfundper, Util::FromInteger(fundper)); }
const gfx::Color* OpenFundStructItem::getFundPerColor() const { return white(); }
const std::string& OpenFundStructItem::getFundStockString() { return RF::keep(strfundstock, Util::FromInteger(fundstock)); }
const gfx::Color* OpenFundStructItem::getFundStockColor() const { return white(); }
// Institutions against the sum of both holder groups, not against a stored total: 300 beside 100
// individual units is 0.75.
const std::string& OpenFundStructItem::getStockPerString() { return RF::keep(strstockPer, share(fundstock, prvitestock)); }
const gfx::Color* OpenFundStructItem::getStockPerColor() const { return white(); }
const std::string& OpenFundStructItem::getPrviteStockString()
{
    return RF::keep(strprvitestock, Util::FromInteger(prvitestock));
}
const gfx::Color* OpenFundStructItem::getPrviteSTockColor() const { return white(); }
const std::string& OpenFundStructItem::getPrivatePerString()
{
    // The same sum with the arguments swapped, so 300 and 100 give 0.25 here. Both shares turn to
    // "--" together, as they test the same whole.
    return RF::keep(strprivatePer, share(prvitestock, fundstock));
}
const gfx::Color* OpenFundStructItem::getPrivatePerColor() const { return white(); }

// -- news and exchange rates

const gfx::Color* OpenFundNewsItem::getTitleColor() const { return RF::color("clrText"); }

const gfx::Color* RMBRateItem::getNameColor() const { return RF::color("clrText"); }
// Each rate brings its own number of decimals in bit, so rows of one list may differ in precision.
const std::string& RMBRateItem::getValueString() { return RF::keep(strvalue, Util::FormatPrice(value, 7, bit)); }
const gfx::Color* RMBRateItem::getValueColor() const { return RF::color("clrText"); }
