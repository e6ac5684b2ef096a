/*
 * Keeps one check mark in a list by holding a flag per title in stateDictionary and drawing each
 * cell's mark from it. A tap runs from didSelectRowAtIndexPath through setSelpos to choose, which
 * rewrites the flags and the cells on screen, and then reaches the attached operation. Rows
 * scrolled in later get their mark in cellForRowAtIndexPath from the same flags.
 */
#include "Market/CustomClasses/SimpleListTableViewC.h"

#include "Market/CustomClasses/TableOperation.h"
#include "UI/Label.h"

namespace {
constexpr const char* kSimpleListCell = "SimpleListCell";
}

SimpleListTableViewC::SimpleListTableViewC(std::string title) : UITableViewBaseController(std::move(title)) {}

void SimpleListTableViewC::viewWillAppear(bool animated)
{
    UITableViewBaseController::viewWillAppear(animated);
    flush();
}

void SimpleListTableViewC::viewDidAppear(bool)
{
    if (operation)
        operation->datainit(*this);
}

void SimpleListTableViewC::viewWillDisappear(bool)
{
    if (operation)
        operation->saveData(*this);
}

bool SimpleListTableViewC::isChosen(const std::string& title) const
{
    // A title that was never given a flag counts as not chosen; find is used so that asking adds
    // no entry.
    const auto found = stateDictionary.find(title);
    return found != stateDictionary.end() && found->second;
}

void SimpleListTableViewC::choose(const std::string& title)
{
    // Each titled item's flag is rewritten, which also clears the former choice: with rows A, B,
    // A, choosing A sets A to true and B to false.
    for (const TableItem& item : tableitem)
        if (std::optional<std::string> text = titleOf(item))
            stateDictionary[*text] = *text == title;
    if (ui::TableView* table = uitable())
        for (ui::TableViewCell* shown : table->visibleCells())
            shown->setAccessoryType(isChosen(shown->textLabel()->text()) ? ui::TableViewCellAccessoryType::Checkmark
                                                                        : ui::TableViewCellAccessoryType::None);
}

void SimpleListTableViewC::setSelpos(UITableViewBaseController&, ui::TableViewCell* cell)
{
    // With no cell there is no title to choose by, so the present choice stays.
    if (cell)
        choose(cell->textLabel()->text());
}

ui::TableViewCellPtr SimpleListTableViewC::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier(kSimpleListCell);
    if (!cell)
        cell = ui::TableViewCellPtr(new ui::TableViewCell(ui::TableViewCellStyle::Default, kSimpleListCell));
    const std::string title = getitemTitle(path.row).value_or(std::string());
    cell->textLabel()->setText(title);
    // Set in both cases, since a reused cell still has the mark of the row it showed before.
    cell->setAccessoryType(isChosen(title) ? ui::TableViewCellAccessoryType::Checkmark : ui::TableViewCellAccessoryType::None);
    return cell;
}

void SimpleListTableViewC::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    setSelpos(*this, table.cellForRowAtIndexPath(path));
    table.deselectRowAtIndexPath(path, true);
    if (operation)
        operation->onClicked(*this, path);
}
