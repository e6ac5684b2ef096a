#pragma once

#include "Market/CustomClasses/ViewBaseController.h"
#include "UI/TableView.h"
#include "UI/Weak.h"

#include <string>
#include <vector>

class IndexBarView;

// The frame the market menus share (global markets, Hong Kong market, decision system): a menu
// table over a strip with the watch-list button and the index ticker, the bottom toolbar and the
// search button. Each menu gives its rows and what a tapped row opens.
class MarketMenuController : public ViewBaseController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // An illustrated row: logo image, description and badge (the row's keypad function code).
    // A plain row shows its description only.
    struct Row {
        std::string logo;
        std::string desc;
        std::string badge;
    };
    struct Look {
        const char* title;
        bool illustrated;  // 86-point picture rows on dark grey; else plain rows on the grouped background
        int watchTag;
    };

    ~MarketMenuController() override;

    void loadSelfView() override;
    // The strip's watch-list button: the watch list asked for, opened from the root.
    void btnAction(int tag);

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    const std::vector<Row>& rows() const { return m_rows; }
    ui::TableView* tableView() const { return m_table; }
    ui::Button* watchButton() const { return m_watchButton; }

    ui::View* IndexView { nullptr };

protected:
    // The look lives as long as the screen.
    MarketMenuController(const Look& look, std::vector<Row> rows);

    virtual void rowTapped(size_t row) = 0;
    // Asks for the first 20 rows of a quote list with the list count reset.
    static void requestFirstPage(int listRow, int mask, int sort);

    std::vector<Row> m_rows;

private:
    const Look& m_look;
    ui::TableView* m_table { nullptr };
    ui::Weak<ui::TableView> m_tableRef;
    ui::Button* m_watchButton { nullptr };
};
