/*
 * Shows the engine's member list of one pool as a six-column table, one page per request. Requests
 * carry m_poolId, and FillRows later builds the rows from the engine's spStockList, whose total
 * also feeds the page count in the title. An empty answer takes another path: responseNoData sets
 * bNoData, and reloadContents then lays the label over the header.
 */
#include "Market/View/StockPoolListView.h"

#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/StockPoolConfig.h"
#include "UI/Label.h"
#include "Util/ColorConstant.h"

#include <cstdio>
#include <memory>

namespace {

constexpr const char* kTitles[] = { "名称", "时间", "进入价", "最新", "收益%", "涨幅%" };
constexpr size_t kEntryTimeFrom = 5;  // " hh:mm" of "MM/dd hh:mm"
constexpr size_t kEntryDayLength = 5;  // "MM/dd"

} // namespace

StockPoolListView::StockPoolListView(const gfx::Rect& frame, ui::ViewController* controller)
    : ScrollTableListViewBase(frame, controller)
{
    // The label starts hidden and is handed to the view; labelNoData is just a pointer to it for
    // later.
    auto label = std::make_unique<ui::Label>(gfx::Rect { 0, 0, frame.width(), double(kTitleRowHeight) });
    label->setBackgroundColor(gfx::Color::black());
    label->setTextColor(gfx::Color::whiteColor());
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setFont(gfx::Font::boldSystemFont(fontsize));
    label->setHidden(true);
    labelNoData = addSubview(std::move(label));
}

void StockPoolListView::buildListHeader()
{
    const gfx::Color* clr = ColorConstant::Instance().getColorWith("clrListTitleText");
    m_Fields.clear();
    for (const char* title : kTitles) {
        FIELD& field = m_Fields.emplace_back();
        field.m_title = title;
        field.m_cr = clr;
        field.index = -1;
    }
}

void StockPoolListView::FillRows()
{
    m_rows.clear();
    DataEngine& engine = DataEngine::Instance();
    // Without a list the rows stay empty and m_stockcount keeps its former value.
    if (!engine.spStockList || engine.spStockList->listItems.empty())
        return;
    SPoolStockList& list = *engine.spStockList;
    m_stockcount = list.stockNum;
    // The list's date is written as plain decimal text because the entries' dates are compared as
    // text below.
    char date[16];
    std::snprintf(date, sizeof date, "%d", list.date);
    const int columns = int(std::size(kTitles));
    for (size_t i = 0; i < list.listItems.size(); ++i) {
        SPoolStockListItem& item = list.listItems[i];
        ITEM_ROW& row = m_rows.emplace_back(columns);
        row.code = item.code;
        row.pid = 0;
        row.stk_type = item.nType;
        row.rowId = int(i);
        const std::string& entered = item.getInPoolTimeString();
        const bool today = item.getDateString() == date;
        // An entry of the list's own date shows its time, an older one its day: "01/05 09:45"
        // becomes " 09:45" or "01/05". The min is needed because substr throws when the start lies
        // beyond the end of a short text.
        const std::string when = today ? entered.substr(std::min(kEntryTimeFrom, entered.size()))
                                       : entered.substr(0, kEntryDayLength);
        // The cell order must follow kTitles, whose length sets the number of cells.
        row.m_items[0] = { item.getNameString(), item.getNameColor() };
        row.m_items[1] = { when, item.getInPoolTimeColor() };
        row.m_items[2] = { item.getInPoolPriceString(), item.getInPoolPriceColor() };
        row.m_items[3] = { item.getNewPriceString(), item.getNewPriceColor() };
        row.m_items[4] = { item.getSYString(), item.getSYColor() };
        row.m_items[5] = { item.getZFString(), item.getZFColor() };
    }
}

void StockPoolListView::reloadContents()
{
    ScrollTableListViewBase::reloadContents();
    // The flag is read on each reload, so whoever clears it must reload for the label to go.
    if (bNoData) {
        labelNoData->setText("-无记录-");
        labelNoData->setHidden(false);
        bringSubviewToFront(labelNoData);
    } else {
        labelNoData->setHidden(true);
    }
}

void StockPoolListView::requestListData(int, int typeId, int direct, int pos, int num)
{
    ScrollTableListViewBase::requestListData(m_poolId, typeId, direct, pos, num);
    // The sort arguments reach the base only; the pool request has no place for them.
    DataEngine::Instance().requestSPoolStockList(m_poolId, pos, num);
    if (ViewBaseController* screen = owner())
        screen->saveCurDistance();
}

bool StockPoolListView::askPageAgain(int pos)
{
    // Asks the engine directly, without the base's requestListData and without calling
    // saveCurDistance.
    DataEngine::Instance().requestSPoolStockList(m_poolId, pos, getCanShowRowCount());
    return true;
}

std::string StockPoolListView::getTitle()
{
    return StockPoolConfig::pageTitle(m_pos, m_stockcount, getCanShowRowCount());
}

void StockPoolListView::responseNoData()
{
    // Off display the empty answer is ignored, and the flag and title stay as they were.
    const ViewBaseController* screen = owner();
    if (!screen || !screen->isviewupdate)
        return;
    // Must be set before reloadContents, which reads it to show the label.
    bNoData = true;
    reloadTitle();
    reloadContents();
}
