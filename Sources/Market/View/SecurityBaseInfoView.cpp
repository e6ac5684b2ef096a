/*
 * Draws a 15-row grid of futures figures from the engine's shared static and dynamic records, on
 * two pages that a touch switches. drawRect stores the rectangle getRowHeight works from; drawAsix
 * then paints the frame and separators and, when both records are held, the rows of one page. Both
 * pages begin with drawBestPrices and hand the same row rectangle from group to group, so the
 * order of the calls is the order on the screen. Answers, touches and clearing draw nothing
 * themselves but go through setNeedsDisplay.
 */
#include "Market/View/SecurityBaseInfoView.h"

#include "Graphics/Context.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityDynamic.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/View/PanelRows.h"
#include "UI/Touch.h"
#include "Util/ColorConstant.h"
#include "Util/Gdip.h"
#include "Util/Util.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

using SecurityRow = PanelRows::Row<SecurityDynamic>;
using StaticRow = PanelRows::Row<SecurityStatic>;

constexpr PanelRows::Look kSecurityLook { 0, false, "clrWhiteText" };

// Each entry is a label with the getters for its text and its colour. A table holds getters of one
// record type, so a page that mixes static and dynamic figures is split into several tables drawn
// in turn.
constexpr SecurityRow kLastPrice[] = {
    { "最新", &SecurityDynamic::getNewPriceString, &SecurityDynamic::getNewPriceColor },
    { "涨幅", &SecurityDynamic::getZFString, &SecurityDynamic::getZFColor },
};

// Eight rows, which with the four of drawBestPrices, the two of kLastPrice and the static one
// below make the 15 of kRows. One row more would run past the grid.
constexpr SecurityRow kFirstPage[] = {
    { "涨跌", &SecurityDynamic::getZDString, &SecurityDynamic::getZDColor },
    { "均价", &SecurityDynamic::getAvgPriceString, &SecurityDynamic::getAvgPriceColor },
    { "总手", &SecurityDynamic::getVolumeString, &SecurityDynamic::getVolumeColor },
    { "现手", &SecurityDynamic::getCurVolString, &SecurityDynamic::getCurVolColor },
    { "持仓", &SecurityDynamic::getPositionString, &SecurityDynamic::getPositionColor },
    { "增仓", &SecurityDynamic::getIncStockString, &SecurityDynamic::getIncStockColor },
    { "日增", &SecurityDynamic::getDayDiffString, &SecurityDynamic::getDayDiffColor },
    { "结算", &SecurityDynamic::getSettlementString, &SecurityDynamic::getSettlementColor },
};
constexpr StaticRow kFirstPageStatic[] = {
    { "前结", &SecurityStatic::getTotalEquityString, &SecurityStatic::getTotalEquityColor },
};

// The second page's own rows come to 2 + 1 + 4 + 2 = 9, after the same six as on the first page.
// The static close stands between dynamic rows, hence the separate tables.
constexpr SecurityRow kSecondPageRange[] = {
    { "最高", &SecurityDynamic::getHighPriceString, &SecurityDynamic::getHighPriceColor },
    { "最低", &SecurityDynamic::getLowPriceString, &SecurityDynamic::getLowPriceColor },
};
constexpr StaticRow kSecondPageClose[] = {
    { "昨收", &SecurityStatic::getLastCloseString, &SecurityStatic::getLastCloseColor },
};
constexpr SecurityRow kSecondPageVolume[] = {
    { "振幅", &SecurityDynamic::getZFFString, &SecurityDynamic::getZFFColor },
    { "量比", &SecurityDynamic::getRatioString, &SecurityDynamic::getRatioColor },
    { "内盘", &SecurityDynamic::getSellString, &SecurityDynamic::getSellColor },
    { "外盘", &SecurityDynamic::getBuyString, &SecurityDynamic::getBuyColor },
};
constexpr StaticRow kSecondPageLimits[] = {
    { "涨停", &SecurityStatic::getStopPriceString, &SecurityStatic::getStopPriceColor },
    { "跌停", &SecurityStatic::getStopFallString, &SecurityStatic::getStopFallColor },
};

// Separators under these rows, dashed but for the one under the last price.
constexpr struct {
    // Counted in rows from the top: 6 draws the line six row heights down. Both pages share these
    // lines, so a table that changes length moves its rows against them.
    int row;
    bool dashed;
} kSeparators[] = { { 2, true }, { 4, true }, { 6, false }, { 11, true } };

bool recordsHeld(const DataEngine& engine)
{
    // The page drawing dereferences both records without a further check, so both must be there
    // before it starts.
    return engine.securitystaticlist && engine.securitydynamiclist;
}

} // namespace

SecurityBaseInfoView::SecurityBaseInfoView(const gfx::Rect& frame, ui::ViewController* controller)
    : ViewBase(frame, controller)
{
}

int SecurityBaseInfoView::getRowHeight() const
{
    return PanelRows::rowHeight(rtclient.height(), kRows);
}

void SecurityBaseInfoView::drawRect(const gfx::Rect& rect)
{
    // Stored first because getRowHeight reads it; otherwise the rows would take their height from
    // the previous redraw.
    rtclient = rect;
    drawAsix(gfx::Context::current(), rect, nType);
}

void SecurityBaseInfoView::drawAsix(gfx::Context* context, const gfx::Rect& rt, int type)
{
    // Takes one unit off the top and one off the right: 100 × 301 at 0, 0 becomes 99 × 300 at 0,
    // 1.
    const gfx::Rect inner { rt.x(), rt.y() + 1, rt.width() - 1, rt.height() - 1 };
    const double r = getRowHeight();
    Gdip::drawRect(context, inner, ColorConstant::Instance().getColorWith("clrBorder"));
    for (const auto& s : kSeparators)
        PanelRows::drawSeparator(context, inner.x(), inner.maxX(), inner.y() + s.row * r, s.dashed);
    // The frame and separators are already painted, so without the records an empty grid remains.
    if (!recordsHeld(DataEngine::Instance()))
        return;
    if (type != 0)
        drawData2(context, inner);
    else
        drawData1(context, inner);
}

void SecurityBaseInfoView::drawBestPrices(gfx::Rect& row)
{
    const DataEngine& engine = DataEngine::Instance();
    const SecurityDynamic& dynamic = *engine.securitydynamiclist;
    // The smaller of the stated count and the items present keeps the index inside the vector.
    // With n = 2, item 0 is a sell and item 1 a buy; with n = 5, items 0 and 1 are sells and the
    // other three buys.
    const int n = std::min<int>(dynamic.num, int(dynamic.buysellitems.size()));
    int32_t sellPrice = 0, sellVol = 0, buyPrice = 0, buyVol = 0;
    for (int i = 0; i < n; ++i) {
        const SecurityDynamicItem& item = dynamic.buysellitems[size_t(i)];
        // The middle item of an odd book goes to the buy side.
        if (i < n / 2) {
            sellPrice += item.price;
            sellVol += item.num;
        } else {
            buyPrice += item.price;
            buyVol += item.num;
        }
    }
    const SecurityStatic& security = *engine.securitystaticlist;
    const int32_t reference = security.reference();
    const int dig = Util::getSecurityBit(), len = Util::GetLenCount(Util::getSecurityType());
    const struct {
        const char* label;
        int32_t price, vol;
    } sides[] = { { "卖出", sellPrice, sellVol }, { "买入", buyPrice, buyVol } };
    for (const auto& side : sides) {
        // Both sides are coloured against the same static reference price, and the volume row
        // takes over the shade of its price.
        const gfx::Color* shade = Util::getColorFromPrice(side.price, reference);
        PanelRows::drawRow(kSecurityLook, row, side.label, Util::FormatPrice(side.price, len, dig).c_str(), shade);
        row.origin.y += row.height();
        // A volume of 0 stays as two dashes. Sixteen bytes are enough for a 32-bit number, which
        // needs at most 12 with sign and terminator.
        char vol[16] = "--";
        if (side.vol != 0)
            std::snprintf(vol, sizeof vol, "%d", side.vol);
        // No label, as this volume belongs to the price in the row above.
        PanelRows::drawRow(kSecurityLook, row, nullptr, vol, shade);
        row.origin.y += row.height();
    }
}

void SecurityBaseInfoView::drawData1(gfx::Context*, const gfx::Rect& rt)
{
    DataEngine& engine = DataEngine::Instance();
    gfx::Rect row { rt.x(), rt.y(), rt.width(), double(getRowHeight()) };
    // Leaves row at the fifth line, where the last price begins.
    drawBestPrices(row);
    PanelRows::drawRows(kSecurityLook, *engine.securitydynamiclist, kLastPrice, row);
    PanelRows::drawRows(kSecurityLook, *engine.securitydynamiclist, kFirstPage, row);
    PanelRows::drawRows(kSecurityLook, *engine.securitystaticlist, kFirstPageStatic, row);
}

void SecurityBaseInfoView::drawData2(gfx::Context*, const gfx::Rect& rt)
{
    DataEngine& engine = DataEngine::Instance();
    gfx::Rect row { rt.x(), rt.y(), rt.width(), double(getRowHeight()) };
    drawBestPrices(row);
    PanelRows::drawRows(kSecurityLook, *engine.securitydynamiclist, kLastPrice, row);
    PanelRows::drawRows(kSecurityLook, *engine.securitydynamiclist, kSecondPageRange, row);
    // One static row between dynamic ones: each table must go with the record its getters belong
    // to.
    PanelRows::drawRows(kSecurityLook, *engine.securitystaticlist, kSecondPageClose, row);
    PanelRows::drawRows(kSecurityLook, *engine.securitydynamiclist, kSecondPageVolume, row);
    PanelRows::drawRows(kSecurityLook, *engine.securitystaticlist, kSecondPageLimits, row);
}

void SecurityBaseInfoView::responseSecurityDynamic(void*)
{
    // Also when the quote went for a security the server has none of: the rows go blank.
    const DataEngine& engine = DataEngine::Instance();
    // Only a dynamic record without its static one is passed over, since drawAsix would show no
    // figures for it.
    if (recordsHeld(engine) || !engine.securitydynamiclist)
        setNeedsDisplay();
}

void SecurityBaseInfoView::touchesBegan(const ui::Touches& touches, const ui::Event&)
{
    if (touches.size() != 1)
        return;
    nType = nType == 0 ? 1 : 0;
    setNeedsDisplay();
}

void SecurityBaseInfoView::clearViewData()
{
    DataEngine& engine = DataEngine::Instance();
    // With these gone recordsHeld is false, so the redraw shows the bare grid until both records
    // are held again.
    engine.securitystaticlist.reset();
    engine.securitydynamiclist.reset();
    setNeedsDisplay();
}
