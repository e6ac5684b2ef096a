#pragma once

#include "UI/TableView.h"

#include <map>
#include <utility>

// Rows whose content is made once (fields, switches, buttons) and handed to the row's cell when
// the table first asks for it. Each row has a reuse identifier of its own, so a cell that
// scrolls away keeps its row's views and comes back with them.
class PrebuiltRows {
public:
    // Keeps content for the row; returns it.
    ui::View* add(ui::IndexPath path, ui::ViewPtr content);
    // The row's cell, with its content inside when it has some.
    ui::TableViewCellPtr cell(ui::TableView& table, ui::IndexPath path,
                              ui::TableViewCellStyle style = ui::TableViewCellStyle::Default);

private:
    std::map<std::pair<int, int>, ui::ViewPtr> m_waiting;
};
