#pragma once

#include "Market/CustomClasses/UITableViewBaseController.h"

#include <map>
#include <string>
#include <vector>

// The items and detail texts of one group of a UITabelList.
struct MENUITEM {
    std::vector<TableItem> array1;
    std::vector<std::string> array2;
};

// A grouped two-column list: each item joins a named group; the groups are the sections, in
// ascending case-insensitive order of their names, headed by the name.
class UITabelList : public UITableViewBaseController {
public:
    explicit UITabelList(std::string title);

    void addTableItem2(TableItem item, std::string detail, const std::string& group);
    void removeallitem() override;

    int numberOfSectionsInTableView(ui::TableView& table) override;
    std::string titleForHeaderInSection(ui::TableView& table, int section) override;
    int numberOfRowsInSection(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

private:
    // The group of section n; null past the last.
    const MENUITEM* group(int section) const;

    std::vector<std::string> groupid;
    std::map<std::string, MENUITEM> dict;
    // Distinct group names in section order: headers, row counts and cells all read this one
    // order, so items added out of group order still show where their group is.
    std::vector<std::string> m_sections;
};
