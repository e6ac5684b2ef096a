/*
 * Paints the engine's news titles as a single column under a header row. It holds no copy of the
 * list: the row count, the content size and the drawn text are read from the engine on each call.
 * An answer therefore has to refit the content before the redraw, or the scroll area would keep
 * the old list's height.
 */
#include "Market/View/OpenFundNewsListView.h"

#include "Market/DataProvider/DataEngine.h"
#include "Util/ColorConstant.h"
#include "Util/Gdip.h"

namespace {

constexpr double kWidth = 320;
// The titles keep off the glass's edges.
constexpr double kTitleInset = 4;

} // namespace

OpenFundNewsListView::OpenFundNewsListView(const gfx::Rect& frame, ui::ViewController* controller)
    : ScrollListView(frame, controller)
{
    colcount = 1;
}

int OpenFundNewsListView::getDataCount()
{
    return int(DataEngine::Instance().openfundnewslist.size());
}

const void* OpenFundNewsListView::getData()
{
    return &DataEngine::Instance().openfundnewslist;
}

gfx::Rect OpenFundNewsListView::getRealRect()
{
    // The extra row is the header's: five titles give (5 + 1) * 30 = 180 points of height.
    return { 0, 0, kWidth, double((getDataCount() + 1) * kRowHeight) };
}

void OpenFundNewsListView::drawHeadr(gfx::Context*, const gfx::Rect& r)
{
    Gdip::drawStringInRect2(false, 16, true, "标题", { r.x() + kTitleInset, r.y(), r.width() - 2 * kTitleInset, double(kRowHeight) },
                            gfx::TextAlignment::Left, ColorConstant::Instance().getColorWith("clrListTitleText"));
}

void OpenFundNewsListView::drawData(gfx::Context*, const gfx::Rect& r)
{
    std::vector<OpenFundNewsItem>& list = DataEngine::Instance().openfundnewslist;
    // Row i is drawn at i + 1 row heights, because the header takes the first one.
    for (size_t i = 0; i < list.size(); ++i)
        Gdip::drawStringInRect2(false, 16, true, list[i].getTitleString(),
                                { r.x() + kTitleInset, r.y() + double(kRowHeight) * double(i + 1), r.width() - 2 * kTitleInset,
                                  double(kRowHeight) },
                                gfx::TextAlignment::Left, list[i].getTitleColor());
}

void OpenFundNewsListView::responseOpenNewsList(void*)
{
    // A news answer lifts the no-data state that responseNoData sets.
    isnodata = false;
    fitTo(getRealRect());
    setNeedsDisplay();
}

void OpenFundNewsListView::responseNoData()
{
    isnodata = true;
    fitTo(getRealRect());
    setNeedsDisplay();
}

void OpenFundNewsListView::clearViewData()
{
    // The swap frees the list's storage as well as its titles.
    std::vector<OpenFundNewsItem>().swap(DataEngine::Instance().openfundnewslist);
    setNeedsDisplay();
}
