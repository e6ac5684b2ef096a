#pragma once

#include "UI/TableView.h"
#include "UI/ViewController.h"

namespace ui {

// A controller whose view is a table it serves as data source and delegate. The view may be
// replaced by another; tableView() still names the table.
class TableViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    explicit TableViewController(TableViewStyle style = TableViewStyle::Plain);
    ~TableViewController() override;

    TableView* tableView();
    void setTableView(std::unique_ptr<TableView> table);

    int numberOfRowsInSection(TableView& table, int section) override { (void)table, (void)section; return 0; }
    TableViewCellPtr cellForRowAtIndexPath(TableView& table, IndexPath path) override;

protected:
    void loadView() override;

private:
    TableViewStyle m_style;
    Weak<View> m_table;
};

} // namespace ui
