#pragma once

#include "Market/CustomClasses/ViewBase.h"

#include <string>

// The quote summary grid: ten rows of two label/value pairs of the open stock or index. It asks
// for nothing and redraws on every quote answer, shown or not.
class PanKouView : public ViewBase {
public:
    PanKouView(const gfx::Rect& frame, ui::ViewController* controller);

    // The next redraw shows the labels only, so a screen shown again shows nothing stale.
    void reset() override;
    void responseDynamic(void*) override;

    // A stock's market value for a share count at the open security's last price, in units of
    // 10^4 shares; "--" when there is no value.
    static std::string marketValueText(int64_t newprice, int64_t shares, int decimals, bool dashWhenNoShares);

    bool isClearData { false };

protected:
    void drawRect(const gfx::Rect& rect) override;
    void drawAsix(gfx::Context* context, const gfx::Rect& rt);
    void drawData(gfx::Context* context, const gfx::Rect& rt);
};

// The column titles over the summary screen's trade list.
class PanKouDetailTitleView : public ViewBase {
public:
    PanKouDetailTitleView(const gfx::Rect& frame, ui::ViewController* controller);

protected:
    void drawRect(const gfx::Rect& rect) override;
};

// The summary screen's trade list: the engine's incremental trades, newest first, one row each.
// The screen sizes it to its rows; it redraws on trade answers only while its screen is shown.
class PanKouDetailView : public ViewBase {
public:
    PanKouDetailView(const gfx::Rect& frame, ui::ViewController* controller);

    void reset() override;
    void responseSecurityMin(void*) override;

    bool isClearData { false };

protected:
    void drawRect(const gfx::Rect& rect) override;
    void drawData(gfx::Context* context, const gfx::Rect& rt);
};
