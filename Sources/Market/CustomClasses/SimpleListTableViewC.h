#pragma once

#include "Market/CustomClasses/UITableViewBaseController.h"

#include <map>
#include <string>

// A single-choice titled list: the chosen title carries a check mark. The model marks the
// stored choice once the list has appeared, hears each tap after the mark has moved, and
// stores the choice when the list goes.
class SimpleListTableViewC : public UITableViewBaseController {
public:
    explicit SimpleListTableViewC(std::string title);

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Chooses every item titled as the cell shows (items of equal title together).
    void setSelpos(UITableViewBaseController& list, ui::TableViewCell* cell);
    bool isChosen(const std::string& title) const;

    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

private:
    void choose(const std::string& title);

    std::map<std::string, bool> stateDictionary;
};
