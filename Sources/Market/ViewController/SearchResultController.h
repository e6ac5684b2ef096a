#pragma once

#include "Market/CustomClasses/ViewBaseController.h"
#include "UI/TableView.h"
#include "UI/Weak.h"

#include <string>

class ViewBase;

// What the two search result screens (1 and 40) share: a list of code and name rows under a
// "返回" that closes the list and the keypad below it. Each screen says where its rows come
// from and what a tapped row opens.
class SearchResultController : public ViewBaseController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    ~SearchResultController() override;

    void loadSelfView() override;
    void viewWillAppear(bool animated) override;

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    // The back button: the list, then the screen below it.
    void cancelSearch();
    void loadTableView();

    ui::TableView* tableView() const { return m_table; }

    // The cell's labels: bold 19-point white, framed by the font's x-height and cap height.
    static void layoutRow(class customerLabelCell& cell, const std::string& code, const std::string& name);

protected:
    SearchResultController(const char* title, gfx::Color tableBackground);

    virtual size_t rowCount() const = 0;
    virtual const std::string& codeAt(size_t row) const = 0;
    virtual const std::string& nameAt(size_t row) const = 0;
    virtual void openRow(size_t row) = 0;
    // The screen's own view, a ViewBase that hears the engine.
    virtual std::unique_ptr<ViewBase> makeView(const gfx::Rect& frame) = 0;
    // Opens this screen (unless it is on the stack) and shows the new rows.
    void showAnswer(int screenId);

    ViewBase* m_view { nullptr };
    ui::TableView* m_table { nullptr };

private:
    ui::Weak<ui::TableView> m_tableRef;
    const char* m_title;
    gfx::Color m_tableBackground;
};
