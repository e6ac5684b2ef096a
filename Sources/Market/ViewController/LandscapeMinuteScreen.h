#pragma once

#include "Market/CustomClasses/ViewBaseController.h"

#include <string>

class HorizontalViewNavToolBar;
class MinuteCursorView;

// What the two landscape intraday screens (stock 51, futures 53) share: the bar over the chart on
// the screen's longer side, the turn into landscape, the status bar hidden while shown, a batch
// only when the portrait screen left no minutes, the full refresh on activation, and the turn
// back to the portrait screen.
class LandscapeMinuteScreen : public ViewBaseController {
public:
    static constexpr double kBarHeight = 38;
    static constexpr double kRightMargin = 5;

    ~LandscapeMinuteScreen() override;

    void showSelfView() override;
    // The bar's title cleared, the chart touchable again, the status bar back.
    void viewWillDisappear(bool animated) override;
    void didBecomeActive(const base::Notification& notification) override;
    // The chart's cursor away and its touches off until the screen shows again.
    void willResignActive(const base::Notification& notification) override;
    bool shouldAutorotateToInterfaceOrientation(int) override { return true; }
    // Laid out sideways whatever the interface's turn.
    bool showsInInterfaceOrientation(int) const override { return true; }
    // Landscape stays; portrait returns to the portrait screen.
    void willRotateToInterfaceOrientation(int orientation, double duration) override;

    // One group pack for the chart; full asks for everything again.
    virtual void processRefresh(bool full) = 0;

    ui::View* mainView { nullptr };
    HorizontalViewNavToolBar* navbar { nullptr };

protected:
    // The black root on the screen's longer side with the bar, its switch to the K-line chart;
    // the screen adds its chart at chartFrame().
    void loadLandscapeViews();
    gfx::Rect chartFrame() const;
    // Appearing: the root turned sideways, the bar presented with name and code.
    void presentLandscape(bool animated, const std::string& name, const std::string& code);

    virtual MinuteCursorView* chartView() const = 0;
    // Minutes are held, of a day still the broker's.
    virtual bool holdsMinutes() const = 0;
    virtual void turnToPortrait() = 0;
};
