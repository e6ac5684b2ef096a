#pragma once

#include "UI/View.h"

// The strip over a landscape K-line chart: the four moving averages of the bar under the cursor,
// or of the newest bar without one, in four fixed cells.
class CustomTextInfoView : public ui::View {
public:
    explicit CustomTextInfoView(const gfx::Rect& frame);

    // The chart's cursor position in its window, its offset and its drawn-bar count; no redraw.
    void setIndexValue(int value, int offset, int canlen);
    void drawDataInfo(const gfx::Rect& rect, int index);

    int mIndex { -1 };
    int m_offset { 0 };
    int m_canlen { 0 };
    int fontsize { 15 };

    static constexpr double kInset = 10;
    static constexpr double kCellWidth = 92;  // a quarter of 370 points

protected:
    void drawRect(const gfx::Rect& rect) override;
};
