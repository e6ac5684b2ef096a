#pragma once

#include <optional>

namespace ui {
class NavigationController;
class View;
}

// What every landscape chart screen does to show itself sideways.
namespace landscape {

// The root laid out on the screen's longer side, centred on the screen and turned a quarter round
// while the status bar reads portrait (the other way for upside down), so that the screen shows
// landscape whatever the device reports.
void turnToLandscape(ui::View& root);
// Navigation bar and status bar out of the way, without animation.
void hideBars(ui::NavigationController* navigation);
bool isLandscape(int orientation);
// How the chart screens turn into one another: the screen popped back to when stacked, else opened.
void showScreen(int screen, std::optional<int> userInfo = std::nullopt);

} // namespace landscape
