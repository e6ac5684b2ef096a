/*
 * Shows one long text from the engine at its full wrapped height, or a one-line notice when there
 * is no data. getRealRect measures the text, and both the answer handler and drawRect fit the view
 * to that result, so measuring and drawing must use the same font and margins. The subclass
 * changes only font, row height, colour and notice through the virtual methods.
 */
#include "Market/View/OpenFundDetailView.h"

#include "Graphics/Context.h"
#include "Graphics/Font.h"
#include "Market/DataProvider/DataEngine.h"
#include "Util/ColorConstant.h"
#include "Util/Util.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kDetailFontSize = 15;
constexpr double kNoDataHeight = 320;
// The text keeps off the window's edges and the view's top and bottom.
constexpr double kSideMargin = 8;
constexpr double kEndMargin = 6;

} // namespace

OpenFundDetailView::OpenFundDetailView(const gfx::Rect& frame, ui::ViewController* controller)
    : ScrollListView(frame, controller)
{
    colcount = 1;
}

int OpenFundDetailView::getRowHeight()
{
    return Util::GetSysFontHeight2(kDetailFontSize);
}

gfx::Font OpenFundDetailView::textFont() const
{
    return Util::GetSysFont2(kDetailFontSize);
}

gfx::Rect OpenFundDetailView::getRealRect()
{
    if (isnodata && showsNoData())
        return { 0, 0, kWidth, kNoDataHeight };
    // Measured, not estimated from the length: a short text keeps one row, a long one all of it.
    const std::string& text = DataEngine::Instance().openfunddetail;
    // The width is the one drawRect leaves after its inset, 320 - 16 = 304. A measured height of
    // 100.2 rounds up to 101 and becomes 113 with the two end margins; without rounding up the
    // last line could be cut.
    const double wrapped = text.empty() ? 0 : std::ceil(textFont().sizeOf(text, kWidth - 2 * kSideMargin).height) + 2 * kEndMargin;
    return { 0, 0, kWidth, std::max(wrapped, double(getRowHeight())) };
}

void OpenFundDetailView::drawRect(const gfx::Rect& rect)
{
    gfx::Context* context = gfx::Context::current();
    if (!context)
        return;
    if (isnodata && showsNoData()) {
        drawnoDatatext(context, { rect.x(), rect.y(), kWidth, double(getRowHeight()) });
        return;
    }
    const std::string& text = DataEngine::Instance().openfunddetail;
    if (text.empty())
        return;
    const gfx::Rect r = getRealRect();
    fitTo(r);
    setRtreal(r);
    context->setFillColor(*ColorConstant::Instance().getColorWith(textColour()));
    context->drawText(text, r.insetBy(kSideMargin, kEndMargin), textFont(), gfx::TextAlignment::Left, gfx::LineBreakMode::WordWrap);
}

void OpenFundDetailView::responseOpenFundDetail(void*)
{
    // An empty answer changes nothing, so a notice already on show stays.
    if (DataEngine::Instance().openfunddetail.empty())
        return;
    // Must come before getRealRect, which would otherwise return the fixed height of the notice.
    isnodata = false;
    fitTo(getRealRect());
    setNeedsDisplay();
}

void OpenFundDetailView::responseNoData()
{
    isnodata = true;
    setNeedsDisplay();
}

void OpenFundDetailView::clearViewData()
{
    // Swapping with a temporary gives the text's storage back, which clear need not do. isnodata
    // is left as it was.
    std::string().swap(DataEngine::Instance().openfunddetail);
    setNeedsDisplay();
}

// Goes with textFont below: the row height is the least height of the view, so both must describe
// the same font.
int OpenFundNewsContentView::getRowHeight()
{
    return Util::GetSysFontHeight();
}

gfx::Font OpenFundNewsContentView::textFont() const
{
    return Util::GetSysFont();
}
