#pragma once

#include "Market/CustomClasses/ViewBase.h"

// The container of a view whose size follows its content: the view reports the rectangle it
// needs. It reaches the view as its operation receiver (attachOperation).
class ScrollViewSizeInterface : public ViewOperation {
public:
    virtual void onReSize(const gfx::Rect& rect) = 0;
};
