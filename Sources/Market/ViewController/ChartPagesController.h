#pragma once

#include "Core/Timer.h"
#include "Graphics/Geometry.h"
#include "Market/CustomClasses/ViewBase.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "UI/ScrollView.h"
#include "UI/Weak.h"

#include <map>
#include <memory>
#include <string>

namespace ui {
class Button;
class ImageView;
class PageControl;
}

// What the portrait intraday screens (stock 12, index 13, futures 38) share: the paged area under
// the navigation bar with its dots, the watch-list strip around the index ticker, the previous and
// next buttons over the chart, the bottom toolbar, the view-shown table and the rotation hint.
class ChartPagesController : public ViewBaseController, public ui::ScrollViewDelegate {
public:
    static constexpr double kHintSeconds = 2.7;

    ~ChartPagesController() override;

    // The strip's buttons, and previous and next over the chart.
    virtual void btnAction(ui::Button* sender) = 0;
    virtual void pageAction(ui::Button* sender) = 0;

    // Added or removed: the other watch-list button shows.
    void responseSelfSelOperation(int32_t result) override;
    // Turning is for the chart and K-line pages.
    bool shouldAutorotateToInterfaceOrientation(int orientation) override;

    virtual void removeTagImageView(base::Timer* timer);

    ui::ScrollView* mScrollView { nullptr };
    ui::PageControl* pageControl { nullptr };
    std::map<std::string, bool> sDict;
    ui::Button* pageUp { nullptr };
    ui::Button* pageDown { nullptr };
    ui::Button* addSelBtn { nullptr };
    ui::Button* delSelBtn { nullptr };
    ViewBase* IndexView { nullptr };
    int curPage { 0 };
    ui::ImageView* tagImageView { nullptr };
    base::TimerHandle removeTagTimer;

protected:
    // The paged area, pageCount pages wide, paging sideways and reporting to this screen; the
    // caller adds it to its root once the pages' own views are in. A quick swipe turns the page
    // anywhere; a finger held on a chart first stays with its cursor.
    std::unique_ptr<ui::ScrollView> makePages(const gfx::Rect& frame, int pageCount);
    // A page's controller view placed at its page, into the paged area when it is not there.
    void placePage(ui::ViewController* owner, int page);
    // The page under the offset; -1 without a width.
    static int pageAt(const ui::ScrollView& pages);
    void addPageDots(ui::View& parent, const gfx::Rect& frame, int pageCount);
    // The watch-list strip, its buttons reporting to btnAction, with the index ticker over its
    // middle, 111 points above the foot of parent (the application frame); the ticker.
    ViewBase* addWatchStrip(ui::View& parent);
    // Previous and next, hidden, in the paged area, reporting to pageAction.
    void addPageFlipButtons(int previousTag, int nextTag);
    // The toolbar 84 points above the foot of parent (the application frame).
    void addBottomToolbar(ui::View& parent);
    // Add while the code is not on the watch list, remove while it is.
    void showWatchButtons(const std::string& code);
    bool shownFlag(const char* key) const;

    // The hint kept out of the paged area until it shows.
    void makeHint();
    // The hint, once per run for each page kind, over the chart page at chartAt or over the
    // K-line page at klineShare of the pages' height; gone kHintSeconds after the latest showing.
    void showHint(int page, gfx::Point chartAt, double klineShare);
    // The hint's x over the K-line page.
    double klineHintX() const;

    ui::Weak<ui::ScrollView> m_pages;  // the window may take the views down first
    ui::ViewPtr m_parkedHint;          // the hint while it is not shown
};
