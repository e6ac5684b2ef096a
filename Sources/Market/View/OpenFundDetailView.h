#pragma once

#include "Market/CustomClasses/ScrollListView.h"

namespace gfx {
class Font;
}

// A fund's overview text (the engine's last 2315 answer), wrapped at words in 15-point white
// text inside an 8-point margin, 320 points wide and exactly as tall as the wrapped text and its
// margins (at least one row), so that its container scrolls to the text's last line. The engine's no-data notice shows "暂无数据!" until
// the next overview arrives.
class OpenFundDetailView : public ScrollListView {
public:
    OpenFundDetailView(const gfx::Rect& frame, ui::ViewController* controller);

    void responseOpenFundDetail(void* data) override;
    void responseNoData() override;
    void touchesEnded(const ui::Touches&, const ui::Event&) override {}
    // The engine's overview goes.
    void clearViewData() override;

    int getRowHeight() override;
    gfx::Rect getRealRect() override;

    static constexpr double kWidth = 320;

protected:
    void drawRect(const gfx::Rect& rect) override;
    virtual gfx::Font textFont() const;
    virtual const char* textColour() const { return "clrWhiteText"; }
    virtual bool showsNoData() const { return true; }
};

// Screen 25's text: the same overview in the 16-point list font, in the text colour, without a
// no-data notice.
class OpenFundNewsContentView : public OpenFundDetailView {
public:
    using OpenFundDetailView::OpenFundDetailView;

    void responseNoData() override {}
    int getRowHeight() override;

protected:
    gfx::Font textFont() const override;
    const char* textColour() const override { return "clrText"; }
    bool showsNoData() const override { return false; }
};
