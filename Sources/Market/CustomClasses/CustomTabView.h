#pragma once

#include "UI/View.h"

// Three slanted folder tabs along the top of a bordered box; the chosen one is filled in the
// border colour, the others black. The owner lays its own title buttons over the tabs.
class CustomTabView : public ui::View {
public:
    explicit CustomTabView(const gfx::Rect& frame);

    // 0, 1 or 2 from the left; any other value chooses none. The owner asks for the redraw.
    void setTabViewId(int n) { m_tabIndex = n; }
    int tabViewId() const { return m_tabIndex; }

protected:
    void drawRect(const gfx::Rect& rect) override;

private:
    int m_tabIndex { 0 };
};
