/*
 * Turns one bar's raw figures into the text and colour a screen draws. Text getters format the
 * figure again at each call and pass the result to RecordFormat::keep with the bar's own str
 * member, so a changed figure needs no invalidation, but the bar must be mutable. Price colours
 * and percent changes look back through preKItem, which must be null or point to a bar that still
 * exists. Turnover and the position change also read state outside the bar at the moment of the
 * call.
 */
#include "Market/DataProvider/KLineItem.h"

#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/RecordFormat.h"
#include "Util/Util.h"

#include <cstdio>

namespace {

// Bar percent change: "--" follows the reference, not the value.
FormatText barChange(int32_t v, int32_t r)
{
    const float fv = static_cast<float>(v), fr = static_cast<float>(r);
    // The quotient is formed before the zero test below, so this guard keeps a zero reference from
    // being divided by; a negative one gives 0 too. For v 1050 and r 1000 the ratio is 50 / 1000 =
    // 0.05.
    const float ratio = fr > 0 ? (fv - fr) / fr : 0.0f;
    // Tested before equality, so 0 against 0 gives "--" and not "0.00%".
    if (r == 0)
        return FormatText("--");
    if (r == v)
        return FormatText("0.00%");
    return Util::FormatPerWithUnit(ratio);
}

// The member pointers let one helper serve both price sets: open, high, low and close are held
// against the previous bar's close, the er figures against its erclose.
const gfx::Color* againstPrevious(const KLineItem& bar, int KLineItem::*field, int KLineItem::*previous)
{
    if (!bar.preKItem)
        return RecordFormat::color("clrRise");
    return Util::getColorFromPrice(bar.*field, bar.preKItem->*previous);
}

} // namespace

const std::string& KLineItem::getDateString()
{
    // Codes below 7 are the minute periods, whose date is packed: minute in bits 0-5, hour in bits
    // 6-10, day from bit 11. So 31390 is 15 * 2048 + 10 * 64 + 30 and shows as "15 10:30".
    if (ktype < 7) {
        char text[16];
        const int day = (date >> 11) & 0x1F, hour = (date >> 6) & 0x1F, minute = date & 0x3F;
        std::snprintf(text, sizeof text, "%02d %02d:%02d", day, hour, minute);
        return RecordFormat::keep(strdate, FormatText(text));
    }
    // The year's first two digits are dropped: 20100315 shows as 100315, and "--" as nothing.
    FormatText full = Util::FromInteger(date);
    // The view reads the characters of full, so full has to stay alive until the shortened text is
    // built.
    std::string_view view = full.view();
    return RecordFormat::keep(strdate, view.size() > 2 ? FormatText(view.substr(2)) : FormatText());
}

const gfx::Color* KLineItem::getDateColor() const { return RecordFormat::color("clrText"); }

const std::string& KLineItem::getOpenString() { return RecordFormat::keep(stropen, RecordFormat::securityPrice(open)); }
const gfx::Color* KLineItem::getOpenColor() const { return againstPrevious(*this, &KLineItem::open, &KLineItem::close); }
const std::string& KLineItem::getHighString() { return RecordFormat::keep(strhigh, RecordFormat::securityPrice(high)); }
const gfx::Color* KLineItem::getHighColor() const { return againstPrevious(*this, &KLineItem::high, &KLineItem::close); }
const std::string& KLineItem::getLowString() { return RecordFormat::keep(strlow, RecordFormat::securityPrice(low)); }
const gfx::Color* KLineItem::getLowColor() const { return againstPrevious(*this, &KLineItem::low, &KLineItem::close); }
const std::string& KLineItem::getCloseString() { return RecordFormat::keep(strclose, RecordFormat::securityPrice(close)); }
const gfx::Color* KLineItem::getCloseColor() const { return againstPrevious(*this, &KLineItem::close, &KLineItem::close); }

const std::string& KLineItem::getVolString() { return RecordFormat::keep(strvol, Util::FormatVolume(vol)); }
const gfx::Color* KLineItem::getVolColor() const { return RecordFormat::color("clrVol"); }
const std::string& KLineItem::getAmountString() { return RecordFormat::keep(stramount, Util::FormatAmount(amount)); }
const gfx::Color* KLineItem::getAmountColor() const { return RecordFormat::color("clrAmount"); }

const std::string& KLineItem::getZFString()
{
    // The first bar has no previous close and is measured from its own open: open 1000 and close
    // 1020 give 0.02.
    return RecordFormat::keep(strzf, barChange(close, preKItem ? preKItem->close : open));
}

const gfx::Color* KLineItem::getZFColor() const
{
    // Takes the same reference as getZFString, so text and colour agree. On the first bar this can
    // differ from getCloseColor, which is then fixed at "clrRise".
    return Util::getColorFromPrice(close, preKItem ? preKItem->close : open);
}

const std::string* KLineItem::getHSString()
{
    // The divisor comes from the quote the engine holds now, not from the bar, so the text can
    // change while vol stays the same.
    const Stkdynamic* dynamic = DataEngine::Instance().stk_dynamic.get();
    if (!dynamic)
        return nullptr;
    if (dynamic->gb == 0)
        return &RecordFormat::keep(strhs, FormatText("--"));
    // Both sides are cast because integer division would drop the fraction: 500 / 10000 must give
    // 0.05, not 0.
    const float turnover = static_cast<float>(vol) / static_cast<float>(dynamic->gb);
    return &RecordFormat::keep(strhs, Util::FormatPer(turnover));
}

const gfx::Color* KLineItem::getHSColor() const { return RecordFormat::color("clrWhiteText"); }

const std::string& KLineItem::getDDXValueString() { return RecordFormat::keep(strddxvalue, Util::FormatDStr(ddxvalue, 6, 3)); }
const std::string& KLineItem::getDDYValueString() { return RecordFormat::keep(strddyvalue, Util::FormatDStr(ddyvalue, 6, 3)); }
const std::string& KLineItem::getDDZValueString() { return RecordFormat::keep(strddzvalue, Util::FormatDStr(ddzvalue, 6, 3)); }
const std::string& KLineItem::getSuplString() { return RecordFormat::keep(strsuplvalue, Util::FormatDStr(suplvalue, 6, 2)); }

const std::string& KLineItem::getEROpenString() { return RecordFormat::keep(streropen, RecordFormat::securityPrice(eropen)); }
const gfx::Color* KLineItem::getEROpenColor() const { return againstPrevious(*this, &KLineItem::eropen, &KLineItem::erclose); }
const std::string& KLineItem::getERHighString() { return RecordFormat::keep(strerhigh, RecordFormat::securityPrice(erhigh)); }
const gfx::Color* KLineItem::getERHighColor() const { return againstPrevious(*this, &KLineItem::erhigh, &KLineItem::erclose); }
const std::string& KLineItem::getERLowString() { return RecordFormat::keep(strerlow, RecordFormat::securityPrice(erlow)); }
const gfx::Color* KLineItem::getERLowColor() const { return againstPrevious(*this, &KLineItem::erlow, &KLineItem::erclose); }
const std::string& KLineItem::getERCloseString() { return RecordFormat::keep(strerclose, RecordFormat::securityPrice(erclose)); }
const gfx::Color* KLineItem::getERCloseColor() const { return againstPrevious(*this, &KLineItem::erclose, &KLineItem::erclose); }

const std::string& KLineItem::getERZFString()
{
    // Same first-bar rule as getZFString, with eropen standing in for the previous erclose.
    return RecordFormat::keep(strerzf, barChange(erclose, preKItem ? preKItem->erclose : eropen));
}

const gfx::Color* KLineItem::getERZFColor() const
{
    return Util::getColorFromPrice(erclose, preKItem ? preKItem->erclose : eropen);
}

// Writes strvol, the member getVolString also uses, so the two forms cannot be held side by side
// on one bar.
const std::string& KLineItem::getSecurityVolString() { return RecordFormat::keep(strvol, Util::FormatVolumeNoUnit(vol)); }
const gfx::Color* KLineItem::getSecurityVolColor() const { return RecordFormat::color("clrVol"); }
const std::string& KLineItem::getSecurityPositionString() { return RecordFormat::keep(strposition, Util::FormatVolumeNoUnit(position)); }
const gfx::Color* KLineItem::getSecurityPositionColor() const { return RecordFormat::color("clrVol"); }

const std::string& KLineItem::getSecurityIncStockString()
{
    // The baseline is the single figure Util returns, not preKItem's position, so the first bar
    // needs no special case.
    const int32_t change = RecordFormat::difference(position, Util::getSecurityYPosition());
    return RecordFormat::keep(strincstock, Util::FormatVolumeNoUnit(change));
}

const gfx::Color* KLineItem::getSecurityIncStockColor() const { return RecordFormat::color("clrText"); }
