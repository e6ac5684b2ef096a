#include "Market/View/CustomTextInfoView.h"

#include "Market/DataProvider/DataEngine.h"
#include "Market/Tech/CMA.h"
#include "Util/FormatText.h"
#include "Util/Gdip.h"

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
    ui::View::drawRect(rect);
    drawDataInfo(bounds(), mIndex);
}

void CustomTextInfoView::drawDataInfo(const gfx::Rect& rect, int index)
{
    CMA* ma = DataEngine::Instance().m_ma.get();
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
    MA_VALUE& value = ma->m_maValue[size_t(record)];
    const struct {
        const char* prefix;
        const std::string& average;
        const gfx::Color* clr;
    } cells[] = {
        { "5:", value.getMa1String(), value.getMa1Color() },
        { "10:", value.getMa2String(), value.getMa2Color() },
        { "20:", value.getMa3String(), value.getMa3Color() },
        { "30:", value.getMa4String(), value.getMa4Color() },
    };
    double x = rect.x() + kInset;
    for (const auto& c : cells) {
        FormatText label(c.prefix);
        label.append(c.average);
        Gdip::drawStringInRect2(false, fontsize, true, label.c_str(), { x, rect.y(), kCellWidth, rect.height() },
                                gfx::TextAlignment::Left, c.clr);
        x += kCellWidth;
    }
}
