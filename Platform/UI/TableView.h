/*
 * Declares a scrolling table that asks a data source for its rows and a delegate for heights,
 * editing styles and reactions to taps. Rows are addressed by IndexPath, and the section count
 * comes from the cached m_sections, so it can lag behind the data until the table rebuilds. Cells
 * change owner as they move: the data source returns them by unique pointer and m_reuse holds them
 * the same way, while m_shown merely points at them. Cells report taps, confirmed deletes and
 * drops back through the user... methods.
 */
#pragma once

#include "UI/ScrollView.h"
#include "UI/TableViewCell.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Label;
class TableView;

// Orders by section first and row second, because the defaulted comparison goes through the
// members in declaration order: { 0, 9 } sorts before { 1, 0 }. Swapping the two fields would
// change that order and the meaning of brace initialisers.
struct IndexPath {
    int section { 0 };
    int row { 0 };
    bool operator==(const IndexPath&) const = default;
    auto operator<=>(const IndexPath&) const = default;
};

using TableViewCellPtr = std::unique_ptr<TableViewCell, ViewDeleter>;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None };

// Only the row count and the cell are pure virtual. The defaults describe one untitled section
// whose rows may be edited but not moved, so a source that wants reordering has to override both
// canMoveRowAtIndexPath and moveRowAtIndexPath.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView& table) { (void)table; return 1; }
    virtual int numberOfRowsInSection(TableView& table, int section) = 0;
    // Ask the table for a reusable cell first (dequeueReusableCellWithIdentifier).
    virtual TableViewCellPtr cellForRowAtIndexPath(TableView& table, IndexPath path) = 0;
    virtual std::string titleForHeaderInSection(TableView& table, int section) { (void)table, (void)section; return {}; }
    virtual bool canEditRowAtIndexPath(TableView& table, IndexPath path) { (void)table, (void)path; return true; }
    virtual bool canMoveRowAtIndexPath(TableView& table, IndexPath path) { (void)table, (void)path; return false; }
    // For the Insert style a cell calls this directly, with no confirmation step. The default
    // drops the edit and leaves the data as it was.
    virtual void commitEditingStyle(TableView& table, TableViewCellEditingStyle style, IndexPath path)
    {
        (void)table, (void)style, (void)path;
    }
    virtual void moveRowAtIndexPath(TableView& table, IndexPath from, IndexPath to) { (void)table, (void)from, (void)to; }
};

// Extends the scroll delegate so that one object can serve both roles. Each method added here has
// a default, so a delegate overrides just what it cares about.
class TableViewDelegate : public ScrollViewDelegate {
public:
    // Negative: the table's rowHeight.
    virtual double heightForRowAtIndexPath(TableView& table, IndexPath path) { (void)table, (void)path; return -1; }
    virtual double heightForHeaderInSection(TableView& table, int section) { (void)table, (void)section; return -1; }
    virtual void didSelectRowAtIndexPath(TableView& table, IndexPath path) { (void)table, (void)path; }
    virtual void accessoryButtonTappedForRowWithIndexPath(TableView& table, IndexPath path) { (void)table, (void)path; }
    virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView& table, IndexPath path)
    {
        (void)table, (void)path;
        // A cell assumes the same answer when the table has no delegate, so setting one that does
        // not override this changes nothing for the edit control.
        return TableViewCellEditingStyle::Delete;
    }
    virtual void willDisplayCell(TableView& table, TableViewCell& cell, IndexPath path) { (void)table, (void)cell, (void)path; }
};

// Rows in sections, built lazily: only the visible rows have cells, made during layout (so a
// table on screen has its cells before its controller's viewDidAppear) and recycled by
// reuse identifier as they scroll out.
class TableView : public ScrollView {
public:
    explicit TableView(const Rect& frame = {}, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return m_style; }
    TableViewDataSource* dataSource() const { return m_dataSource; }
    // Kept as a raw pointer and not owned: the object has to stay alive for as long as the table
    // may call it.
    void setDataSource(TableViewDataSource* dataSource);
    TableViewDelegate* delegate() const { return m_tableDelegate; }
    void setDelegate(TableViewDelegate* delegate);

    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height);
    TableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    Color separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(Color color);
    // Views above the first and below the last section, as wide as the table, scrolling with it.
    View* tableHeaderView() const { return m_tableHeader; }
    // The table takes ownership; the returned plain pointer is for further setup and must not be
    // deleted by the caller.
    View* setTableHeaderView(ViewPtr view);
    View* tableFooterView() const { return m_tableFooter; }
    View* setTableFooterView(ViewPtr view);
    bool allowsSelection() const { return m_allowsSelection; }
    // Changes the flag alone: a row that is already selected stays in m_selected.
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }

    void reloadData();
    // Ownership of the cell passes to the caller, who normally fills it and returns it from
    // cellForRowAtIndexPath, handing it back to the table.
    TableViewCellPtr dequeueReusableCellWithIdentifier(const std::string& identifier);
    // Gives 0 until the sections are first built. The cast to int keeps comparisons with a
    // negative section, as in exists(), signed.
    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfRowsInSection(int section) const;

    std::vector<TableViewCell*> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    TableViewCell* cellForRowAtIndexPath(IndexPath path);
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
    // A point in the table's own (content) coordinates.
    std::optional<IndexPath> indexPathForRowAtPoint(Point point) const;
    Rect rectForRowAtIndexPath(IndexPath path) const;
    Rect rectForHeaderInSection(int section) const;

    std::optional<IndexPath> indexPathForSelectedRow() const { return m_selected; }
    // Code selection: no delegate call and no scrolling unless a position is given.
    void selectRowAtIndexPath(IndexPath path, bool animated, TableViewScrollPosition position = TableViewScrollPosition::None);
    void deselectRowAtIndexPath(IndexPath path, bool animated);
    // A row that does not exist is ignored.
    void scrollToRowAtIndexPath(IndexPath path, TableViewScrollPosition position, bool animated);

    bool isEditing() const { return m_editing; }
    void setEditing(bool editing, bool animated = false);
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    // Opens no batch. endUpdates reloads the whole table, so the data source must already hold its
    // final rows when that is called.
    void beginUpdates() {}
    void endUpdates() { reloadData(); }

    // From cells: a user's tap on a row, its accessory button, its delete confirmation, a reorder.
    void userTappedCell(TableViewCell& cell);
    void userTappedAccessory(TableViewCell& cell);
    void userConfirmedDelete(TableViewCell& cell);
    // yInTable is in the table's own coordinates; the cell has already converted it from the
    // window position where the drag ended.
    void userMovedCell(TableViewCell& cell, double yInTable);

    void interceptTouch(Touch& touch, TouchPhase phase, const Event& event) override;

protected:
    void layoutSubviews() override;
    void drawRect(const Rect& rect) override;
    void didMoveToWindow() override;
    void offsetChanged() override;

private:
    struct Section {
        std::string title;
        double headerY { 0 };
        double headerHeight { 0 };
        std::vector<double> rowY;
        std::vector<double> rowHeight;
    };
    // Does not own the cell, so an entry has to go before its cell is destroyed, or the pointer
    // dangles.
    struct Shown {
        IndexPath path;
        TableViewCell* cell;
    };

    void rebuildGeometry();
    void updateHeaders();
    void recycle(TableViewCell* cell);
    void clearCells();
    void configure(TableViewCell& cell, IndexPath path);
    // The section is checked before its rows are counted, so numberOfRowsInSection is not asked
    // about a bad section. With sections of 3 and 2 rows, { 1, 1 } passes, { 1, 2 } fails on the
    // row and { 2, 0 } fails on the section.
    bool exists(IndexPath path) const { return path.section >= 0 && path.section < numberOfSections() && path.row >= 0 && path.row < numberOfRowsInSection(path.section); }

    TableViewStyle m_style;
    TableViewDataSource* m_dataSource { nullptr };
    TableViewDelegate* m_tableDelegate { nullptr };
    double m_rowHeight { 44 };
    TableViewCellSeparatorStyle m_separatorStyle { TableViewCellSeparatorStyle::SingleLine };
    Color m_separatorColor { Color::white(0.88) };
    bool m_allowsSelection { true };
    bool m_editing { false };
    // Starts true: a new table counts as not yet loaded.
    bool m_needsReload { true };
    bool m_layingOut { false };
    std::vector<Section> m_sections;
    std::vector<Shown> m_shown;
    std::vector<Label*> m_headers;
    // Owns the spare cells, grouped by reuse identifier. Being unique pointers, they can only be
    // moved out, so one cell cannot serve two rows at once.
    std::map<std::string, std::vector<TableViewCellPtr>> m_reuse;
    // Empty when nothing is selected; a single value, so at most one row is selected at a time.
    std::optional<IndexPath> m_selected;
    View* m_tableHeader { nullptr };
    View* m_tableFooter { nullptr };
};

} // namespace ui
