#pragma once

#include "Market/CustomClasses/ScrollViewSizeInterface.h"
#include "UI/ScrollView.h"

#include <memory>

// A vertical scroll container for one market view whose height depends on its content: the
// view reports its size through onReSize and the scrollable area follows.
class ScrollView : public ui::ScrollView, public ScrollViewSizeInterface {
public:
    // initWithScrollFrame:
    explicit ScrollView(const gfx::Rect& frame);

    template <class T>
    T* addView(std::unique_ptr<T> view)
    {
        T* raw = view.get();
        adopt(raw);
        addSubview(std::move(view));
        return raw;
    }

    // Only the size counts: the container scrolls over exactly what the view drew.
    void onReSize(const gfx::Rect& rect) override;

private:
    void adopt(ViewBase* view);
};
