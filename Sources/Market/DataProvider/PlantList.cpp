/*
 * Formats the raw numbers of a sector member row for display. The string getters here format the
 * current field, write the text into its cached string through RF::keep and return a reference to
 * that cache. The text is therefore rebuilt at each call, and a reference kept from an earlier
 * call shows the new text. Price colours compare the price with lastcloseprice, while the volume,
 * amount, name and previous close use fixed colour keys.
 */
#include "Market/DataProvider/PlantList.h"

#include "Market/DataProvider/RecordFormat.h"
#include "Util/Util.h"

using RF = RecordFormat;

namespace {

constexpr int kPlantPriceWidth = 7;
constexpr int kChangeWidth = 6;

} // namespace

const gfx::Color* PlantList::getStockNameColor() const { return RF::color("clrText"); }

const std::string& PlantList::getNewPriceString()
{
    return RF::keep(strnewprice, Util::FormatPrice(newprice, kPlantPriceWidth, bit));
}
const gfx::Color* PlantList::getNewPriceColor() const { return Util::getColorFromPrice(newprice, lastcloseprice); }

const std::string& PlantList::getZFString()
{
    // The last argument drops the sign: newprice 950 and newprice 1050 against lastcloseprice 1000
    // both give the ratio 0.05. Only the colour from getZFColor tells a fall from a rise.
    return RF::keep(strzf, RF::percentChangeNoUnit(newprice, lastcloseprice, true));
}
const gfx::Color* PlantList::getZFColor() const { return Util::getColorFromPrice(newprice, lastcloseprice); }

const std::string& PlantList::getZDString()
{
    // With plus off a rise gets no "+" in front. A newprice of 0 gives "--".
    return RF::keep(strzd, RF::change(newprice, lastcloseprice, kChangeWidth, bit, false));
}
const gfx::Color* PlantList::getZDColor() const { return getZFColor(); }

const std::string& PlantList::getLastClosePriceString()
{
    return RF::keep(strlastcloseprice, Util::FormatPrice(lastcloseprice, kPlantPriceWidth, bit));
}
const gfx::Color* PlantList::getLaseClosePriceColor() const { return RF::color("clrPlane"); }

const std::string& PlantList::getVolString() { return RF::keep(strvol, Util::FormatVolume(vol)); }
const gfx::Color* PlantList::getVolColor() const { return RF::color("clrVol"); }
const std::string& PlantList::getAmountString() { return RF::keep(stramount, Util::FormatAmount(amount)); }
const gfx::Color* PlantList::getAmountColor() const { return RF::color("clrAmount"); }
const std::string& PlantList::getHighPriceString()
{
    return RF::keep(strhighprice, Util::FormatPrice(highprice, kPlantPriceWidth, bit));
}
const gfx::Color* PlantList::getHighColor() const { return Util::getColorFromPrice(highprice, lastcloseprice); }
const std::string& PlantList::getLowPriceString()
{
    return RF::keep(strlowprice, Util::FormatPrice(lowprice, kPlantPriceWidth, bit));
}
const gfx::Color* PlantList::getLowPriceColor() const { return Util::getColorFromPrice(lowprice, lastcloseprice); }
