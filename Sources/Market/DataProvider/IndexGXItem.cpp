/*
 * Gives the texts and colours for one constituent's row, formatting the numbers anew on each call.
 */
#include "Market/DataProvider/IndexGXItem.h"

#include "Market/DataProvider/RecordFormat.h"
#include "Util/Util.h"

using RF = RecordFormat;

const gfx::Color* IndexGXItem::getCodeColor() const { return RF::color("clrText"); }
const gfx::Color* IndexGXItem::getNameColor() const { return RF::color("clrText"); }

const std::string& IndexGXItem::getBitString()
{
    // Cast before dividing, as integer division would drop the decimals: 250 gives 2.5, not 2.
    return RF::keep(strbit, Util::FormatDStr(static_cast<float>(bit) / 100.0f, 5, 2));
}
// A contribution is already a difference, so zero is the reference.
const gfx::Color* IndexGXItem::getBitColor() const { return Util::getColorFromPrice(bit, 0); }

const std::string& IndexGXItem::getValueString()
{
    return RF::keep(strvalue, RF::share(value));
}
// The list colours the whole row by the contribution, not by the change.
const gfx::Color* IndexGXItem::getValueColor() const { return Util::getColorFromPrice(bit, 0); }
