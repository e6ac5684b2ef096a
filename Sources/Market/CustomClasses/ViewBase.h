#pragma once

#include "Market/DataProvider/DataEngineOberverInterface.h"
#include "UI/ScrollView.h"

#include <string>

namespace gfx {
class Context;
}
namespace ui {
class AlertView;
class Label;
class ViewController;
}

class ViewBase;

// The owner of a market view, told of taps on the view's items.
class ViewOperation {
public:
    virtual ~ViewOperation() = default;
    virtual void onClicked(ViewBase* view, void* userobj) { (void)view, (void)userobj; }
    virtual void onDoubleClicked(ViewBase* view, void* userobj) { (void)view, (void)userobj; }
};

// The base of every market view: a scrolling view on the market engine's observer list from
// creation to destruction, doing nothing with any answer until a subclass says otherwise.
class ViewBase : public ui::ScrollView, public DataEngineOberverInterface {
public:
    // initWithFrame:controller:
    ViewBase(const gfx::Rect& frame, ui::ViewController* controller);
    // The plain view initialiser: a bare scrolling view that hears no engine answer.
    explicit ViewBase(const gfx::Rect& frame);
    ~ViewBase() override;

    virtual void attachOperation(ViewOperation* operation) { m_operation = operation; }
    virtual std::string getTitle() { return {}; }
    virtual void clearViewData() {}
    virtual void reset() {}

    // "暂无数据!" in the rect of the drawing pass under way.
    void drawnoDatatext(gfx::Context* context, const gfx::Rect& rect);

    // The look of the view bases (market and trade): "clrBK", multi-touch, cleared before drawing.
    static void setBaseLook(ui::View& view);

    // A record's text and colour on a label; no colour keeps the label's.
    static void setColoredText(ui::Label* label, const std::string& text, const gfx::Color* clr);

    // Text label n of the alert (0 its title, 1 its message) gets the alignment; none, nothing.
    static void setTextAlignment(gfx::TextAlignment alignment, ui::AlertView* alert, int n);

    // The n-th direct subview of the container that is a T, counting from 0.
    template <class T>
    static T* findSubViewIn(ui::View* container, int n)
    {
        int seen = 0;
        for (ui::View* view : container->subviews())
            if (auto* match = dynamic_cast<T*>(view); match && seen++ == n)
                return match;
        return nullptr;
    }

    bool isKindOfViewBase() const override { return true; }

    int fontsize { 0 };
    ViewOperation* m_operation { nullptr };
    ui::ViewController* ownerController { nullptr };
    bool isnodata { false };

private:
    bool m_observing { false };
};
