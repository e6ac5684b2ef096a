/*
 * Pages a complete table held by the engine, without asking the server again. Derived views give
 * the record count, the titles and the cells; this class chooses which records to show. offsetpos
 * is the source of the position, and m_pos is set from it before the title and contents are
 * reloaded. Headers must be built before rows, because a row gets its number of cells from
 * m_Fields.
 */
#include "Market/View/OpenFundTableView.h"

#include "Market/DataProvider/DataEngine.h"
#include "Util/ColorConstant.h"

#include <algorithm>

OpenFundTableView::OpenFundTableView(const gfx::Rect& frame, ui::ViewController* controller, bool detailRows)
    : ScrollTableListViewBase(frame, controller)
{
    isDetailIfotype = detailRows;
    fontsize = 15;
    m_typeid = 0;
    setRScrollVProperty();
}

void OpenFundTableView::buildTitles(std::initializer_list<const char*> titles)
{
    setcolcount();
    const gfx::Color* title = ColorConstant::Instance().getColorWith("clrListTitleText");
    m_Fields.clear();
    m_Fields.reserve(titles.size());
    // m_Fields is empty just for the first title, which therefore gets the width of the first
    // column.
    for (const char* text : titles)
        m_Fields.push_back({ text, title, m_Fields.empty() ? getonecolWidth() : getcolWidth(), -1, -1 });
}

void OpenFundTableView::FillRows()
{
    m_rows.clear();
    const size_t count = recordCount();
    if (count == 0)
        return;
    // The last page may be short: 65 records at offset 60 with 30 rows end at 65 and give five
    // rows.
    const size_t end = std::min(count, size_t(offsetpos) + size_t(getCanShowRowCount()));
    // The inner min keeps the unsigned subtraction from wrapping when offsetpos lies past the end.
    m_rows.reserve(end - std::min(end, size_t(offsetpos)));
    for (size_t i = size_t(offsetpos); i < end; ++i) {
        ITEM_ROW& row = m_rows.emplace_back(int(m_Fields.size()));
        row.rowId = int(i);
        fillRow(i, row);
    }
    m_stockcount = int(count);
}

void OpenFundTableView::applyTableAnswer()
{
    const int count = int(recordCount());
    const int rows = getCanShowRowCount();
    // A shorter table than the page shown opens on its own last page, not on an empty one.
    const int lastPage = count > 0 ? (count - 1) / rows * rows : 0;
    // With 30 rows a page, 61 records have their last page at 60, and 60 records have it at 30.
    offsetpos = std::min(offsetpos, lastPage);
    m_pos = offsetpos;
    m_stockcount = count;
    buildListHeader();
    setListHeaderState(0, m_direct);
    reloadTitle();
    FillRows();
    reloadContents();
}

void OpenFundTableView::pageDown()
{
    m_rowidx = -1;
    const int count = int(recordCount());
    offsetpos += getCanShowRowCount();
    // Going past the last page wraps to the first.
    if (offsetpos >= count)
        offsetpos = 0;
    showPage();
}

void OpenFundTableView::pageUp()
{
    m_rowidx = -1;
    const int count = int(recordCount());
    const int rows = getCanShowRowCount();
    offsetpos -= rows;
    if (offsetpos < 0) {
        const int rest = count % rows;
        // Going back from the first page wraps to the last: 65 records with 30 rows give 65 - 5 =
        // 60, and 60 records give 60 - 30 = 30.
        offsetpos = count - (rest == 0 ? rows : rest);
        if (offsetpos == count)
            offsetpos = 0;
    }
    // For an empty table the line above gives minus one page, which is raised to 0 here.
    offsetpos = std::max(offsetpos, 0);
    showPage();
}

void OpenFundTableView::showPage()
{
    m_pos = offsetpos;
    FillRows();
    reloadTitle();
    reloadContents();
}

void OpenFundTableView::reset()
{
    ScrollTableListViewBase::reset();
    offsetpos = 0;
}

std::string OpenFundTableView::shownList() const
{
    return DataEngine::Instance().openfund_code;
}

void OpenFundTableView::responseNoData()
{
    m_stockcount = 0;
    buildListHeader();
    setListHeaderState(0, m_direct);
    reloadTitle();
    reloadContents();
}
