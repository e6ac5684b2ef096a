/*
 * Gives the indicator records their caption texts and the moving averages their colours. Each
 * getter hands its own slot of the record's LazyTexts and its value to one of two helpers, which
 * format the value and pass both to RecordFormat::keep. The first getter called on a record
 * allocates all of its slots together.
 */
#include "Market/DataProvider/RecordFormat.h"
#include "Market/Tech/CBIAS.h"
#include "Market/Tech/CCCI.h"
#include "Market/Tech/CKDJ.h"
#include "Market/Tech/CMA.h"
#include "Market/Tech/CMACD.h"
#include "Market/Tech/CRSI.h"
#include "Util/Util.h"

namespace {

// Adding 0.5 before the cast, which drops the fraction, rounds a positive average to the nearest
// integer: 1234.5 becomes 1235, and 1234.4 becomes 1234.
const std::string& maText(std::string& cache, float average)
{
    return RecordFormat::keep(cache, RecordFormat::securityPrice(static_cast<int32_t>(average + 0.5f)));
}

// The indicator panes' captions: five characters with two decimals.
const std::string& value(std::string& cache, float v)
{
    return RecordFormat::keep(cache, Util::FormatDStr2(v, 5, 2));
}

} // namespace

// Slot numbers start at 0 for each record type and must stay below the N of its LazyTexts, as text
// does not check them.
const std::string& MA_VALUE::getMa1String() { return maText(captions.text(0), dMA1); }
const std::string& MA_VALUE::getMa2String() { return maText(captions.text(1), dMA2); }
const std::string& MA_VALUE::getMa3String() { return maText(captions.text(2), dMA3); }
const std::string& MA_VALUE::getMa4String() { return maText(captions.text(3), dMA4); }
// The names do not follow the order of the averages: the first takes clrLine2 and the fourth
// clrLine1.
const gfx::Color* MA_VALUE::getMa1Color() const { return RecordFormat::color("clrLine2"); }
const gfx::Color* MA_VALUE::getMa2Color() const { return RecordFormat::color("clrLine3"); }
const gfx::Color* MA_VALUE::getMa3Color() const { return RecordFormat::color("clrLine4"); }
const gfx::Color* MA_VALUE::getMa4Color() const { return RecordFormat::color("clrLine1"); }

// The slots live in the record, so they go with its values when compute rebuilds the list.
const std::string& MACD_VALUE::getDifString() { return value(captions.text(0), dDIF); }
const std::string& MACD_VALUE::getDeaString() { return value(captions.text(1), dDEA); }
const std::string& KDJ_VALUE::getKString() { return value(captions.text(0), K); }
const std::string& KDJ_VALUE::getDString() { return value(captions.text(1), D); }
const std::string& KDJ_VALUE::getJString() { return value(captions.text(2), J); }
const std::string& RSI_VALUE::getRsi1String() { return value(captions.text(0), dRSI1); }
const std::string& RSI_VALUE::getRsi2String() { return value(captions.text(1), dRSI2); }
const std::string& RSI_VALUE::getRsi3String() { return value(captions.text(2), dRSI3); }
const std::string& BIAS_VALUE::getBias1String() { return value(captions.text(0), dBIAS1); }
const std::string& BIAS_VALUE::getBias2String() { return value(captions.text(1), dBIAS2); }
const std::string& BIAS_VALUE::getBias3String() { return value(captions.text(2), dBIAS3); }
const std::string& CCI_VALUE::getCCIString() { return value(captions.text(0), dCCI); }
