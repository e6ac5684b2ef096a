#pragma once

#include "Market/CustomClasses/ViewBase.h"

class ScrollViewSizeInterface;

// The big orders among the stocks of the open index's market: one row of time, name, kind and
// volume per order the engine holds, as many as fit the view; no header, and nothing at all
// for an empty list. It asks for nothing and redraws on every big-order answer.
class IndexBigView : public ViewBase {
public:
    IndexBigView(const gfx::Rect& frame, ui::ViewController* controller);

    void responseIndexBigInfo(void*) override;
    // Takes a size receiver only, told when the drawing rectangle changes; the view takes no taps.
    void attachOperation(ViewOperation* operation) override;

    int getRowHeight() const { return kRowHeight; }
    // The application area's width and the view's own height; resizes the view and tells the
    // size receiver when that differs from the last drawing's.
    gfx::Rect getRealRect();

    static constexpr int kRowHeight = 19;

    gfx::Rect rtreal;  // the last drawing's rectangle
    ScrollViewSizeInterface* onviewsize { nullptr };

protected:
    void drawRect(const gfx::Rect& rect) override;
    void drawAsix(gfx::Context*, const gfx::Rect&) {}
    void drawData(gfx::Context* context, const gfx::Rect& rt);
};
