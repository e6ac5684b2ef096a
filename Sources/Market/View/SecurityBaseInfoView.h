#pragma once

#include "Market/CustomClasses/ViewBase.h"

// The futures figures grid beside the futures chart: 15 rows on two pages, the best prices and
// volumes, the last price and its change on both, trading figures and open interest on the first,
// range, volume split and price limits on the second. A one-finger touch flips the page, which
// survives a change of contract.
class SecurityBaseInfoView : public ViewBase {
public:
    SecurityBaseInfoView(const gfx::Rect& frame, ui::ViewController* controller);

    void responseSecurityDynamic(void*) override;
    // Empties the static and dynamic records for every view that reads them; keeps the page.
    void clearViewData() override;

    int getRowHeight() const;

    static constexpr int kRows = 15;

    gfx::Rect rtclient;  // the last redraw's rectangle
    int nType { 0 };     // the page shown: 0 the first, 1 the second

protected:
    void drawRect(const gfx::Rect& rect) override;
    void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;

    void drawAsix(gfx::Context* context, const gfx::Rect& rt, int type);
    void drawData1(gfx::Context* context, const gfx::Rect& rt);
    void drawData2(gfx::Context* context, const gfx::Rect& rt);

private:
    // Rows 1 to 4 of both pages; leaves row under them.
    void drawBestPrices(gfx::Rect& row);
};
