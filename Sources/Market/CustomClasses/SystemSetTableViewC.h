#pragma once

#include "Market/CustomClasses/UITableViewBaseController.h"

// A plain titled list of rows with detail lines (the settings screen's segments); all its
// behaviour is the base's.
class SystemSetTableViewC : public UITableViewBaseController {
public:
    explicit SystemSetTableViewC(std::string title) : UITableViewBaseController(std::move(title)) {}
};
