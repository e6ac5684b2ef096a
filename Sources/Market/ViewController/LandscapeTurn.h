#pragma once

#include "Graphics/Geometry.h"

#include <optional>
#include <string>

class HorizontalViewNavToolBar;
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
// Turned within landscape: both bars stay hidden and the root unturned.
void keepLandscape(ui::View& root, ui::NavigationController* navigation);
// The screen's longer side across and its shorter side down, in whole points.
gfx::Rect area();
// Navigation bar and status bar out of the way, without animation.
void hideBars(ui::NavigationController* navigation);
bool isLandscape(int orientation);
// How the chart screens turn into one another: the screen popped back to when stacked, else opened.
void showScreen(int screen, std::optional<int> userInfo = std::nullopt);

// The bar's title "name code", the code as SecurityCode::shown gives it; both bars hidden; previous
// and next hidden for the watch list and the history, which the bar does not walk.
void presentNavBar(HorizontalViewNavToolBar& bar, ui::NavigationController* navigation, const std::string& name,
                   const std::string& code);
// The bar's title once both name and code are known.
void showNavTitle(HorizontalViewNavToolBar& bar, const std::string& name, const std::string& code);
// The bar's price line from a quote's display pairs (Stkdynamic or SecurityDynamic); answers
// reach a screen before it is first shown, without a bar yet.
template <class Bar, class Quote>
void showPriceLine(Bar* bar, Quote& quote)
{
    if (!bar)
        return;
    bar->setPriceString(quote.getNewPriceStringEx(), quote.getNewPriceColorEx());
    bar->setZDString(quote.getZDStringEx(), quote.getZDColorEx());
    bar->setZFString(quote.getZFStringEx(), quote.getZFColorEx());
}

} // namespace landscape
