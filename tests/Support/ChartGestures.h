#pragma once

#include "Hosts/HeadlessHost.h"
#include "Market/CustomClasses/FloatPanel.h"
#include "Market/View/KLineView.h"
#include "Market/View/MinuteCursorView.h"
#include "UI/ScrollView.h"
#include "tests/Support/SampleDayBars.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// A finger as a user moves it over a paged chart screen, on the manual clock: a quick swipe is
// under way before the pages hand the touch to the chart; a held drag rests past that moment first.
inline void quickSwipe(ui::HeadlessHost& host, gfx::Point from, gfx::Point to)
{
    host.drag(from, to, 0.2, 8);
    host.step(2);
}

inline void heldDrag(ui::HeadlessHost& host, gfx::Point from, gfx::Point to, int steps = 8)
{
    host.touchDown(from);
    host.step(2 * ui::ScrollView::kContentTouchDelay);
    for (int i = 1; i <= steps; ++i) {
        host.step(0.02);
        const double t = double(i) / steps;
        host.touchMove({ from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t });
    }
    host.touchUp(to);
}

// The middle of a view's frame in the window, at share of its height.
inline gfx::Point pointIn(const ui::View& view, double share = 0.5)
{
    const gfx::Rect r = view.convertRectTo(view.bounds(), nullptr);
    return { r.midX(), r.y() + r.height() * share };
}

// One step of a walk over a chart screen's pages: on the page the screen shows, a gesture from
// the middle of a view (a held drag along it, or a quick swipe of 160 points), then the page it
// shows and whether the view's cursor shows.
struct PageGesture {
    int page;
    ui::View* view;
    bool held;
    bool leftwards;
    int pageAfter;
    bool cursor;
};

inline bool cursorShown(const ui::View* view)
{
    if (auto* k = dynamic_cast<const KLineView*>(view))
        return k->m_selpos != -1;
    if (auto* m = dynamic_cast<const MinuteCursorView*>(view))
        return m->m_floatpanel && !m->m_floatpanel->isHidden();
    return false;
}

// Walks the steps in order; beforeEach runs before every gesture (to hold what a chart draws).
inline void walkPages(ui::HeadlessHost& host, const std::function<int()>& shownPage, const std::vector<PageGesture>& walk,
                      const std::function<void()>& beforeEach = {})
{
    for (const PageGesture& g : walk) {
        SCOPED_TRACE(std::string(g.held ? "held drag" : "quick swipe") + (g.leftwards ? " leftwards" : " rightwards")
                     + " on page " + std::to_string(g.page));
        ASSERT_EQ(shownPage(), g.page);
        if (beforeEach)
            beforeEach();
        host.step();
        const gfx::Point from = pointIn(*g.view);
        const double dx = (g.held ? 80 : 150) * (g.leftwards ? -1 : 1);
        const gfx::Point to { std::clamp(from.x + dx, 5.0, 315.0), from.y };
        if (g.held)
            heldDrag(host, from, to);
        else
            quickSwipe(host, from, to);
        EXPECT_EQ(shownPage(), g.pageAfter);
        EXPECT_EQ(cursorShown(g.view), g.cursor);
        // The cursor goes before the next gesture.
        host.step(KLineView::kHideCursorDelay + 1);
    }
}

// A step for walkPages: the K-line page draws day bars, held anew if the page's own refresh asked
// for others and the engine let its bars go.
inline std::function<void()> keepDayBarsOn(ui::View* kline)
{
    return [kline] {
        if (DataEngine::Instance().stk_kline.empty())
            holdWanderingDayBars(120);
        kline->setNeedsDisplay();
    };
}

} // namespace testing_support
