#include "Market/CustomClasses/ViewBaseController.h"

// The bottom toolbar comes with the start-up shell; until then no screen shows one.

void ViewBaseController::addToolbar2(ui::View*) {}

void ViewBaseController::loadToolbar2() {}

void ViewBaseController::toolbarAction(ui::BarButtonItem&) {}
