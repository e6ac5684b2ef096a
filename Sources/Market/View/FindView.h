#pragma once

#include "Market/CustomClasses/ViewBase.h"

// The views of the two search result screens: plain market views that hold the result table and
// leave every answer to their screen.
class FindView : public ViewBase {
public:
    FindView(const gfx::Rect& frame, ui::ViewController* controller) : ViewBase(frame, controller), findContorller(controller) {}

    ui::ViewController* findContorller;
};

class QueryView : public ViewBase {
public:
    QueryView(const gfx::Rect& frame, ui::ViewController* controller) : ViewBase(frame, controller), findContorller(controller) {}

    ui::ViewController* findContorller;
};
