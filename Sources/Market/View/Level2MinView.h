#pragma once

#include "Market/DataProvider/AnswerWait.h"
#include "Market/View/MinuteView.h"

#include <string>

// The stock intraday chart with a third pane under the volume bars: the minute DDX (mode 0), the
// order-count difference (1) or the day's total buy and sell volume (2). A tap in that pane steps
// to the next mode, asking for its series when none is held and for the minutes it lacks when the
// one held stops short of the chart's; the cursor goes as the finger lifts.
class Level2MinView : public MinuteView {
public:
    enum TechType { kDDX = 0, kVolDiff = 1, kBuySellVol = 2 };

    Level2MinView(const gfx::Rect& frame, ui::ViewController* controller);

    void responseMinute(int32_t kind) override;
    void responseLevel2MinDDX(void*) override;
    void responseLevel2MinDiffer(void*) override;
    void responseLevel2BuySellVol(void*) override;
    void responseCapitalInfo(void*) override;
    // No real-time comment on this chart.
    void responseUpdate(void*) override {}

    // Frees the engine's Level-2 series (not the static data or minutes) and redraws.
    void clearViewData() override;
    // Back to DDX, waiting for an answer; no redraw, the cursor stays.
    void reset() override;
    // Waiting for an answer on the mode the user chose: the break's load afresh asks that one.
    void awaitSeriesAfresh() { awaitAnswer(); }

    // The mode texts for the minute under the cursor, or the day's figures without one.
    std::string getMinDDX() const;
    std::string getMinDDXSum() const;
    std::string getVolDiff() const;

    // Minutes of a mode's series held (0 for none).
    int heldMinutes(int mode) const;
    // A series held that stops before the newest minute of the chart: shown as the day's, it
    // would end early, so it is asked for what it lacks first.
    bool lacksMinutes(int mode) const;
    // The day is over and what the pane shows is its close: the shown series reaches the last
    // minute and the day's figures came after the last minute had. Until then the host keeps
    // asking, also past the close.
    bool showsClosedDay() const;

    gfx::Rect rtL2tech;
    int techtype { kDDX };
    // A Level-2 answer is awaited: taps in the pane are ignored until one comes, or for a
    // request's lifetime when none does.
    bool isbusy { true };

protected:
    void drawRect(const gfx::Rect& rect) override;
    void touchesEnded(const ui::Touches& touches, const ui::Event& event) override;
    void drawAsix(gfx::Context* context, const gfx::Rect& rt) override;

    void drawMinDDX(gfx::Context* context, const gfx::Rect& r);
    void drawMinDDXText(const gfx::Rect& r);
    void drawMinDDXText2(const gfx::Rect& r);
    void drawVolDiff(gfx::Context* context, const gfx::Rect& r);
    void drawVolDiffText(const gfx::Rect& r);
    void drawBuySellVol(gfx::Context* context, const gfx::Rect& r);
    void drawBuySellText(const gfx::Rect& r);

private:
    void layoutPanes(const gfx::Rect& bounds);
    // x step of the Level-2 series: the pane width over the minutes of the stock's day.
    float seriesStep(const gfx::Rect& r) const;
    // isbusy on, with the clock that ends it when no Level-2 answer comes: the pane steps again.
    void awaitAnswer();
    void answerCame();

    // The day's figures held were answered once the day's minutes were all held.
    bool m_figuresAtClose { false };
    AnswerWait m_answerWait;
};
