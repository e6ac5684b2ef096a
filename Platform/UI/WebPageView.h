#pragma once

#include "UI/HtmlLayout.h"
#include "UI/ScrollView.h"

#include <functional>
#include <memory>

namespace ui {

class HtmlDocument;

// The scrolling page inside a web view: draws the laid-out text of the visible part and turns a
// tap (a touch that did not scroll) on a link into onLink with the link's address.
class WebPageView : public ScrollView {
public:
    explicit WebPageView(const Rect& frame = {});

    // The document stays owned by the caller and must outlive its showing; null shows nothing.
    void setDocument(const HtmlDocument* document);
    const HtmlLayout& layout() const { return m_layout; }
    std::function<void(const std::string&)> onLink;

    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;

protected:
    void layoutSubviews() override;
    void drawRect(const Rect& rect) override;
    void offsetChanged() override { setNeedsDisplay(); }

private:
    const HtmlDocument* m_document { nullptr };
    HtmlLayout m_layout;
    double m_laidOutWidth { -1 };
    Point m_down;
};

} // namespace ui
