#pragma once

#include "Market/View/StockListView.h"

#include <string>
#include <vector>

class StockList;

// The watch list's quote table: the user's own codes asked for by code (list 107, the first
// hundred at once, beyond them a page at a time), sorted here with the row comparators and paged
// here, 20 rows a page, in the columns the user chose for it.
class SelfSelListView : public StockListView {
public:
    static constexpr int kWindow = 100;  // codes asked for at once
    // What the browsing history does otherwise.
    struct Kind {
        int row;                  // list row id
        const char* caption;      // title of column 0 and of the screen
        const char* settingsKey;  // FieldSettings.plist keys
        bool fillsToTheEnd;       // one fill shows every row from offsetpos on
    };

    SelfSelListView(const gfx::Rect& frame, ui::ViewController* controller);

    void buildListHeader() override;
    void FillRows() override;
    void requestListData(int row, int typeId, int direct, int pos, int num) override;
    void responseList(void* data) override;
    void responseUpdate(void* timer) override;
    void pageUp() override;
    void pageDown() override;
    void reset() override;
    // Its own codes, whichever list an answer names.
    std::string shownList() const override { return std::to_string(m_kind.row); }
    std::string getTitle() const;

    // Asks for the codes around the shown page with the given sort.
    virtual void requestWindow(int typeId, int direct);

protected:
    SelfSelListView(const gfx::Rect& frame, ui::ViewController* controller, const Kind& kind);

    virtual std::vector<StockList>& answerRows() const;
    virtual int codeCount() const;
    virtual int fieldMask() const;
    // The header tap's request; the watch list also takes it as the screen's refresh.
    virtual void headerRequest(int typeId, int direct);
    // Turns to the page at offsetpos, asking for it when it is not held.
    virtual void showPage(bool down);
    void showHeldPage();
    // An answer while the page shown lies past the codes held (codes were removed since): the page
    // that is their last now becomes the page shown; true when it did.
    bool turnBackWhenPastTheCodes();

    const Kind& m_kind;
};
