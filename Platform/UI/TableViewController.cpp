/*
 * Creates the table on demand as the controller's view and refers to it weakly, since ownership
 * passes to the controller base through setView().
 */
#include "UI/TableViewController.h"

#include "UI/Screen.h"

namespace ui {

TableViewController::TableViewController(TableViewStyle style) : m_style(style) {}

TableViewController::~TableViewController()
{
    // The table may already be gone, or may outlive this controller; a surviving one must not keep
    // pointers back to it.
    if (auto* table = static_cast<TableView*>(m_table.get())) {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
}

void TableViewController::loadView()
{
    auto table = std::make_unique<TableView>(Screen::applicationFrame(), m_style);
    table->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    table->setDataSource(this);
    table->setDelegate(this);
    m_table = table.get();
    setView(std::move(table));
}

TableView* TableViewController::tableView()
{
    (void)view();
    return static_cast<TableView*>(m_table.get());
}

void TableViewController::setTableView(std::unique_ptr<TableView> table)
{
    // The pointer is taken before the move, which leaves `table` empty.
    m_table = table.get();
    setView(std::move(table));
}

TableViewCellPtr TableViewController::cellForRowAtIndexPath(TableView& table, IndexPath)
{
    if (auto cell = table.dequeueReusableCellWithIdentifier("Cell"))
        return cell;
    return std::make_unique<TableViewCell>(TableViewCellStyle::Default, "Cell");
}

} // namespace ui
