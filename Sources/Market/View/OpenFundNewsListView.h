#pragma once

#include "Market/CustomClasses/ScrollListView.h"

// The titles of a fund's news (the engine's last 2320 answer) under the header "标题", one row
// of 30 points each; a tap only marks a row. The engine's no-data notice shows "暂无数据!" until
// the next news answer.
class OpenFundNewsListView : public ScrollListView {
public:
    OpenFundNewsListView(const gfx::Rect& frame, ui::ViewController* controller);

    void responseOpenNewsList(void* data) override;
    void responseNoData() override;
    void clearViewData() override;

    int getRowHeight() override { return kRowHeight; }
    int getDataCount() override;
    const void* getData() override;
    gfx::Rect getRealRect() override;

    static constexpr int kRowHeight = 30;

protected:
    void drawHeadr(gfx::Context* context, const gfx::Rect& rect) override;
    void drawData(gfx::Context* context, const gfx::Rect& rect) override;
};
