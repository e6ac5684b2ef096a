#include "Market/DataProvider/PlantList.h"

#include "Market/DataProvider/RecordFormat.h"
#include "Util/Util.h"

#include <cstdlib>

using RF = RecordFormat;

namespace {

constexpr int kPriceWidth = 7;
constexpr int kChangeWidth = 6;

} // namespace

const gfx::Color* PlantList::getStockNameColor() const { return RF::color("clrText"); }

const std::string& PlantList::getNewPriceString()
{
    return RF::keep(strnewprice, Util::FormatPrice(newprice, kPriceWidth, bit));
}
const gfx::Color* PlantList::getNewPriceColor() const { return Util::getColorFromPrice(newprice, lastcloseprice); }

const std::string& PlantList::getZFString()
{
    if (newprice == 0)
        return RF::keep(strzf, FormatText("--"));
    if (newprice == lastcloseprice)
        return RF::keep(strzf, FormatText("0.00"));
    float r = 0;
    if (lastcloseprice >= 1 && newprice >= 1)
        r = static_cast<float>(std::llabs(static_cast<int64_t>(newprice) - lastcloseprice))
            / static_cast<float>(lastcloseprice);
    return RF::keep(strzf, Util::FormatPer(r));
}
const gfx::Color* PlantList::getZFColor() const { return Util::getColorFromPrice(newprice, lastcloseprice); }

const std::string& PlantList::getZDString()
{
    return RF::keep(strzd, RF::change(newprice, lastcloseprice, kChangeWidth, bit, false));
}
const gfx::Color* PlantList::getZDColor() const { return getZFColor(); }

const std::string& PlantList::getLastClosePriceString()
{
    return RF::keep(strlastcloseprice, Util::FormatPrice(lastcloseprice, kPriceWidth, bit));
}
const gfx::Color* PlantList::getLaseClosePriceColor() const { return RF::color("clrPlane"); }

const std::string& PlantList::getVolString() { return RF::keep(strvol, Util::FormatVolume(vol)); }
const gfx::Color* PlantList::getVolColor() const { return RF::color("clrVol"); }
const std::string& PlantList::getAmountString() { return RF::keep(stramount, Util::FormatAmount(amount)); }
const gfx::Color* PlantList::getAmountColor() const { return RF::color("clrAmount"); }
const std::string& PlantList::getHighPriceString()
{
    return RF::keep(strhighprice, Util::FormatPrice(highprice, kPriceWidth, bit));
}
const gfx::Color* PlantList::getHighColor() const { return Util::getColorFromPrice(highprice, lastcloseprice); }
const std::string& PlantList::getLowPriceString()
{
    return RF::keep(strlowprice, Util::FormatPrice(lowprice, kPriceWidth, bit));
}
const gfx::Color* PlantList::getLowPriceColor() const { return Util::getColorFromPrice(lowprice, lastcloseprice); }
