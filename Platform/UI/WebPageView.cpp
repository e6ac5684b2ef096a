#include "UI/WebPageView.h"

#include "Graphics/Context.h"
#include "UI/HtmlDocument.h"

#include <cmath>

namespace ui {

WebPageView::WebPageView(const Rect& frame) : ScrollView(frame)
{
    setBackgroundColor(Color::clear());
    setOpaque(false);
}

void WebPageView::setDocument(const HtmlDocument* document)
{
    m_document = document;
    m_laidOutWidth = -1;
    setNeedsLayout();
    layoutIfNeeded();
    setContentOffset({ 0, 0 });
    setNeedsDisplay();
}

void WebPageView::layoutSubviews()
{
    const double width = bounds().width();
    if (width == m_laidOutWidth)
        return;
    m_laidOutWidth = width;
    if (!m_document) {
        m_layout = {};
        setContentSize({ 0, 0 });
        return;
    }
    m_layout.layout(*m_document, width);
    setContentSize({ width, m_layout.height() });
    setNeedsDisplay();
}

void WebPageView::drawRect(const Rect&)
{
    gfx::Context* c = gfx::Context::current();
    if (!c || !m_document)
        return;
    const Rect b = bounds();
    c->setFillColor(m_document->background().value_or(Color::whiteColor()));
    c->fillRect(b);
    const auto& fragments = m_layout.fragments();
    for (size_t i = m_layout.firstBelow(b.y()); i < fragments.size(); ++i) {
        const HtmlLayout::Fragment& f = fragments[i];
        if (f.rect.y() >= b.maxY())
            break;
        c->setFillColor(f.color);
        if (f.rule) {
            c->fillRect(f.rect);
            continue;
        }
        if (f.text.empty())
            continue;
        c->drawText(f.text, f.rect.origin, f.font);
        if (f.link >= 0) {
            const double y = std::round(f.rect.y() + f.font.ascender()) + 1.5;
            c->setStrokeColor(f.color);
            c->setLineWidth(1);
            c->strokeLine({ f.rect.x(), y }, { f.rect.maxX(), y });
        }
    }
}

void WebPageView::touchesBegan(const Touches& touches, const Event& event)
{
    if (!touches.empty())
        m_down = touches.front()->locationInView(this);
    ScrollView::touchesBegan(touches, event);
}

void WebPageView::touchesEnded(const Touches& touches, const Event& event)
{
    const bool scrolled = isDragging() || isDecelerating();
    ScrollView::touchesEnded(touches, event);
    if (scrolled || touches.empty() || !m_document || !onLink)
        return;
    const Point up = touches.front()->locationInView(this);
    if (std::abs(up.x - m_down.x) >= kDragThreshold || std::abs(up.y - m_down.y) >= kDragThreshold)
        return;
    const int link = m_layout.linkAt(up);
    if (link >= 0 && size_t(link) < m_document->links().size()) {
        const std::string url = m_document->links()[size_t(link)];
        onLink(url);  // may remove this view: nothing after it
    }
}

} // namespace ui
