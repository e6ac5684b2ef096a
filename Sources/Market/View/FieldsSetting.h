#pragma once

#include "Market/CustomClasses/ViewBase.h"

// The column editor's view: a plain market view that ignores touches beginning or ending on it.
class FieldsSetting : public ViewBase {
public:
    FieldsSetting(const gfx::Rect& frame, ui::ViewController* controller) : ViewBase(frame, controller) {}

    void touchesBegan(const ui::Touches&, const ui::Event&) override {}
    void touchesEnded(const ui::Touches&, const ui::Event&) override {}
};
