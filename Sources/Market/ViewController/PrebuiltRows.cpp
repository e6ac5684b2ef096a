/*
 * Holds views made in advance under their section and row until the table asks for the cell, which
 * then takes them over.
 */
#include "Market/ViewController/PrebuiltRows.h"

#include "UI/TableViewCell.h"

#include <string>

ui::View* PrebuiltRows::add(ui::IndexPath path, ui::ViewPtr content)
{
    // The pointer is read first because the move below empties content.
    ui::View* raw = content.get();
    m_waiting[{ path.section, path.row }] = std::move(content);
    return raw;
}

ui::TableViewCellPtr PrebuiltRows::cell(ui::TableView& table, ui::IndexPath path, ui::TableViewCellStyle style)
{
    // The dash keeps section 1, row 12 ("Row1-12") apart from section 11, row 2 ("Row11-2").
    const std::string identifier = "Row" + std::to_string(path.section) + "-" + std::to_string(path.row);
    // A reused cell already carries its content, so nothing is taken from m_waiting.
    if (ui::TableViewCellPtr reused = table.dequeueReusableCellWithIdentifier(identifier))
        return reused;
    ui::TableViewCellPtr cell(new ui::TableViewCell(style, identifier));
    auto it = m_waiting.find({ path.section, path.row });
    if (it != m_waiting.end() && it->second) {
        cell->contentView()->addSubview(std::move(it->second));
        m_waiting.erase(it);
    }
    return cell;
}
