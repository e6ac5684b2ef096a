#include "Market/View/CustomTextInfoView.h"

#include "Market/DataProvider/DataEngine.h"
#include "Market/Tech/CMA.h"
#include "Market/Tech/KLineIndicators.h"
#include "Market/View/AverageCells.h"

CustomTextInfoView::CustomTextInfoView(const gfx::Rect& frame) : ui::View(frame)
{
    setBackgroundColor(gfx::Color::clear());
}

void CustomTextInfoView::setIndexValue(int value, int offset, int canlen)
{
    mIndex = value;
    m_offset = offset;
    m_canlen = canlen;
}

void CustomTextInfoView::drawRect(const gfx::Rect& rect)
{
    // The inherited drawing is the clear background; calling it would mark the strip as drawing
    // nothing of its own, and the renderer would keep no layer of its texts.
    (void)rect;
    drawDataInfo(bounds(), mIndex);
}

void CustomTextInfoView::drawDataInfo(const gfx::Rect& rect, int index)
{
    CMA* ma = KLineIndicators::of(DataEngine::Instance()).m_ma.get();
    if (!ma || ma->m_maValue.empty())
        return;
    const int n = int(ma->m_maValue.size());
    int record = n - 1;
    if (index != -1) {
        const int first = m_canlen < n ? n - m_offset - m_canlen : 0;
        record = first + index;
        if (record < 0 || record >= n)
            return;
    }
    drawAverageCells(ma->m_maValue[size_t(record)], { rect.x() + kInset, rect.y(), kCellWidth, rect.height() }, fontsize);
}
