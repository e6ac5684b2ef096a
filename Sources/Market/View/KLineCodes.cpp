/*
 * Keeps one constant table describing the indicators of the K-line pane and answers look-ups on
 * it: by code, by bar and item position, or as label lists. A row carries the function and member
 * pointers used to draw the pane, fill the value line and request or extend a daily series, so a
 * new indicator is mainly a new row. The period functions walk kKLinePeriods in the same manner.
 * No state is kept here; the value functions read the engine handed to them and append to the
 * caller's text.
 */
#include "Market/View/KLineCodes.h"

#include "Market/DataProvider/DataEngine.h"
#include "Market/Tech/CBIAS.h"
#include "Market/Tech/CCCI.h"
#include "Market/Tech/CKDJ.h"
#include "Market/Tech/CMACD.h"
#include "Market/Tech/CRSI.h"
#include "Market/Tech/KLineIndicators.h"
#include "Market/Tech/TechLine.h"
#include "Market/View/KLineView.h"
#include "Util/FormatText.h"

namespace kline_codes {

namespace {

// The record of a bar in an indicator's series, or none.
template <class Tech, class Value>
Value* recordAt(const std::shared_ptr<Tech>& tech, std::vector<Value> Tech::*series, int index)
{
    // Covers a series that has not been made yet and an index before the first bar.
    if (!tech || index < 0)
        return nullptr;
    std::vector<Value>& values = (*tech).*series;
    // An index past the end gives null, and the callers then append nothing. The pointer leads
    // into the vector, so it must not be kept across a change of the series.
    return index < int(values.size()) ? &values[size_t(index)] : nullptr;
}

// "NAME:value", after a space when the text holds a pair already.
void appendPair(FormatText& text, const char* name, const std::string& value)
{
    // Two calls with DIFF 0.12 and DEA 0.10 on an empty text give "DIFF:0.12 DEA:0.10".
    if (!text.empty())
        text.append(" ");
    text.append(name);
    text.append(":");
    text.append(value);
}

void volumeValues(DataEngine&, int, FormatText& text)
{
    // Replaces the text where the other value functions append, so anything already in it is lost.
    text.assign("VOL");
}

void macdValues(DataEngine& e, int index, FormatText& text)
{
    // With no record for the bar the text stays as it came, instead of showing zeros that look
    // like values.
    if (MACD_VALUE* v = recordAt(KLineIndicators::of(e).m_macd, &CMACD::m_macdValue, index)) {
        appendPair(text, "DIFF", v->getDifString());
        appendPair(text, "DEA", v->getDeaString());
    }
}

void kdjValues(DataEngine& e, int index, FormatText& text)
{
    if (KDJ_VALUE* v = recordAt(KLineIndicators::of(e).m_kdj, &CKDJ::m_kdjValue, index)) {
        appendPair(text, "K", v->getKString());
        appendPair(text, "D", v->getDString());
        appendPair(text, "J", v->getJString());
    }
}

void rsiValues(DataEngine& e, int index, FormatText& text)
{
    if (RSI_VALUE* v = recordAt(KLineIndicators::of(e).m_rsi, &CRSI::m_rsiValue, index)) {
        appendPair(text, "RSI1", v->getRsi1String());
        appendPair(text, "RSI2", v->getRsi2String());
        appendPair(text, "RSI3", v->getRsi3String());
    }
}

void biasValues(DataEngine& e, int index, FormatText& text)
{
    if (BIAS_VALUE* v = recordAt(KLineIndicators::of(e).m_bias, &CBIAS::m_biasValue, index)) {
        appendPair(text, "BIAS1", v->getBias1String());
        appendPair(text, "BIAS2", v->getBias2String());
        appendPair(text, "BIAS3", v->getBias3String());
    }
}

void cciValues(DataEngine& e, int index, FormatText& text)
{
    if (CCI_VALUE* v = recordAt(KLineIndicators::of(e).m_cci, &CCCI::m_cciValue, index))
        appendPair(text, "CCI", v->getCCIString());
}

void ddxValues(DataEngine& e, int index, FormatText& text)
{
    // Reads the bar itself without a range check, unlike the functions using recordAt: index must
    // lie between 0 and the bar count less one. The same holds for the DDY, DDZ and SUPL
    // functions.
    appendPair(text, "DDX", e.stk_kline[size_t(index)].getDDXValueString());
}

void ddyValues(DataEngine& e, int index, FormatText& text)
{
    appendPair(text, "DDY", e.stk_kline[size_t(index)].getDDYValueString());
}

void ddzValues(DataEngine& e, int index, FormatText& text)
{
    appendPair(text, "DDZ", e.stk_kline[size_t(index)].getDDZValueString());
}

void capitalValues(DataEngine& e, int index, FormatText& text)
{
    appendPair(text, "SUPL", e.stk_kline[size_t(index)].getSuplString());
}

using D = DataEngine;
using V = KLineView;
constexpr TechBar kInd = TechBar::Indicator;
constexpr TechBar kDDE = TechBar::DDE;

// The device computes the indicator bar's series after every K-line answer; the DDE bar's come
// from the server, one value a day.
constexpr KLineIndicator kIndicators[] = {
    { kTechVOL, "VOL", "VOL", kInd, 0, &V::drawVolumePane, volumeValues, nullptr, nullptr, nullptr, nullptr, false,
      false },
    { kTechMACD, "MACD", "MACD", kInd, 1, &V::drawMacdPane, macdValues, nullptr, nullptr, nullptr, nullptr, false,
      false },
    { kTechKDJ, "KDJ", "KDJ", kInd, 2, &V::drawKdjPane, kdjValues, nullptr, nullptr, nullptr, nullptr, false, false },
    { kTechRSI, "RSI", "RSI", kInd, 3, &V::drawRsiPane, rsiValues, nullptr, nullptr, nullptr, nullptr, false, false },
    { kTechBIAS, "BIAS", "BIAS", kInd, 4, &V::drawBiasPane, biasValues, nullptr, nullptr, nullptr, nullptr, false,
      false },
    { kTechCCI, "CCI", "CCI", kInd, 5, &V::drawCCIPane, cciValues, nullptr, nullptr, nullptr, nullptr, false, false },
    { kTechDDX, "DDX", "DDX", kDDE, 0, &V::drawDDXPane, ddxValues, &D::requestLevel2DDX, &D::ddxBeginDate,
      &D::ddxEndDate, &D::requestMargLevel2DDX, true, true },
    { kTechDDY, "DDY", "DDY", kDDE, 1, &V::drawDDYPane, ddyValues, &D::requestLevel2DDY, &D::ddyBeginDate,
      &D::ddyEndDate, &D::requestMargLevel2DDY, true, true },
    { kTechDDZ, "DDZ", "DDZ", kDDE, 2, &V::drawDDZPane, ddzValues, &D::requestLevel2DDZ, &D::ddzBeginDate,
      &D::ddzEndDate, &D::requestMargLevel2DDZ, true, false },
    { kTechCapital, "主力资金", "SUPL", kDDE, 3, &V::drawMainMemPane, capitalValues, &D::requestCapitalLine,
      &D::capLineBeginDate, &D::capLineEndDate, &D::requestMargCapitalLine, false, false },
    // Its marks sit on the candles; the pane explains the bar under the cursor.
    { kTechBS, "BS点", "", kDDE, 4, &V::drawBSText, nullptr, &D::requestBSPoint, nullptr, nullptr, nullptr, false,
      false },
};

} // namespace

// The table lives as long as the program, so the span and pointers to its rows may be kept.
std::span<const KLineIndicator> indicators()
{
    return kIndicators;
}

// Gives the table's own row, or null. The 0 that techOfIndicatorItem and techOfDDEItem return for
// a missing item matches no row, so it can be passed on here.
const KLineIndicator* indicator(int tech)
{
    for (const KLineIndicator& row : kIndicators)
        if (row.code == tech)
            return &row;
    return nullptr;
}

// Items are numbered per bar, so both must match: item 0 is VOL on the indicator bar and DDX on
// the DDE bar.
const KLineIndicator* indicatorAt(TechBar bar, int item)
{
    for (const KLineIndicator& row : kIndicators)
        if (row.bar == bar && row.item == item)
            return &row;
    return nullptr;
}

std::vector<std::string> barLabels(TechBar bar)
{
    std::vector<std::string> labels;
    for (const KLineIndicator& row : kIndicators)
        if (row.bar == bar) {
            // Grows the list to reach the item's place, so the order of the table rows does not
            // matter. A number left out between two items would show up as an empty label.
            if (labels.size() <= size_t(row.item))
                labels.resize(size_t(row.item) + 1);
            labels[size_t(row.item)] = row.label;
        }
    return labels;
}

std::vector<std::string> periodLabels()
{
    std::vector<std::string> labels;
    // Periods with a negative item have no place on a bar and are left out; the others go to their
    // own position as in barLabels.
    for (const KLinePeriod& period : kKLinePeriods)
        if (period.item >= 0) {
            if (labels.size() <= size_t(period.item))
                labels.resize(size_t(period.item) + 1);
            labels[size_t(period.item)] = period.label;
        }
    return labels;
}

const char* cycleName(int cycle)
{
    const KLinePeriod* period = findKLinePeriod(cycle);
    // An unknown cycle gives an empty string and not null, so the result can be used as text
    // directly; techName does the same.
    return period ? period->label : "";
}

const char* techName(int tech)
{
    const KLineIndicator* row = indicator(tech);
    return row ? row->label : "";
}

const char* exRightName(int mode)
{
    switch (mode) {
    case kExRightForward: return "前复权";
    case kExRightBackward: return "后复权";
    default: return "除权";
    }
}

int cycleOfItem(int item)
{
    // Negative items are refused first: a period without a bar position may itself carry a
    // negative item and would otherwise be matched instead of falling back to day bars.
    for (const KLinePeriod& period : kKLinePeriods)
        if (item >= 0 && period.item == item)
            return period.code;
    return kCycleDay;
}

int techOfIndicatorItem(int item)
{
    // Item 3 gives kTechRSI (4); item 6 is not on this bar and gives 0, which is no KLineTech
    // code.
    const KLineIndicator* row = indicatorAt(TechBar::Indicator, item);
    return row ? row->code : 0;
}

int techOfDDEItem(int item)
{
    // Item 3 gives kTechCapital (10); item 5 is not on this bar and gives 0.
    const KLineIndicator* row = indicatorAt(TechBar::DDE, item);
    return row ? row->code : 0;
}

int itemOfCycle(int cycle)
{
    return periodItem(cycle);
}

bool isExRightInForce(int cycle, int stockERType, int stkType)
{
    // The rule belongs to TechLine, so a change there also changes which prices KLineView uses for
    // its candles, scale and cursor.
    return TechLine::useExRightsPrices(cycle, stockERType, stkType);
}

} // namespace kline_codes
