/*
 * Turns the raw fields of one big order into the texts and colours of its list row. Each text is
 * worked out again from the current field on every call, so a changed field needs no separate
 * refresh.
 */
#include "Market/DataProvider/IndexBigItem.h"

#include "Market/DataProvider/Level2Types.h"
#include "Market/DataProvider/RecordFormat.h"
#include "Util/Util.h"

using RF = RecordFormat;

const gfx::Color* IndexBigItem::getNameColor() const { return RF::color("clrText"); }

const std::string& IndexBigItem::getTypeString()
{
    // Static, so the reference returned for an unknown type stays valid after the call.
    static const std::string none;
    const char* text = level2TradeTypeText(type);
    if (!text)
        return none;
    // Null was turned away above, as a std::string must not be assigned from a null pointer.
    strtype = text;
    return strtype;
}

// Rows of an unknown type carry no type text; plain text colour shows them neither bought nor sold.
const gfx::Color* IndexBigItem::getTypeColor() const
{
    switch (type) {
    case 0: case 2: return RF::color("clrRise");
    case 1: case 3: return RF::color("clrFall");
    default: return RF::color("clrText");
    }
}

const std::string& IndexBigItem::getTimeString() { return RF::keep(strtime, RF::hourMinute(time)); }
const gfx::Color* IndexBigItem::getTimeColor() const { return RF::color("clrText"); }
const std::string& IndexBigItem::getVolString() { return RF::keep(strvol, Util::FormatVolume(vol)); }
const gfx::Color* IndexBigItem::getVolColor() const { return RF::color("clrVol"); }
