/*
 * Shows items in named sections, with an item's title on the left and its detail on the right.
 * addTableItem2 files each item under its group in dict and keeps the distinct names sorted in
 * m_sections. The table callbacks turn a section number into a name there, then into the group's
 * rows through group().
 */
#include "Market/CustomClasses/UITabelList.h"

#include "Market/CustomClasses/customerLabelCell.h"
#include "UI/Label.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {
constexpr const char* kLabelListCell = "customerLabelCell";

bool lessIgnoringCase(const std::string& a, const std::string& b)
{
    // The bytes are taken as unsigned char because tolower is undefined for negative values other
    // than EOF, which bytes of UTF-8 text can be where char is signed.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) < std::tolower(y);
    });
}
} // namespace

UITabelList::UITabelList(std::string title) : UITableViewBaseController(std::move(title)) {}

void UITabelList::addTableItem2(TableItem item, std::string detail, const std::string& group)
{
    // The base's flat lists get copies first; the originals are moved into the group below, so
    // this call can't come after the moves.
    addTableItem(item, detail);
    groupid.push_back(group);
    // The first item of a group creates its entry here.
    MENUITEM& members = dict[group];
    members.array1.push_back(std::move(item));
    members.array2.push_back(std::move(detail));
    if (std::find(m_sections.begin(), m_sections.end(), group) == m_sections.end()) {
        m_sections.push_back(group);
        // Sorting only when a name is new is enough, as the rest is in order already. Adding "b"
        // and then "A" gives "A", "b"; names that differ only in case keep their order of arrival.
        std::stable_sort(m_sections.begin(), m_sections.end(), lessIgnoringCase);
    }
}

void UITabelList::removeallitem()
{
    // The base's lists and the grouping are emptied together, since both hold the same items.
    UITableViewBaseController::removeallitem();
    groupid.clear();
    dict.clear();
    m_sections.clear();
}

const MENUITEM* UITabelList::group(int section) const
{
    if (section < 0 || size_t(section) >= m_sections.size())
        return nullptr;
    const auto found = dict.find(m_sections[size_t(section)]);
    return found == dict.end() ? nullptr : &found->second;
}

int UITabelList::numberOfSectionsInTableView(ui::TableView&)
{
    // An empty list still reports one section, which then has an empty header and no rows.
    return std::max<int>(1, int(m_sections.size()));
}

std::string UITabelList::titleForHeaderInSection(ui::TableView&, int section)
{
    return section >= 0 && size_t(section) < m_sections.size() ? m_sections[size_t(section)] : std::string();
}

int UITabelList::numberOfRowsInSection(ui::TableView&, int section)
{
    const MENUITEM* members = group(section);
    return members ? int(members->array1.size()) : 0;
}

ui::TableViewCellPtr UITabelList::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    ui::TableViewCellPtr reused = table.dequeueReusableCellWithIdentifier(kLabelListCell);
    // Gives null both when there was no cell to reuse and when the cell is of another type; a new
    // one is made in either case.
    auto* cell = dynamic_cast<customerLabelCell*>(reused.get());
    if (!cell) {
        reused = ui::TableViewCellPtr(new customerLabelCell({}, kLabelListCell));
        cell = static_cast<customerLabelCell*>(reused.get());
    }
    const gfx::Font font = gfx::Font::boldSystemFont(17);
    const double t = font.xHeight() + font.capHeight();
    const gfx::Rect frame = table.rectForRowAtIndexPath(path);
    const double width = frame.width(), top = std::trunc((frame.height() - t) / 2);
    cell->setLeftLabelFont(font);
    cell->setRightLabelFont(font);
    // The detail takes what the short item names leave: a right's end date and validity fit.
    cell->setLeftLabelFrame({ 20, top, 0.35 * width, t });
    // In a row 320 wide the left label runs from 20 to 132 and the right one from 132 to 290,
    // which leaves 30 at the edge for the accessory.
    cell->setRightLabelFrame({ 0.35 * width + 20, top, 0.65 * width - 50, t });
    cell->setRightTextAlignment(gfx::TextAlignment::Right);

    const MENUITEM* members = group(path.section);
    // A negative row becomes a huge number here, so the one test against the size catches it too.
    const size_t row = size_t(path.row);
    if (!members || row >= members->array1.size()) {
        cell->setLeftLabelText({});
        cell->setRightLabelText({});
        return reused;
    }
    const TableItem& item = members->array1[row];
    cell->setLeftLabelText(titleOf(item).value_or(std::string()));
    cell->setRightLabelText(row < members->array2.size() ? members->array2[row] : std::string());
    if (std::holds_alternative<ui::ViewController*>(item))
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    else if (std::holds_alternative<std::string>(item))
        cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    return reused;
}
