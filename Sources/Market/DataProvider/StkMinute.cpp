/*
 * Formats the series' volume and amount through Util and looks up their colours by name, leaving
 * the object itself unchanged.
 */
#include "Market/DataProvider/StkMinute.h"

#include "Market/DataProvider/RecordFormat.h"
#include "Util/Util.h"

FormatText StkMinute::getVolString() const { return Util::FormatVolume(vol); }
const gfx::Color* StkMinute::getVolColor() const { return RecordFormat::color("clrVol"); }
FormatText StkMinute::getAmountString() const { return Util::FormatAmount(amount); }
const gfx::Color* StkMinute::getAmountColor() const { return RecordFormat::color("clrAmount"); }
