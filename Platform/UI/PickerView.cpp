/*
 * Draws a row of wheels and turns them by touch or mouse wheel. Counts, widths and row heights are
 * read from the data source and delegate into m_wheels, at the first query or at a reload, while
 * titles are asked for at each drawing. A wheel has a selected row and an offset in rows: a drag
 * moves only the offset, and userSelect() then settles both and tells the delegate if the row
 * changed.
 */
#include "UI/PickerView.h"

#include "Graphics/Context.h"
#include "Graphics/Font.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ui {

namespace {

constexpr double kPickerMargin = 9;
// Vertical travel beyond this makes a touch a drag; up to it, the touch counts as a tap.
constexpr double kTapSlop = 6;

} // namespace

PickerView::PickerView(const Rect& frame) : View(frame)
{
    setBackgroundColor(Color::white(0.2));
}

void PickerView::setDataSource(PickerViewDataSource* dataSource)
{
    m_dataSource = dataSource;
    reloadAllComponents();
}

void PickerView::setDelegate(PickerViewDelegate* delegate)
{
    m_delegate = delegate;
    reloadAllComponents();
}

void PickerView::setShowsSelectionIndicator(bool shows)
{
    m_showsIndicator = shows;
    setNeedsDisplay();
}

void PickerView::ensureLoaded() const
{
    // Lets the const queries load on first use, so the caller need not reload by hand.
    if (m_needsReload)
        const_cast<PickerView*>(this)->reloadAllComponents();
}

void PickerView::reloadAllComponents()
{
    // Cleared first: the data source may query the picker while it is being asked, and that would
    // otherwise start the reload again.
    m_needsReload = false;
    const int count = m_dataSource ? std::max(0, m_dataSource->numberOfComponentsInPickerView(*this)) : 0;
    // Wheels that remain keep their selection, which loadComponent() then fits to the new row
    // count.
    m_wheels.resize(size_t(count));
    for (int c = 0; c < count; ++c)
        loadComponent(c);
    setNeedsDisplay();
}

void PickerView::reloadComponent(int component)
{
    ensureLoaded();
    if (component < 0 || component >= numberOfComponents())
        return;
    loadComponent(component);
    setNeedsDisplay();
}

void PickerView::loadComponent(int component)
{
    Wheel& w = m_wheels[size_t(component)];
    w.rows = m_dataSource ? std::max(0, m_dataSource->numberOfRowsInComponent(*this, component)) : 0;
    w.width = m_delegate ? m_delegate->widthForComponent(*this, component) : -1;
    const double h = m_delegate ? m_delegate->rowHeightForComponent(*this, component) : -1;
    w.rowHeight = h > 0 ? h : kRowHeight;
    // A selection of 7 in a wheel cut to 5 rows becomes 4; a new wheel goes from -1 to row 0; one
    // without rows gets -1.
    w.selected = w.rows == 0 ? -1 : std::clamp(w.selected, 0, w.rows - 1);
    w.offset = std::max(0, w.selected);
}

int PickerView::numberOfRowsInComponent(int component) const
{
    ensureLoaded();
    return component >= 0 && component < numberOfComponents() ? m_wheels[size_t(component)].rows : 0;
}

int PickerView::selectedRowInComponent(int component) const
{
    ensureLoaded();
    return component >= 0 && component < numberOfComponents() ? m_wheels[size_t(component)].selected : -1;
}

void PickerView::selectRow(int row, int component, bool)
{
    ensureLoaded();
    if (component < 0 || component >= numberOfComponents())
        return;
    Wheel& w = m_wheels[size_t(component)];
    if (w.rows == 0)
        return;
    w.selected = std::clamp(row, 0, w.rows - 1);
    w.offset = w.selected;
    setNeedsDisplay();
}

double PickerView::rowHeightForComponent(int component) const
{
    ensureLoaded();
    return component >= 0 && component < numberOfComponents() ? m_wheels[size_t(component)].rowHeight : kRowHeight;
}

Rect PickerView::rectForComponent(int component) const
{
    ensureLoaded();
    const Rect b = bounds();
    const int n = numberOfComponents();
    if (component < 0 || component >= n)
        return Rect::null();
    double fixed = 0;
    int flexible = 0;
    for (auto& w : m_wheels) {
        if (w.width > 0)
            fixed += w.width;
        else
            ++flexible;
    }
    // Wheels without a width of their own share what the fixed ones leave. At a width of 320 the
    // inner width is 302: beside a wheel of 100, a single flexible one gets 202. With only the
    // wheel of 100 the row is centred and starts at 110.
    const double inner = b.width() - 2 * kPickerMargin;
    const double share = flexible ? std::max(0.0, inner - fixed) / flexible : 0;
    const double total = fixed + share * flexible;
    double x = b.x() + std::max(kPickerMargin, (b.width() - total) / 2);
    for (int c = 0; c < component; ++c)
        x += m_wheels[size_t(c)].width > 0 ? m_wheels[size_t(c)].width : share;
    const double width = m_wheels[size_t(component)].width > 0 ? m_wheels[size_t(component)].width : share;
    return { x, b.y(), width, b.height() };
}

int PickerView::componentAt(Point point) const
{
    for (int c = 0; c < numberOfComponents(); ++c)
        if (rectForComponent(c).contains(point))
            return c;
    return -1;
}

// Needs a wheel with at least one row, as the clamp's range would otherwise end at -1.
void PickerView::userSelect(int component, int row)
{
    Wheel& w = m_wheels[size_t(component)];
    row = std::clamp(row, 0, w.rows - 1);
    // Set even if the row stays the same, so a wheel dragged a little way snaps back into the
    // band.
    w.offset = row;
    setNeedsDisplay();
    if (row == w.selected)
        return;
    // Stored before the delegate is told, so that it reads the new row from the picker. The call
    // comes last because the delegate may reload the wheels, after which the reference could be
    // invalid.
    w.selected = row;
    if (m_delegate)
        m_delegate->didSelectRow(*this, row, component);
}

void PickerView::touchesBegan(const Touches& touches, const Event&)
{
    ensureLoaded();
    if (touches.empty())
        return;
    const Point p = touches.front()->locationInView(this);
    m_turning = componentAt(p);
    // A wheel without rows cannot be turned; the rest of the touch is then ignored.
    if (m_turning < 0 || m_wheels[size_t(m_turning)].rows == 0) {
        m_turning = -1;
        return;
    }
    m_startY = p.y;
    // Each move is measured from this start and not from the last move, so rounding does not add
    // up.
    m_startOffset = m_wheels[size_t(m_turning)].offset;
    m_moved = false;
}

void PickerView::touchesMoved(const Touches& touches, const Event&)
{
    if (m_turning < 0 || touches.empty())
        return;
    Wheel& w = m_wheels[size_t(m_turning)];
    // Negative when the finger goes up: with rows of 44, a drag of 88 upwards gives -88 and raises
    // the offset by 2.
    const double dy = touches.front()->locationInView(this).y - m_startY;
    // Stays set once passed, so a drag that returns to its start is not taken for a tap.
    if (std::abs(dy) > kTapSlop)
        m_moved = true;
    // Dragging up brings later rows into the band; the wheel stops half a row past its ends.
    w.offset = std::clamp(m_startOffset - dy / w.rowHeight, -0.5, w.rows - 0.5);
    setNeedsDisplay();
}

void PickerView::touchesEnded(const Touches& touches, const Event&)
{
    const int component = m_turning;
    // Reset before the delegate can be called, so the picker is no longer turning by then.
    m_turning = -1;
    if (component < 0 || touches.empty() || component >= numberOfComponents())
        return;
    Wheel& w = m_wheels[size_t(component)];
    if (m_moved) {
        // Rounds to the nearest row: 2.4 settles on 2. At the far ends -0.5 rounds to -1 and is
        // clamped to row 0 by userSelect().
        userSelect(component, int(std::lround(w.offset)));
        return;
    }
    // A tap on a row above or below the band turns the wheel to it.
    const double dy = touches.front()->locationInView(this).y - bounds().midY();
    // With rows of 44, a tap 50 below the middle gives 1.14 and moves one row on; one 20 below
    // gives 0.45 and changes nothing.
    userSelect(component, w.selected + int(std::lround(dy / w.rowHeight)));
}

void PickerView::touchesCancelled(const Touches&, const Event&)
{
    if (m_turning >= 0 && m_turning < numberOfComponents()) {
        Wheel& w = m_wheels[size_t(m_turning)];
        // A cancelled drag goes back to the row selected before it, and the delegate hears
        // nothing.
        w.offset = std::max(0, w.selected);
        setNeedsDisplay();
    }
    m_turning = -1;
}

bool PickerView::scrollWheel(Point point, double steps)
{
    ensureLoaded();
    const int component = componentAt(point);
    // Over a wheel without rows the answer is still true; it is false only outside the wheels.
    if (component < 0 || m_wheels[size_t(component)].rows == 0)
        return component >= 0;
    // Rounds away from zero, so that a small step of 0.2 still turns the wheel by one row.
    const int delta = steps > 0 ? int(std::ceil(steps)) : int(std::floor(steps));
    userSelect(component, m_wheels[size_t(component)].selected + delta);
    return true;
}

void PickerView::drawRect(const Rect&)
{
    gfx::Context* c = gfx::Context::current();
    if (!c)
        return;
    ensureLoaded();
    const Rect b = bounds();
    const gfx::Font font = gfx::Font::boldSystemFont(20);
    for (int ci = 0; ci < numberOfComponents(); ++ci) {
        const Wheel& w = m_wheels[size_t(ci)];
        const Rect r = rectForComponent(ci).insetBy(2, 6);
        const std::array<gfx::GradientStop, 3> stops { { { 0, Color::white(0.55) }, { 0.5, Color::whiteColor() }, { 1, Color::white(0.55) } } };
        c->save();
        c->clipToRect(r);
        c->drawLinearGradient(stops, { 0, r.y() }, { 0, r.maxY() });
        if (m_delegate && w.rows > 0) {
            // Only rows near the visible part are drawn, with one spare at each end. For a height
            // of 216, rows of 44 and offset 5, that is rows 1 to 9, if the wheel has that many.
            const int first = std::max(0, int(std::floor(w.offset - b.height() / 2 / w.rowHeight)) - 1);
            const int last = std::min(w.rows - 1, int(std::ceil(w.offset + b.height() / 2 / w.rowHeight)) + 1);
            for (int row = first; row <= last; ++row) {
                // The row equal to the offset is centred on the middle line; a fractional offset
                // shifts all rows by that part of a row.
                const double y = b.midY() + (row - w.offset) * w.rowHeight - w.rowHeight / 2;
                const std::string title = m_delegate->titleForRow(*this, row, ci);
                c->setFillColor(Color::black());
                c->drawText(title, Rect { r.x() + 8, y + (w.rowHeight - font.lineHeight()) / 2, r.width() - 16, font.lineHeight() },
                            font, gfx::TextAlignment::Center);
            }
        }
        // Ends this wheel's clip, so that the next wheel and the band are not cut by it.
        c->restore();
    }
    if (m_showsIndicator) {
        // One band crosses all wheels, with its height taken from the first. It is drawn last and
        // half transparent, so the titles show through.
        const double h = numberOfComponents() > 0 ? m_wheels.front().rowHeight : kRowHeight;
        const Rect band { b.x() + 4, b.midY() - h / 2, b.width() - 8, h };
        c->setFillColor(Color::rgb(0x8fa2d8).withAlpha(0.35));
        c->fillRect(band);
        c->setStrokeColor(Color::rgb(0x6a7ba8));
        c->setLineWidth(1);
        c->strokeRect(band.insetBy(0.5, 0.5));
    }
}

} // namespace ui
