#pragma once

#include "UI/Control.h"

namespace ui {

// A row of dots, one per page, the current one lit. A tap right or left of the current dot
// moves one page and sends value-changed.
class PageControl : public Control {
public:
    explicit PageControl(const Rect& frame = {});

    int numberOfPages() const { return m_pages; }
    void setNumberOfPages(int pages);
    int currentPage() const { return m_current; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return m_hidesForSingle; }
    void setHidesForSinglePage(bool hides);

    void touchesEnded(const Touches& touches, const Event& event) override;

protected:
    void drawRect(const Rect& rect) override;

private:
    static constexpr double kDot = 7;
    static constexpr double kSpacing = 10;

    int m_pages { 0 };
    int m_current { 0 };
    bool m_hidesForSingle { false };
};

} // namespace ui
