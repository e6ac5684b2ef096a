#pragma once

namespace ui {
class View;
}

// Slides a pop-up menu to a new top (one ease-in animation). A menu put away lies behind a bar
// and partly past the window's edge: it is shown as it starts to slide and hidden once it comes
// to rest put away, so nothing of it is left outside the window or under the bar.
void slidePopUp(ui::View& menu, double top, double seconds, bool putAway);
