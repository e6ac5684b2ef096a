/*
 * Shows the entries of the engine's indexgxlist as four text columns and asks the engine for them
 * again with a direction, position and count. An answer comes in through responseIndexGX, which
 * copies the market code, marks the list as answered and passes direction, position and counts to
 * the base class; FillRows turns the engine's entries into rows. The answered flag links the
 * steps: reloadContents shows the no-rows label on an answered, empty list, and clearViewData
 * takes the flag back.
 */
#include "Market/View/IndexGXListView.h"

#include "Foundation/Text.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/IndexGXItem.h"
#include "UI/Label.h"
#include "Util/ColorConstant.h"
#include "Util/SecurityCode.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// The order must match the cells FillRows writes to m_items 0 to 3; -1 stands where a column has
// no sort id.
constexpr struct {
    const char* title;
    int sort;
} kContributionColumns[] = { { "股票名称", -1 }, { "涨幅%", -1 }, { "贡献点数", IndexGXListView::kSortByContribution }, { "股票代码", -1 } };

} // namespace

IndexGXListView::IndexGXListView(const gfx::Rect& frame, ui::ViewController* controller)
    : ScrollTableListViewBase(frame, controller)
{
    isDetailIfotype = false;
    auto label = std::make_unique<ui::Label>(
        gfx::Rect { 0, double(kTitleRowHeight), frame.width(), double(getRowHeight()) });
    label->setBackgroundColor(gfx::Color::black());
    label->setTextColor(gfx::Color::whiteColor());
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setFont(gfx::Font::boldSystemFont(fontsize));
    label->setText(kNoRows);
    label->setHidden(true);
    labelNoData = addSubview(std::move(label));
}

void IndexGXListView::buildListHeader()
{
    setcolcount();
    m_Fields.clear();
    for (const auto& column : kContributionColumns) {
        FIELD field;
        field.m_title = column.title;
        field.m_cr = ColorConstant::Instance().getColorWith("clrListTitleText");
        field.index = column.sort;
        m_Fields.push_back(field);
    }
}

void IndexGXListView::FillRows()
{
    m_rows.clear();
    std::vector<IndexGXItem>& entries = DataEngine::Instance().indexgxlist;
    for (size_t i = 0; i < entries.size(); ++i) {
        IndexGXItem& entry = entries[i];
        ITEM_ROW row(4);
        row.code = entry.code;
        // A position in indexgxlist, so it means something only until that list is replaced.
        row.rowId = int(i);
        row.m_items[0] = { entry.getNameString(), entry.getNameColor() };
        row.m_items[1] = { entry.getValueString(), entry.getValueColor() };
        row.m_items[2] = { entry.getBitString(), entry.getBitColor() };
        row.m_items[3] = { std::string(SecurityCode::shown(entry.getCodeString())), entry.getCodeColor() };
        m_rows.push_back(std::move(row));
    }
}

void IndexGXListView::requestListData(int row, int typeId, int direct, int pos, int num)
{
    ScrollTableListViewBase::requestListData(row, typeId, direct, pos, num);
    // The direction is turned round on the way out (0 is sent as 1, others as 0), and
    // responseIndexGX turns it back. Position and count are cut to 16 bits: -1 goes out as 65535.
    DataEngine::Instance().requestIndexGX(markettype, direct == 0 ? 1 : 0, uint16_t(int16_t(pos)), uint16_t(int16_t(num)));
    if (ViewBaseController* screen = owner())
        screen->saveCurDistance();
}

void IndexGXListView::responseIndexGX(void*)
{
    const DataEngine& engine = DataEngine::Instance();
    // strnlen stops at the field's size, so a code that fills it without a terminator is not read
    // past its end.
    fnd::safeCopy(markettype, std::string_view(engine.indexmarkettypel, strnlen(engine.indexmarkettypel, sizeof engine.indexmarkettypel)),
                  fnd::Charset::UTF8);
    // Type byte 1 asks for the largest contributions first (direction 0).
    m_answered = true;
    applyListAnswer(m_row, m_property, kSortByContribution, engine.indexgx_bType == 1 ? 0 : 1, engine.indexgx_wPos,
                    engine.indexgx_wNum, int(engine.indexgxlist.size()));
}

void IndexGXListView::clearViewData()
{
    m_answered = false;
    ScrollTableListViewBase::clearViewData();
    // Cleared for a screen opened afresh: what it is asked next starts at its first row.
    startAfresh();
}

void IndexGXListView::reloadContents()
{
    ScrollTableListViewBase::reloadContents();
    // Before the first answer there are no rows either; the flag keeps the label hidden while the
    // list still waits.
    const bool empty = m_answered && m_rows.empty();
    labelNoData->setHidden(!empty);
    if (empty)
        bringSubviewToFront(labelNoData);
}
