/*
 * Keeps an on/off state per entry text and paints it as a check image. Building a cell, tapping a
 * row and replacing the states all end in showState, which looks the state up by the text in the
 * cell's label. The operation object, when set, is called after the view appears, after each tap's
 * flip and before the view goes.
 */
#include "Market/ViewController/MultipleListTableViewC.h"

#include "Market/CustomClasses/TableOperation.h"
#include "Market/View/customImageCell.h"
#include "UI/Label.h"

namespace {
constexpr const char* kMultipleCell = "customImageCell";
}

MultipleListTableViewC::MultipleListTableViewC(std::string title) : UITableViewBaseController(std::move(title)) {}

bool MultipleListTableViewC::stateOf(const std::string& text) const
{
    // Uses find, not operator[], so that asking about an unknown text adds no entry to the map.
    const auto found = stateDictionary.find(text);
    return found != stateDictionary.end() && found->second;
}

void MultipleListTableViewC::showState(ui::TableViewCell* cell)
{
    if (auto* check = dynamic_cast<customImageCell*>(cell))
        check->setCustomImageCellImage(stateOf(check->textLabel()->text()) ? kCheckOn : kCheckOff);
}

void MultipleListTableViewC::setSelState(UITableViewBaseController& list, const States& states)
{
    stateDictionary = states;
    // Rows out of sight get their image from cellForRowAtIndexPath when they scroll in.
    if (ui::TableView* table = list.uitable())
        for (ui::TableViewCell* cell : table->visibleCells())
            showState(cell);
}

void MultipleListTableViewC::viewWillAppear(bool animated)
{
    UITableViewBaseController::viewWillAppear(animated);
    flush();
}

void MultipleListTableViewC::viewDidAppear(bool)
{
    if (operation)
        operation->datainit(*this);
}

void MultipleListTableViewC::viewWillDisappear(bool)
{
    if (operation)
        operation->saveData(*this);
}

ui::TableViewCellPtr MultipleListTableViewC::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier(kMultipleCell);
    if (!cell)
        cell = ui::TableViewCellPtr(new customImageCell(kMultipleCell));
    // The text must be set before showState reads it, or a reused cell would show its former row's
    // check.
    cell->textLabel()->setText(getitemTitle(path.row).value_or(std::string()));
    showState(cell.get());
    return cell;
}

void MultipleListTableViewC::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    if (std::optional<std::string> text = getitemTitle(path.row)) {
        // A missing entry is created as false, so its first tap turns it on.
        bool& state = stateDictionary[*text];
        state = !state;
        showState(table.cellForRowAtIndexPath(path));
        if (operation)
            operation->onClicked(*this, path);
    }
    table.deselectRowAtIndexPath(path, true);
}
