#pragma once

#include "Market/CustomClasses/UITableViewBaseController.h"

#include <map>
#include <string>

// A titled list whose entries are each switched on or off on their own, shown by a check image
// at the row's right end. It keeps only the states, keyed by entry text (equal texts share one);
// its model fills them once the list has appeared, hears each tap and reads them when it goes.
class MultipleListTableViewC : public UITableViewBaseController {
public:
    using States = std::map<std::string, bool>;

    explicit MultipleListTableViewC(std::string title);

    // Stored for the model; the list does not enforce it.
    void setMaxCount(int count) { maxcount = count; }
    int getMaxCount() const { return maxcount; }
    // Replaces every state and gives the list's rows their images.
    void setSelState(UITableViewBaseController& list, const States& states);
    // The states themselves; an entry without a value is off.
    States& getSelStateInfo() { return stateDictionary; }
    bool stateOf(const std::string& text) const;

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    static constexpr const char* kCheckOn = "checkon.png";
    static constexpr const char* kCheckOff = "checkoff.png";

private:
    void showState(ui::TableViewCell* cell);

    States stateDictionary;
    int maxcount { 0 };
};
