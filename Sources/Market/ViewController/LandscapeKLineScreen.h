#pragma once

#include "Core/Timer.h"
#include "Market/CustomClasses/CustomToolBarOperation.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/ViewController/SecurityWalk.h"

#include <memory>
#include <string>

class CustomToolBar;
class HorizontalViewNavToolBar;
class KLineView;
namespace ui {
class Button;
}

// What the two landscape K-line screens (stock 52, futures 54) share: the layout on the longer
// side of the screen, the turn into landscape, the period and indicator groups of the bottom
// bar, and the two arrows that step the chart while they are held, faster the longer they are
// held on the stock screen.
class LandscapeKLineScreen : public ViewBaseController, public CustomToolBarOperation {
public:
    // scrollInterval: seconds between the steps of a held arrow; liftCount: the step count the
    // chart keeps after the finger lifts.
    LandscapeKLineScreen(double scrollInterval, int liftCount);
    ~LandscapeKLineScreen() override;

    bool shouldAutorotateToInterfaceOrientation(int orientation) override;
    // Laid out sideways whatever the interface's turn.
    bool showsInInterfaceOrientation(int) const override { return true; }
    // Landscape stays; portrait returns to the portrait screen.
    void willRotateToInterfaceOrientation(int orientation, double duration) override;
    void viewWillAppear(bool animated) override;
    // The chart's bars reloaded when none, or bars of another period, are held.
    void showSelfView() override;
    // Status bar back, title cleared, the bar's first group, the chart reset to day bars.
    void viewWillDisappear(bool animated) override;
    void didBecomeActive(const base::Notification& notification) override;
    void willResignActive(const base::Notification& notification) override;
    // A period item reloads 100 bars of its period; an indicator item redraws.
    void customToolBarItemClick(ui::Button* item, int beginTag) override;

    // One batch of requests of the open security; full reloads its static data and 100 bars.
    virtual void processRefresh(bool full) = 0;

    // Touch-down on an arrow (tag 0 older bars, 1 newer): the first step and the direction.
    void klineMove(ui::Button* arrow);
    // The finger leaves the arrow (lifted inside or outside, or the touch cancelled).
    void klinePage(ui::Button* arrow);
    // One more step while an arrow is held.
    void onTimer();

    ui::View* mainView { nullptr };
    HorizontalViewNavToolBar* navbar { nullptr };
    CustomToolBar* customtoolbar { nullptr };
    ui::Button* prevPage { nullptr };
    ui::Button* nextPage { nullptr };
    int dspKlineType { 0 };  // 0 idle, 1 towards older bars, 2 towards newer bars

    static constexpr double kNavBarHeight = 38;
    static constexpr double kToolBarHeight = 35;
    static constexpr double kArrowSize = 40;
    static constexpr int kMostStep = 15;

    // W the longer, H the shorter side of the screen, in whole points.
    static double landscapeWidth();
    static double landscapeHeight();
    // The arrows' top: F + 0.7 (H - F - 30) - 20 in single precision.
    static double arrowTop();
    // A code is open and fits a request as it stands (a longer one is refused, never cut).
    static bool isSendableCode(const std::string& code);

protected:
    virtual KLineView* chart() const = 0;
    // The open security's code (stock or contract) and the quote request that goes with it.
    virtual std::string openCode() const = 0;
    virtual void requestQuote(const char* code) = 0;
    // Back to the portrait screen on its K-line page.
    virtual void turnToPortrait() = 0;

    // The walk of the bar's page buttons (tag 1 previous, 2 next), to be set for the screen.
    static SecurityWalk::Member walkMember();
    // The root view with the bar, the chart (kept by the caller) and both arrows, back to front
    // chart, arrows, bar; the screens add theirs below the bar.
    void loadLandscapeViews(std::unique_ptr<KLineView> chartView);
    // The view turned by the status bar's orientation: by a quarter turn while it reads
    // portrait, so that the screen is landscape whatever the device reports.
    void turnToLandscape();
    // The bar's two groups: the eight periods and the six indicators.
    void fillToolBar(CustomToolBar& bar);
    // Stops a held arrow, the next press starting over, without the lift's cursor hiding.
    void stopScrolling();

private:
    void step();

    double m_scrollInterval;
    int m_liftCount;
    base::TimerHandle m_scrollTimer;
};
