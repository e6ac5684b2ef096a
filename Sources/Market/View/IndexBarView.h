#pragma once

#include "Core/Timer.h"
#include "Market/CustomClasses/ViewBase.h"

// The one-line index strip above a screen's bottom toolbar: name, value, change and turnover of
// one entry of the index list the market engine holds, stepping to the next entry every five
// seconds on its own timer. It sends nothing: whoever asks for the index quotes feeds it.
//
// A host adds one with a frame kHeight points high and keeps no reference: the ticker lives as
// long as its parent view, and its timer and observer place go with it.
class IndexBarView : public ViewBase {
public:
    static constexpr double kHeight = 27;
    static constexpr double kStepSeconds = 5.0;

    // initWithFrame:controller:
    IndexBarView(const gfx::Rect& frame, ui::ViewController* controller);

    // The entry shown, a position in DataEngine::indexlist.
    int selectedIndex() const { return sel; }

    void handleTimer();
    void drawIndex(gfx::Context* context, const gfx::Rect& rt);
    void drawRect(const gfx::Rect& rect) override;

    void responseIndex(void* data) override;
    void responseDynamic(void* data) override;

private:
    int sel { 0 };
    base::TimerHandle timer;
};
