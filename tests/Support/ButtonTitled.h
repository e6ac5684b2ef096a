#pragma once

#include "UI/Button.h"
#include "UI/View.h"

#include <string>

namespace testing_support {

// The first button under root, depth first, whose title is `title`: what a finger looks for.
inline ui::Button* buttonTitled(ui::View& root, const std::string& title)
{
    for (ui::View* view : root.subviews()) {
        if (auto* button = dynamic_cast<ui::Button*>(view); button && button->title() == title)
            return button;
        if (ui::Button* found = buttonTitled(*view, title))
            return found;
    }
    return nullptr;
}

} // namespace testing_support
