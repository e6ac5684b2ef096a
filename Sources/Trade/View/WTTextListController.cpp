/*
 * Serves a vector of strings as a one-section table. The row count and the cells both read `array`
 * at the moment the table asks, so a subclass changes `array` first and then calls reload().
 */
#include "Trade/View/WTTextListController.h"

#include "UI/Label.h"
#include "UI/Screen.h"

WTTextListController::WTTextListController(std::string cellIdentifier)
    : WTTableViewBaseController(ui::TableViewStyle::Grouped)
    , m_cellIdentifier(std::move(cellIdentifier))
{
}

int WTTextListController::numberOfRowsInSection(ui::TableView&, int)
{
    return int(array.size());
}

ui::TableViewCellPtr WTTextListController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier(m_cellIdentifier);
    if (!cell)
        cell = std::make_unique<ui::TableViewCell>(ui::TableViewCellStyle::Default, m_cellIdentifier);
    cell->textLabel()->setTextAlignment(gfx::TextAlignment::Center);
    // A reused cell still holds its former text, so the text is set each time. A row outside
    // `array` gets an empty string: with 3 entries, row 3 is blank.
    cell->textLabel()->setText(size_t(path.row) < array.size() ? array[size_t(path.row)] : std::string());
    return cell;
}

void WTTextListController::buildTable(const std::string& title)
{
    auto table = std::make_unique<ui::TableView>(ui::Screen::bounds(), ui::TableViewStyle::Grouped);
    table->setBackgroundColor(gfx::Color::black());
    table->setDataSource(this);
    table->setDelegate(this);
    setTableView(std::move(table));
    setTitle(title);
}

void WTTextListController::reload()
{
    // Nothing is lost by returning here, since the table reads `array` when it is first shown.
    if (!isViewLoaded())
        return;
    if (ui::TableView* table = tableView())
        table->reloadData();
}
