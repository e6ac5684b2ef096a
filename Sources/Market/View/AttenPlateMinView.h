#pragma once

#include "Market/CustomClasses/ViewBase.h"

#include <cstdint>
#include <vector>

class AttentionTrendListItem;
namespace ui {
class ImageView;
class Label;
}

// One comparison day: the day's change of the stock and of its sector, as ratios.
struct AttenZFItem {
    float stockZF { 0 };
    float plateZF { 0 };
    int32_t date { 0 };     // YYYYMMDD
    bool isNOZF { false };  // the series that is not the reference has this day too
};

// The upper right pane of the stock-attention page: the stock's and its sector's daily changes
// as two smoothed lines on a fixed scale of ±10 %, the sector's shaded below its line, the
// sector's name standing in a narrow column on the left and the period's dates below.
class AttenPlateMinView : public ViewBase {
public:
    using Series = std::vector<AttentionTrendListItem>;

    AttenPlateMinView(const gfx::Rect& frame, ui::ViewController* controller);

    // The days are built on the stock answer, the sector's having come just before.
    void responseAttentionTrendStock(void*) override;
    void responseNoData() override;
    // Drops the engine's sector series and name for every view that reads them.
    void clearViewData() override;

    // The stock fixes the days when it has more points, and on equal counts unless its first
    // date is earlier than the sector's.
    static bool isStockReference(const Series& stock, const Series& plate);
    // n + 1 points of the reference give n days; the other series fills the days it shares.
    static void setZFValue(const Series& stock, const Series& plate, std::vector<AttenZFItem>& days);

    std::vector<AttenZFItem> zfArray;
    ui::Label* leftLabel { nullptr };
    ui::ImageView* imgViewBG { nullptr };
    gfx::Rect rtLeftInfo, rtTopInfo, rtMin, rtBottomInfo;

protected:
    void drawRect(const gfx::Rect& rect) override;

private:
    void drawLeftText(gfx::Context* context, const gfx::Rect& rt);
    void drawTopText(const gfx::Rect& rt);
    void drawZFLine(gfx::Context* context, const gfx::Rect& rt);
    void drawBottomText(const gfx::Rect& rt);
    void drawAsix(gfx::Context* context, const gfx::Rect& rt);
    void drawYAsixValue(const gfx::Rect& rt);

    std::vector<gfx::Point> m_stockPoints, m_platePoints;  // reused by every drawing pass
};
