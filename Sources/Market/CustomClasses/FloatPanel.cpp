#include "Market/CustomClasses/FloatPanel.h"

#include "Graphics/Context.h"
#include "Util/ColorConstant.h"
#include "Util/Gdip.h"

namespace {
constexpr int kPanelTextSize = 14;

const gfx::Color* named(const char* key)
{
    return ColorConstant::Instance().getColorWith(key);
}
}

FloatPanel::FloatPanel(const gfx::Rect& frame)
    : ui::View(frame)
{
    if (const gfx::Color* background = named("clrABK"))
        setBackgroundColor(*background);
    setMultipleTouchEnabled(true);
    setClearsContextBeforeDrawing(true);
}

void FloatPanel::modifyitem(int n, const std::string& value, const gfx::Color* clr)
{
    if (n < 0 || static_cast<size_t>(n) >= items.size())
        return;
    items[static_cast<size_t>(n)]->value = value;
    items[static_cast<size_t>(n)]->clr = clr;
}

int FloatPanel::getRowHeight() const
{
    if (items.empty())
        return 0;
    return static_cast<int>(m_rtclient.height() / items.size());
}

int FloatPanelFund::getRowHeight() const
{
    if (items.empty())
        return 0;
    return static_cast<int>(m_rtclient.height() / (2 * items.size()));
}

void FloatPanel::drawRect(const gfx::Rect& rect)
{
    m_rtclient = rect;
    const int rh = getRowHeight();
    Gdip::drawRect(gfx::Context::current(), { rect.x(), rect.y() + 1, rect.width() - 1, rect.height() - 1 },
                   named("clrBorder"));
    drawItems(rect, rh);
}

void FloatPanel::drawItems(const gfx::Rect& rect, int rh)
{
    gfx::Rect row { rect.x(), rect.y(), rect.width(), double(rh) };
    for (const auto& item : items) {
        Gdip::drawStringInRect2(true, fontsize, true, item->title, row, gfx::TextAlignment::Left, named("clrText"));
        Gdip::drawStringInRect2(false, fontsize, true, item->value, row, gfx::TextAlignment::Right, item->clr);
        row = row.offsetBy(0, rh);
    }
}

void FloatPanelEx::drawItems(const gfx::Rect& rect, int rh)
{
    if (items.empty())
        return;
    const double step = (rect.height() - 1) / items.size();
    double y = rect.y();
    for (const auto& item : items) {
        gfx::Rect row { rect.x(), y, rect.width(), double(rh) };
        Gdip::drawStringInRect2(true, kPanelTextSize, true, item->title, row, gfx::TextAlignment::Left,
                                named("clrText"));
        Gdip::drawStringInRect2(false, kPanelTextSize, true, item->value, row, gfx::TextAlignment::Right, item->clr);
        y += step;
    }
}

void FloatPanelFund::drawItems(const gfx::Rect& rect, int rh)
{
    if (items.empty())
        return;
    const double step = (rect.height() - 1) / (2 * items.size());
    double y = rect.y();
    for (const auto& item : items) {
        Gdip::drawStringInRect2(true, kPanelTextSize, true, item->title, { rect.x(), y, rect.width(), double(rh) },
                                gfx::TextAlignment::Left, named("clrWhiteText"));
        Gdip::drawStringInRect2(false, kPanelTextSize, true, item->value,
                                { rect.x(), y + step, rect.width(), double(rh) }, gfx::TextAlignment::Left, item->clr);
        y += 2 * step;
    }
}
