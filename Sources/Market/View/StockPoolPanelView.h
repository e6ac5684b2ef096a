#pragma once

#include "Market/CustomClasses/ViewBase.h"
#include "Market/View/SolidRun.h"
#include "Market/View/VITEM_ROW.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A stock pool page (display type other than 1) as three rows, each with a mini chart of the
// security in its left 40 % (the day's minutes or its last daily K-lines, marked where it entered
// its pools) and its figures in a framed block on the right. The view draws everything itself; a
// tap opens the row under the finger, a vertical swipe of a third of the list pages.
class StockPoolPanelView : public ViewBase {
public:
    static constexpr int VIEW_ROWCOUNT = 3;
    static constexpr int kKlineDays = 8;

    StockPoolPanelView(const gfx::Rect& frame, ui::ViewController* controller);

    void clearViewData() override;
    void reset() override { m_rowidx = -1; }
    // The rows of the engine's pool page.
    void FillRows();
    std::string getTitle() override;
    void responseNoData() override;

    int getRowHeight() const { return int(rtListView.height() / VIEW_ROWCOUNT); }
    int getCanShowRowCount() const { return VIEW_ROWCOUNT; }
    int calcCurSel(gfx::Point point) const;
    VITEM_ROW* getCurSelRow(int index);

    void requestListData(int poolId, int pos, int num, int minOrKline, int klineCount);
    // A page answer past the end of a pool that has shrunk since (stocks left it): the pool's last
    // page becomes the page shown and is asked for as the refresh asks, the queue kept.
    void turnBackWhenPastTheEnd();
    void pageUp();
    void pageDown();
    // 1 up, 0 down, 999 neither, from the vertical move of a swipe.
    int judgeTouchPageUpDownOperation(double dy) const;

    // The mini chart of one row (StockPoolPanelCharts.cpp).
    void getMaxMinPriceValue(const std::vector<SPoolPoolKlineInfo>& points, int& max, int& min, int lastclose,
                             int kind) const;
    void drawLeftText(gfx::Context* context, const gfx::Rect& area, int kind, int decimals, bool labels);
    void drawMinuteLine(gfx::Context* context, const gfx::Rect& area, const std::vector<SPoolPoolKlineInfo>& points,
                        std::vector<SPoolPoolInfoSubItem>& entries);
    void drawKLine(gfx::Context* context, const gfx::Rect& area, const std::vector<SPoolPoolKlineInfo>& points,
                   std::vector<SPoolPoolInfoSubItem>& entries);
    void drawK(gfx::Context* context, const SPoolPoolKlineInfo& point, int max, int min, int x, int width, int top,
               int bottom);

    std::vector<VITEM_ROW> m_rows;
    int m_poolId { 0 };
    int m_pos { 0 };
    int m_num { 0 };
    uint8_t m_minOrKline { 0 };
    int m_totalnum { 0 };
    int pricemaxvalue { 0 };
    int priceminvalue { 0 };
    int m_rowidx { -1 };
    bool bNoData { false };
    gfx::Rect rtListView;
    gfx::Point startTouchPosition, moveendTouchPosition, endTouchPosition;

protected:
    void drawRect(const gfx::Rect& rect) override;
    void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;
    void touchesEnded(const ui::Touches& touches, const ui::Event& event) override;

    void drawAsix(gfx::Context* context, const gfx::Rect& box);
    void drawCursor(gfx::Context* context, double x, double y, double w, int rowHeight);
    void drawList(gfx::Context* context, const gfx::Rect& box);

private:
    void drawMarks(size_t count);
    // The drawing's own buffers, kept between frames so that a frame allocates nothing.
    std::vector<gfx::Point> m_linePoints;
    std::array<markTag, kKlineDays> m_marks;
    SolidRun m_solids;
};
