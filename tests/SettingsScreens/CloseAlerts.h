#pragma once

#include "UI/AlertView.h"

// Closes every alert still shown, as a case's end.
inline void closeAlerts()
{
    for (ui::AlertView* alert : ui::AlertView::shownAlerts())
        alert->dismissWithClickedButtonIndex(-1, false);
}
