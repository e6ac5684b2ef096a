#pragma once

namespace ui {
struct IndexPath;
}

class UITableViewBaseController;

// The model of a titled list: fills or marks it once it has appeared, hears every tap, and
// stores the choice when the list is about to go.
class TableOperation {
public:
    virtual ~TableOperation() = default;
    virtual void datainit(UITableViewBaseController& list) { (void)list; }
    virtual void onClicked(UITableViewBaseController& list, const ui::IndexPath& selidx) { (void)list, (void)selidx; }
    virtual void saveData(UITableViewBaseController& list) { (void)list; }
};
