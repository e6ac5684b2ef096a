#pragma once

#include "Trade/View/WTTableViewBaseController.h"

#include <string>
#include <vector>

// A trade list of centred texts (menus, the account list, the pickers): one section, a grouped
// table over the main screen on the dark background, one row per entry of `array`.
class WTTextListController : public WTTableViewBaseController {
public:
    explicit WTTextListController(std::string cellIdentifier);

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    std::vector<std::string> array;

protected:
    // A new table as the screen's view, this screen its delegate and data source.
    void buildTable(const std::string& title);
    void reload();

private:
    std::string m_cellIdentifier;
};
