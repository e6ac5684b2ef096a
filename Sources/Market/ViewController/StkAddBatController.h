#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/DataProvider/AnswerWait.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "UI/TableView.h"
#include "UI/TextField.h"
#include "UI/Weak.h"

#include <string>

class StkAddBat;

namespace ui {
class Button;
}

// Screen 34, "批量处理": edits the watch list 50 codes a page. Rows can be deleted and the
// selected row moved up, down, to the top or the bottom (a second press at a page's edge goes to
// the whole list's edge); a typed code is looked up and added in front. Every change acts on
// the engine's list at once; leaving saves it and asks for the watch list below.
class StkAddBatController : public ViewBaseController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public ui::TextFieldDelegate {
public:
    static constexpr int kScreenId = screens::kStockAddBatch;
    static constexpr int kPageRows = 50;

    StkAddBatController();
    ~StkAddBatController() override;

    void loadSelfView() override;
    void showSelfView() override;
    void removeSelfView() override;
    void viewWillDisappear(bool animated) override;
    void showCloseKeyBoard(const base::Notification& notification) override;
    void hideCloseKeyBoard(const base::Notification& notification) override;

    void responseSelfStock(void* data) override;
    void responseSecurityStatic(void* data) override;
    void responseSelfSelOperation(int32_t result) override;
    void responseNoData() override;

    // Move buttons by tag: 1 to the top, 2 up, 3 down, 4 to the bottom.
    void btnAction(int tag);
    // Moves page row `from` to page row `to` (-1: the last row of the page before; 50: the first
    // of the next; both 0: the front of the whole list).
    void setFieldValue(int from, int to);
    void pageUp();
    void pageDown();
    void preBtnAction();
    void nextBtnAction();
    void refreshFooterViewStatus();
    std::string getTitle() const;
    void addOK();
    void closeAction();

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    bool shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range, const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    int offsetpos { 0 };
    int nRowIndex { 0 };
    ui::TextField* addTF { nullptr };
    ui::Weak<ui::Button> closeBtn;  // lies on the window, over the keyboard
    ui::View* toolbar { nullptr };
    ui::View* headerView { nullptr };
    ui::View* footerView { nullptr };
    StkAddBat* sel_tableView { nullptr };
    ui::View* mView { nullptr };

private:
    int codeCount() const;
    void requestPage();
    void selectRow(int row);
    // The selected row's blue on the rows shown.
    void paintSelection();
    // The watch-list position of the code page row `row` shows; -1 when it shows none.
    int listIndexOfRow(int row) const;

    // An added code's lookup is out. Lost, it would take a later lookup's record (the keypad's)
    // or an empty answer as its own: it lapses with the request, the code left in the field.
    AnswerWait m_addLookup;
    ui::Weak<ui::TextField> m_field;
    ui::Weak<ui::TableView> m_table;
};
