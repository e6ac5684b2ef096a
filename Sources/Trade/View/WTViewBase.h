#pragma once

#include "Trade/DataProvider/WTDataEngineOberverInterface.h"
#include "UI/View.h"

#include <string>

namespace gfx {
class Context;
}
namespace ui {
class ViewController;
}

class WTViewOperation;

// The base of the views the trade screens draw themselves (the trade list grid and its lists):
// on the trade observer list for its whole life, painted on "clrBK". The host screens act on
// the replies; the views only redraw.
class WTViewBase : public ui::View, public WTDataEngineOberverInterface {
public:
    // initWithFrame:controller:
    WTViewBase(const gfx::Rect& frame, ui::ViewController* controller);
    ~WTViewBase() override;

    void attachOperation(WTViewOperation* operation) { m_operation = operation; }
    // "暂无数据!" in the rect of the drawing pass under way.
    void drawnoDatatext(gfx::Context* context, const gfx::Rect& rect);
    virtual void clearViewData() {}
    virtual void reset() {}
    virtual std::string getTitle() { return {}; }

    int fontsize { 0 };
    WTViewOperation* m_operation { nullptr };
    ui::ViewController* ownerController { nullptr };
    bool isnodata { false };
};
