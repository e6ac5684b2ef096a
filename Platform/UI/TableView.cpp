/*
 * Turns the answers of a data source and a delegate into a scrolling list that keeps cells only
 * for the rows in view. reloadData() merely marks the table; the next layoutSubviews() asks for
 * sections and heights, stores each row's position in m_sections and fills m_shown with cells for
 * the visible rows. Scrolling asks for layout again through offsetChanged(), and cells that left
 * the view go to the pool in m_reuse. Calls that need current rows run layoutIfNeeded() first. The
 * user... methods look up a cell's path and pass the action on.
 */
#include "UI/TableView.h"

#include "Core/Log.h"
#include "UI/Label.h"

#include <algorithm>

namespace ui {

namespace {

constexpr double kPlainHeaderHeight = 22;
constexpr double kGroupedHeaderHeight = 36;
constexpr double kGroupedGap = 10;
constexpr double kGroupedMargin = 10;

} // namespace

TableView::TableView(const Rect& frame, TableViewStyle style) : ScrollView(frame), m_style(style)
{
    setBackgroundColor(style == TableViewStyle::Grouped ? Color::rgb(0xc5ccd4) : Color::whiteColor());
    setAlwaysBounceVertical(true);
}

TableView::~TableView() = default;

void TableView::setDataSource(TableViewDataSource* dataSource)
{
    m_dataSource = dataSource;
    reloadData();
}

void TableView::setDelegate(TableViewDelegate* delegate)
{
    m_tableDelegate = delegate;
    // The base class gets the same object, so one delegate receives both row and scroll events.
    ScrollView::setDelegate(delegate);
    reloadData();
}

void TableView::setRowHeight(double height)
{
    m_rowHeight = height;
    reloadData();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style)
{
    m_separatorStyle = style;
    // Only cells on screen need the change; configure() gives it to the others when they are
    // placed. There is no reload, so the selection stays.
    for (auto& shown : m_shown) {
        shown.cell->m_separator = style != TableViewCellSeparatorStyle::None;
        shown.cell->setNeedsDisplay();
    }
}

void TableView::setSeparatorColor(Color color)
{
    m_separatorColor = color;
    for (auto& shown : m_shown) {
        shown.cell->m_separatorColor = color;
        shown.cell->setNeedsDisplay();
    }
}

View* TableView::setTableHeaderView(ViewPtr view)
{
    // The superview owns the header and m_tableHeader only borrows it; dropping the returned owner
    // destroys the old one.
    if (m_tableHeader)
        (void)m_tableHeader->removeFromSuperview();
    m_tableHeader = view ? addSubview(std::move(view)) : nullptr;
    reloadData();
    return m_tableHeader;
}

View* TableView::setTableFooterView(ViewPtr view)
{
    if (m_tableFooter)
        (void)m_tableFooter->removeFromSuperview();
    m_tableFooter = view ? addSubview(std::move(view)) : nullptr;
    reloadData();
    return m_tableFooter;
}

void TableView::reloadData()
{
    // Nothing is asked of the data source yet, and m_sections keeps the old rows until layout; the
    // selection, though, goes at once.
    m_needsReload = true;
    m_selected.reset();
    setNeedsLayout();
}

int TableView::numberOfRowsInSection(int section) const
{
    return section >= 0 && section < numberOfSections() ? int(m_sections[size_t(section)].rowY.size()) : 0;
}

TableViewCellPtr TableView::dequeueReusableCellWithIdentifier(const std::string& identifier)
{
    auto it = m_reuse.find(identifier);
    // Null tells the data source to create a cell. One that is returned leaves the pool and
    // belongs to the caller.
    if (it == m_reuse.end() || it->second.empty())
        return nullptr;
    TableViewCellPtr cell = std::move(it->second.back());
    it->second.pop_back();
    return cell;
}

void TableView::rebuildGeometry()
{
    m_sections.clear();
    const int count = m_dataSource ? std::max(0, m_dataSource->numberOfSectionsInTableView(*this)) : 0;
    const bool grouped = m_style == TableViewStyle::Grouped;
    double y = 0;
    if (m_tableHeader) {
        m_tableHeader->setFrame({ 0, 0, bounds().width(), m_tableHeader->frame().height() });
        y = m_tableHeader->frame().height();
    }
    for (int s = 0; s < count; ++s) {
        Section section;
        section.title = m_dataSource->titleForHeaderInSection(*this, s);
        // A negative height, or no delegate, asks for the default: 22 or 0 for a plain section
        // with or without a title, 36 or 10 for a grouped one. Zero is a real height.
        double header = m_tableDelegate ? m_tableDelegate->heightForHeaderInSection(*this, s) : -1;
        if (header < 0)
            header = section.title.empty() ? (grouped ? kGroupedGap : 0) : (grouped ? kGroupedHeaderHeight : kPlainHeaderHeight);
        section.headerY = y;
        section.headerHeight = header;
        y += header;
        const int rows = std::max(0, m_dataSource->numberOfRowsInSection(*this, s));
        section.rowY.reserve(size_t(rows));
        section.rowHeight.reserve(size_t(rows));
        // Positions are running sums: a plain first section with a title and two rows of 44 puts
        // them at 22 and 66 and ends at 110, when no table header stands above.
        for (int r = 0; r < rows; ++r) {
            double h = m_tableDelegate ? m_tableDelegate->heightForRowAtIndexPath(*this, { s, r }) : -1;
            if (h < 0)
                h = m_rowHeight;
            section.rowY.push_back(y);
            section.rowHeight.push_back(h);
            y += h;
        }
        if (grouped)
            y += kGroupedGap;
        m_sections.push_back(std::move(section));
    }
    if (m_tableFooter) {
        m_tableFooter->setFrame({ 0, y, bounds().width(), m_tableFooter->frame().height() });
        y += m_tableFooter->frame().height();
    }
    setContentSize({ bounds().width(), y });
}

void TableView::updateHeaders()
{
    // Labels are rebuilt for every titled section, visible or not. The superview owns them;
    // m_headers only borrows.
    for (Label* label : m_headers)
        (void)label->removeFromSuperview();
    m_headers.clear();
    const bool grouped = m_style == TableViewStyle::Grouped;
    for (const Section& section : m_sections) {
        if (section.title.empty())
            continue;
        auto label = std::make_unique<Label>(Rect { grouped ? 20.0 : 0.0, section.headerY, bounds().width(), section.headerHeight });
        label->setText(grouped ? section.title : " " + section.title);
        label->setFont(Font::boldSystemFont(grouped ? 17 : 18));
        if (grouped) {
            label->setBackgroundColor(Color::clear());
            label->setTextColor(Color::rgb(0x4c566c));
        } else {
            label->setBackgroundColor(Color::rgb(0x97a4b0).withAlpha(0.9));
            label->setTextColor(Color::whiteColor());
        }
        m_headers.push_back(addSubview(std::move(label)));
    }
}

Rect TableView::rectForRowAtIndexPath(IndexPath path) const
{
    if (!exists(path))
        return Rect::null();
    const Section& s = m_sections[size_t(path.section)];
    const double margin = m_style == TableViewStyle::Grouped ? kGroupedMargin : 0;
    return { margin, s.rowY[size_t(path.row)], bounds().width() - 2 * margin, s.rowHeight[size_t(path.row)] };
}

Rect TableView::rectForHeaderInSection(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return Rect::null();
    const Section& s = m_sections[size_t(section)];
    return { 0, s.headerY, bounds().width(), s.headerHeight };
}

void TableView::recycle(TableViewCell* cell)
{
    // Removal hands the ownership back. A cell without an identifier cannot be found again, so it
    // is destroyed on return, and callers must drop their pointer to it.
    ViewPtr owned = cell->removeFromSuperview();
    if (!owned || cell->reuseIdentifier().empty())
        return;
    TableViewCellPtr reusable(static_cast<TableViewCell*>(owned.release()));
    reusable->prepareForReuse();
    m_reuse[reusable->reuseIdentifier()].push_back(std::move(reusable));
}

void TableView::clearCells()
{
    // The list is emptied first, so code run by prepareForReuse() finds no cell that is on its way
    // out.
    auto shown = std::move(m_shown);
    m_shown.clear();
    for (auto& s : shown)
        recycle(s.cell);
}

// Sets position, borders, editing and selection afresh, since a reused cell may carry those of its
// former row.
void TableView::configure(TableViewCell& cell, IndexPath path)
{
    cell.setFrame(rectForRowAtIndexPath(path));
    cell.m_grouped = m_style == TableViewStyle::Grouped;
    cell.m_firstInSection = path.row == 0;
    cell.m_lastInSection = path.row + 1 == numberOfRowsInSection(path.section);
    cell.m_separator = m_separatorStyle != TableViewCellSeparatorStyle::None;
    cell.m_separatorColor = m_separatorColor;
    const bool movable = m_editing && m_dataSource && m_dataSource->canMoveRowAtIndexPath(*this, path);
    const bool editable = m_editing && m_dataSource && m_dataSource->canEditRowAtIndexPath(*this, path);
    cell.setEditing(editable || movable);
    cell.setShowsReorderControl(movable);
    cell.setSelected(m_selected == path);
    cell.setNeedsDisplay();
}

void TableView::layoutSubviews()
{
    // A data source that selects or scrolls while giving a cell lays the table out from within
    // this pass: that inner pass would give the rows not yet placed a second cell each. The
    // pass under way places them; the inner one is left for after it.
    if (m_layingOut) {
        setNeedsLayout();
        return;
    }
    m_layingOut = true;
    // Clears the flag on every way out, early returns included; left set, it would block all later
    // passes.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done { m_layingOut };
    if (m_needsReload) {
        // The mark is cleared before the callbacks run, so a reloadData() made from one of them is
        // kept for another pass.
        m_needsReload = false;
        clearCells();
        rebuildGeometry();
        updateHeaders();
    }
    const Rect b = bounds();
    const double top = b.y(), bottom = b.maxY();
    // Rows scrolled out give their cells back first, so the new rows can reuse them.
    std::erase_if(m_shown, [&](Shown& s) {
        const Rect r = rectForRowAtIndexPath(s.path);
        if (!r.isNull() && r.maxY() > top && r.y() < bottom)
            return false;
        recycle(s.cell);
        return true;
    });
    if (!m_dataSource)
        return;
    for (int si = 0; si < numberOfSections(); ++si) {
        const Section& section = m_sections[size_t(si)];
        for (int r = 0; r < int(section.rowY.size()); ++r) {
            const double y = section.rowY[size_t(r)], h = section.rowHeight[size_t(r)];
            // The edges are exclusive: with the window from 100 to 580, a row from 56 to 100 gets
            // no cell, one from 57 to 101 does.
            if (y + h <= top || y >= bottom)
                continue;
            const IndexPath path { si, r };
            auto it = std::find_if(m_shown.begin(), m_shown.end(), [&](const Shown& s) { return s.path == path; });
            if (it != m_shown.end()) {
                it->cell->setFrame(rectForRowAtIndexPath(path));
                continue;
            }
            TableViewCellPtr cell = m_dataSource->cellForRowAtIndexPath(*this, path);
            if (!cell) {
                base::log::system("table: no cell for row %d in section %d", r, si);
                continue;
            }
            TableViewCell* raw = cell.get();
            // Ownership passes to the view tree, hence the raw pointer. Index 0 puts the cell
            // beneath the subviews already there.
            insertSubview(ViewPtr(cell.release()), 0);
            configure(*raw, path);
            m_shown.push_back({ path, raw });
            // Told last, so the delegate's changes to the cell are not overwritten by configure().
            if (m_tableDelegate)
                m_tableDelegate->willDisplayCell(*this, *raw, path);
        }
    }
    for (Label* header : m_headers)
        bringSubviewToFront(header);
}

// The rows draw themselves: the table keeps no layer of its own.
void TableView::drawRect(const Rect& rect)
{
    ScrollView::drawRect(rect);
}

// A cell without a grip is skipped by the null test; a touch with no view would otherwise match
// it.
void TableView::interceptTouch(Touch& touch, TouchPhase phase, const Event& event)
{
    // A row's reorder grip keeps its drag.
    for (auto& s : m_shown)
        if (s.cell->m_reorderControl && touch.view() == s.cell->m_reorderControl)
            return;
    ScrollView::interceptTouch(touch, phase, event);
}

void TableView::didMoveToWindow()
{
    ScrollView::didMoveToWindow();
    if (window())
        layoutIfNeeded();
}

void TableView::offsetChanged()
{
    setNeedsLayout();
}

std::vector<TableViewCell*> TableView::visibleCells()
{
    layoutIfNeeded();
    auto shown = m_shown;
    // m_shown is in the order cells were placed: after scrolling back up, row 4 may stand behind
    // rows 5 to 10.
    std::sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) { return a.path < b.path; });
    std::vector<TableViewCell*> out;
    for (auto& s : shown)
        out.push_back(s.cell);
    return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows()
{
    layoutIfNeeded();
    std::vector<IndexPath> out;
    for (auto& s : m_shown)
        out.push_back(s.path);
    std::sort(out.begin(), out.end());
    return out;
}

TableViewCell* TableView::cellForRowAtIndexPath(IndexPath path)
{
    layoutIfNeeded();
    for (auto& s : m_shown)
        if (s.path == path)
            return s.cell;
    return nullptr;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const
{
    for (auto& s : m_shown)
        if (s.cell == cell)
            return s.path;
    return std::nullopt;
}

// Only y counts, and a shared edge belongs to the lower row: 66 falls in the row from 66 to 110,
// not in the one that ends there. Headers and gaps give no path.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) const
{
    for (int si = 0; si < numberOfSections(); ++si) {
        const Section& section = m_sections[size_t(si)];
        for (int r = 0; r < int(section.rowY.size()); ++r)
            if (point.y >= section.rowY[size_t(r)] && point.y < section.rowY[size_t(r)] + section.rowHeight[size_t(r)])
                return IndexPath { si, r };
    }
    return std::nullopt;
}

void TableView::selectRowAtIndexPath(IndexPath path, bool, TableViewScrollPosition position)
{
    layoutIfNeeded();
    if (!exists(path))
        return;
    if (m_selected && *m_selected != path)
        if (TableViewCell* old = cellForRowAtIndexPath(*m_selected))
            old->setSelected(false);
    // Stored even when the row is out of view and has no cell; configure() marks it selected when
    // it is placed.
    m_selected = path;
    if (TableViewCell* cell = cellForRowAtIndexPath(path))
        cell->setSelected(true);
    if (position != TableViewScrollPosition::None)
        scrollToRowAtIndexPath(path, position, false);
}

void TableView::deselectRowAtIndexPath(IndexPath path, bool)
{
    if (TableViewCell* cell = cellForRowAtIndexPath(path))
        cell->setSelected(false);
    if (m_selected == path)
        m_selected.reset();
}

void TableView::scrollToRowAtIndexPath(IndexPath path, TableViewScrollPosition position, bool animated)
{
    layoutIfNeeded();
    if (!exists(path))
        return;
    const Rect r = rectForRowAtIndexPath(path);
    const Rect b = bounds();
    double y = b.y();
    // With 480 visible from 100, a row from 560 to 604 under None moves the offset to 604 - 480 =
    // 124, just enough to show it; Middle would give 582 - 240 = 342. Both are before the clamp.
    switch (position) {
    case TableViewScrollPosition::Top: y = r.y(); break;
    case TableViewScrollPosition::Middle: y = r.midY() - b.height() / 2; break;
    case TableViewScrollPosition::Bottom: y = r.maxY() - b.height(); break;
    case TableViewScrollPosition::None:
        if (r.y() < b.y())
            y = r.y();
        else if (r.maxY() > b.maxY())
            y = r.maxY() - b.height();
        break;
    }
    y = std::clamp(y, minOffset().y, maxOffset().y);
    setContentOffset({ b.x(), y }, animated);
    layoutIfNeeded();
}

void TableView::setEditing(bool editing, bool)
{
    if (m_editing == editing)
        return;
    m_editing = editing;
    layoutIfNeeded();
    for (auto& s : m_shown)
        configure(*s.cell, s.path);
}

// The paths and the animation are ignored and the whole table is reloaded, which also clears the
// selection; the data source must already hold the new rows, as the layout that follows asks it.
void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>&, TableViewRowAnimation)
{
    reloadData();
    layoutIfNeeded();
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>&, TableViewRowAnimation)
{
    reloadData();
    layoutIfNeeded();
}

void TableView::userTappedCell(TableViewCell& cell)
{
    auto path = indexPathForCell(&cell);
    // Taps do nothing in editing mode or when selection is off; a tap on the row already selected
    // is still reported.
    if (!path || !m_allowsSelection || m_editing)
        return;
    selectRowAtIndexPath(*path, false);
    if (m_tableDelegate)
        m_tableDelegate->didSelectRowAtIndexPath(*this, *path);
}

void TableView::userTappedAccessory(TableViewCell& cell)
{
    auto path = indexPathForCell(&cell);
    if (path && m_tableDelegate)
        m_tableDelegate->accessoryButtonTappedForRowWithIndexPath(*this, *path);
}

void TableView::userConfirmedDelete(TableViewCell& cell)
{
    auto path = indexPathForCell(&cell);
    // The table only passes the request on; the row stays until the data source has the table
    // reload or delete it.
    if (path && m_dataSource)
        m_dataSource->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, *path);
}

void TableView::userMovedCell(TableViewCell& cell, double yInTable)
{
    auto from = indexPathForCell(&cell);
    if (!from || !m_dataSource)
        return;
    IndexPath to = *from;
    // A negative y that hits no row means the first row of the first section, any other such y the
    // last row of the last section: with two sections, the second of three rows, that is row 2 of
    // section 1. An empty last section gives row 0.
    if (auto at = indexPathForRowAtPoint({ 0, yInTable }))
        to = *at;
    else if (numberOfSections() > 0)
        to = yInTable < 0 ? IndexPath { 0, 0 }
                          : IndexPath { numberOfSections() - 1, std::max(0, numberOfRowsInSection(numberOfSections() - 1) - 1) };
    if (to == *from)
        return;
    m_dataSource->moveRowAtIndexPath(*this, *from, to);
    reloadData();
    layoutIfNeeded();
}

} // namespace ui
