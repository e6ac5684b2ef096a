#pragma once

#include "Market/CustomClasses/ViewBase.h"

class ScrollViewSizeInterface;

// The base of the small painted lists: a ruled grid of a header row and one row per entry, the
// header and entries painted by the subclass, a highlight bar under the tapped entry. The list
// sizes itself to its content and tells its container.
class ScrollListView : public ViewBase {
public:
    ScrollListView(const gfx::Rect& frame, ui::ViewController* controller);

    // The receiver here is the size receiver (a container), not a tap receiver.
    void attachOperation(ViewOperation* operation) override;

    gfx::Rect rtreal() const { return m_rtreal; }
    void setRtreal(const gfx::Rect& rect) { m_rtreal = rect; }

    void drawAsix(gfx::Context* context, const gfx::Rect& rect);
    void drawCursor(gfx::Context* context);
    // The entry under a point of the view; -1 on the header or below the last entry.
    int caclCurSel(gfx::Point point);

    void touchesEnded(const ui::Touches& touches, const ui::Event& event) override;

    int colcount { 6 };
    int selindex { -1 };

protected:
    // Hooks of the subclass.
    virtual int getRowHeight();
    // The rectangle the content needs: (0, 0, width, (getDataCount() + 1) × row height) for rows.
    virtual gfx::Rect getRealRect() { return {}; }
    virtual void drawHeadr(gfx::Context* context, const gfx::Rect& rect) { (void)context, (void)rect; }
    virtual void drawData(gfx::Context* context, const gfx::Rect& rect) { (void)context, (void)rect; }
    virtual int getDataCount() { return 0; }
    // Painting needs it not null.
    virtual const void* getData() { return nullptr; }

    void drawRect(const gfx::Rect& rect) override;

    // A content size other than the last one resizes the list and tells the container.
    void fitTo(const gfx::Rect& rect);

private:

    gfx::Rect m_rtreal;
    ScrollViewSizeInterface* onviewsize { nullptr };
};
