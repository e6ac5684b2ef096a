#pragma once

#include "UI/View.h"

// The plain bordered box drawn below a tab strip.
class CustomView : public ui::View {
public:
    using ui::View::View;

protected:
    void drawRect(const gfx::Rect& rect) override;
};
