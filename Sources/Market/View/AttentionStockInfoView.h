#pragma once

#include "Market/CustomClasses/ViewBase.h"

#include <string>

namespace ui {
class ImageView;
class Label;
}

// The upper left pane of the stock-attention page: the stock's name and code in a title band,
// then its rank, attention and price on the latest day of its attention series.
class AttentionStockInfoView : public ViewBase {
public:
    AttentionStockInfoView(const gfx::Rect& frame, ui::ViewController* controller);

    void responseAttentionTrendStock(void*) override;
    void responseNoData() override;
    // Drops the engine's stock series for every view that reads it, and the title.
    void clearViewData() override;

    // The code whose series the page shows; empty means the engine's current security. The name
    // and the price colour belong to the current security, so they show only when it is this code.
    void setShownCode(const std::string& code) { shownCode = code; }
    bool isCurrentSecurity() const;

    ui::Label* labelName { nullptr };
    ui::Label* labelCode { nullptr };
    ui::ImageView* imgViewBG { nullptr };
    std::string sortIdStr;
    std::string m_code, m_name;
    std::string shownCode;
    gfx::Rect rtTitle, rtDetailStatic, rtDetailDynamic;

protected:
    void drawRect(const gfx::Rect& rect) override;

private:
    void takeTitle();
    void drawAsix(gfx::Context* context, const gfx::Rect& rt);
    void drawDetailStaticInfo(const gfx::Rect& rt);
    void drawTitleInfo();
    void drawDetailDynamicInfo(const gfx::Rect& rt);
};
