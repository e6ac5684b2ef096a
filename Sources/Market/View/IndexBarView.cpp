#include "Market/View/IndexBarView.h"

#include "Core/RunLoop.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/IndexItem.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/Stkdynamic.h"
#include "Util/Gdip.h"
#include "Util/Util.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

namespace {

constexpr int kBarFontSize = 13;
// Room between a name drawn to its box's full width and the value beside it.
constexpr double kNameGap = 2;

// The reference indices whose live quote the ticker writes into the list, and the first
// character of the entry that stands for each.
struct LiveIndex {
    std::string_view code;
    std::string_view namePrefix;
};
constexpr LiveIndex kLiveIndices[] = { { "SH000001", "沪" }, { "SZ399001", "深" }, { "KHHSI", "恒" } };

// A quote value with `from` decimals in the entry's `to` decimals.
int32_t rescale(int32_t value, int from, int to)
{
    int64_t v = value;
    for (int d = from; d < to && v != 0; ++d)
        v *= 10;
    for (int d = to; d < from && v != 0; ++d)
        v /= 10;
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

IndexBarView::IndexBarView(const gfx::Rect& frame, ui::ViewController* controller)
    : ViewBase(frame, controller)
{
    fontsize = kBarFontSize;
    setBackgroundColor(gfx::Color::clear());
    setUserInteractionEnabled(false);
    timer = base::RunLoop::main().scheduleTimer(kStepSeconds, true, [this](base::Timer&) { handleTimer(); });
    sel = 0;
}

void IndexBarView::handleTimer()
{
    const auto& list = DataEngine::Instance().indexlist;
    if (list.empty())
        return;
    if (++sel > int(list.size()) - 1)
        sel = 0;
    setNeedsDisplay();
}

void IndexBarView::drawRect(const gfx::Rect& rect)
{
    drawIndex(gfx::Context::current(), rect);
}

void IndexBarView::drawIndex(gfx::Context* context, const gfx::Rect& rt)
{
    auto& list = DataEngine::Instance().indexlist;
    if (!context || list.empty() || sel < 0 || sel >= int(list.size()))
        return;
    IndexItem& item = list[size_t(sel)];
    const double fw = Util::GetSysFontWidth(fontsize);
    const double fh = Util::GetSysFontHeight2(fontsize);
    // Laid out for a strip of kHeight points, whatever the frame's height.
    const double top = rt.y() + (kHeight - fh) / 2;
    const double w = (rt.width() - 2 * fw) / 3 - 3;
    const gfx::Rect name { rt.x(), top, 2 * fw + 3, fh };
    const gfx::Rect value { name.maxX(), top, w, fh };
    const gfx::Rect change { value.maxX(), top, w - 1, fh };
    const gfx::Rect amount { change.maxX(), top, (rt.width() - 2 * fw) / 3 + 11, fh };
    const auto left = gfx::TextAlignment::Left;
    // The name box holds two characters: a longer name ("上证50", "创业板指") is drawn smaller
    // to fit it whole, neither cut to a stub that reads as another index nor over the value.
    Gdip::drawFittedStringInRect2(false, fontsize, item.getIndexNameString(), { name.x(), name.y(), name.width() - kNameGap, name.height() }, left,
                                  item.getIndexNameColor());
    Gdip::drawStringInRect2(false, fontsize, true, item.getPriceString(), value, left, item.getPriceColor());
    Gdip::drawStringInRect2(false, fontsize, true, item.getZDString(), change, left, item.getZDColor());
    Gdip::drawStringInRect2(false, fontsize, true, item.getAmountString(), amount, left, item.getAmountColor());
}

void IndexBarView::responseIndex(void*)
{
    if (!DataEngine::Instance().indexlist.empty())
        setNeedsDisplay();
}

// The open reference index's own quote is fresher than the last index list: its entry takes it
// and shows it at the next step.
void IndexBarView::responseDynamic(void*)
{
    DataEngine& engine = DataEngine::Instance();
    if (engine.indexlist.empty() || !engine.stk_dynamic || !engine.securitystaticlist)
        return;
    const SecurityStatic& security = *engine.securitystaticlist;
    const auto live = std::find_if(std::begin(kLiveIndices), std::end(kLiveIndices),
                                   [&](const LiveIndex& index) { return index.code == security.getCodeString(); });
    if (live == std::end(kLiveIndices))
        return;
    const auto entry = std::find_if(engine.indexlist.begin(), engine.indexlist.end(), [&](const IndexItem& item) {
        return std::string_view(item.indexname).starts_with(live->namePrefix);
    });
    if (entry == engine.indexlist.end())
        return;
    const Stkdynamic& quote = *engine.stk_dynamic;
    entry->price = rescale(quote.newprice, security.median, entry->bit);
    entry->closeprice = rescale(quote.lastclose, security.median, entry->bit);
    // Turnover counts in 万 on both sides, whatever the decimals of the prices.
    entry->amount = quote.amount;
}
