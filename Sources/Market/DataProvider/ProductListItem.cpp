/*
 * Formats a product row into texts and colours. Prices go through rowPrice with the row's own
 * decimals, and changes and most price colours are measured against reference(), which is worked
 * out anew at each call. Each string getter here refills its own cached string and returns a
 * reference to it, so changed fields show up at the next call.
 */
#include "Market/DataProvider/ProductListItem.h"

#include "Market/DataProvider/RecordFormat.h"
#include "Util/Util.h"

using RF = RecordFormat;

namespace {

constexpr int kRowWidth = 7;

// Shared by the price getters so that they have one width and the decimals in medain.
FormatText rowPrice(const ProductListItem& row, int32_t value) { return Util::FormatPrice(value, kRowWidth, row.medain); }

} // namespace

const gfx::Color* ProductListItem::getProductNameColor() const { return RF::color("clrText"); }
const gfx::Color* ProductListItem::getProductCodeColror() const { return RF::color("clrText"); }

const std::string& ProductListItem::getNewPriceString() { return RF::keep(strnewprice, rowPrice(*this, newprice)); }
const gfx::Color* ProductListItem::getNewPriceColor() const { return Util::getColorFromPrice(newprice, reference()); }

const std::string& ProductListItem::getZDString()
{
    // A row with neither settlement nor close has no change to show.
    if (reference() < 1)
        return RF::keep(strzd, FormatText("--"));
    // Signed, without "+" for a rise. The check above is needed because RF::change does not test
    // the reference: against 0 it would show the whole price as the change.
    return RF::keep(strzd, RF::change(newprice, reference(), 6, medain, false));
}
const gfx::Color* ProductListItem::getZDColor() const { return getZFColor(); }

// Needs no check on the reference, since RF uses the ratio 0 when it is below 1. The sign is kept:
// newprice 3430 against 3500 gives the ratio -0.02.
const std::string& ProductListItem::getZFString() { return RF::keep(strzf, RF::percentChangeNoUnit(newprice, reference())); }
const gfx::Color* ProductListItem::getZFColor() const { return Util::getColorFromPrice(newprice, reference()); }

const std::string& ProductListItem::getDayDiffString()
{
    // A position of 1200 after a yposition of 1500 gives -300. RF::difference holds the result to
    // the 32-bit range where a plain subtraction could overflow.
    return RF::keep(strdaydiff, Util::FormatVolumeNoUnit(RF::difference(position, yposition)));
}
// Passes both positions to the price colour rule, with yposition in the role of the reference.
const gfx::Color* ProductListItem::getDayDiffColor() const { return Util::getColorFromPrice(position, yposition); }

const std::string& ProductListItem::getVolumeString() { return RF::keep(strvolume, Util::FormatVolume(volume)); }
const gfx::Color* ProductListItem::getVolumeColor() const { return RF::color("clrVol"); }
const std::string& ProductListItem::getPositionString()
{
    return RF::keep(strposition, Util::FormatVolumeNoUnit(position));
}
const gfx::Color* ProductListItem::getPositionColor() const { return RF::color("clrPlane"); }

const std::string& ProductListItem::getSettlementString()
{
    return RF::keep(strsettlement, rowPrice(*this, settlement));
}
// Measured against the previous settlement, or the previous close without one, and not against
// newprice.
const gfx::Color* ProductListItem::getSettlementColor() const { return Util::getColorFromPrice(settlement, reference()); }
const std::string& ProductListItem::getOpenPriceString() { return RF::keep(stropenprice, rowPrice(*this, openprice)); }
const gfx::Color* ProductListItem::getOpenPriceColor() const { return Util::getColorFromPrice(openprice, reference()); }
const std::string& ProductListItem::getHighPriceString() { return RF::keep(strhighprice, rowPrice(*this, highprice)); }
const gfx::Color* ProductListItem::getHighPriceColor() const { return Util::getColorFromPrice(highprice, reference()); }
const std::string& ProductListItem::getLowPriceString() { return RF::keep(strlowprice, rowPrice(*this, lowprice)); }
const gfx::Color* ProductListItem::getLowPriceColor() const { return Util::getColorFromPrice(lowprice, reference()); }
const std::string& ProductListItem::getYSettlementString()
{
    return RF::keep(strysettlement, rowPrice(*this, ysettlement));
}
// Uses a fixed colour: when it is not 0, this value is itself the reference the other prices are
// compared with.
const gfx::Color* ProductListItem::getYSettlementColor() const { return RF::color("clrPlane"); }
