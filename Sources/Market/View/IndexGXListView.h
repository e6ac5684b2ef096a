#pragma once

#include "Market/CustomClasses/ScrollTableListViewBase.h"

#include <string_view>

namespace ui {
class Label;
}

// The open index's constituents with their change and the index points each contributed,
// sorted by the contribution. Only the contribution column sorts; the list does not page. Every
// instance takes over every contribution answer, whoever asked.
class IndexGXListView : public ScrollTableListViewBase {
public:
    IndexGXListView(const gfx::Rect& frame, ui::ViewController* controller);

    static constexpr int kSortByContribution = 17;

    void buildListHeader() override;
    void FillRows() override;
    // Asks the same market again; the list row id and sort column id are not sent.
    void requestListData(int row, int typeId, int direct, int pos, int num) override;
    void pageUp() override {}
    void pageDown() override {}
    void responseIndexGX(void*) override;
    std::string getTitle() override { return "指数贡献"; }
    void reloadContents() override;
    void clearViewData() override;
    // The constituents of the index asked for.
    std::string shownList() const override { return markettype; }
    // An answer for the index came since the list was last cleared (its rows, or none).
    bool holdsAnswerFor(std::string_view index) const { return m_answered && index == markettype; }

    // Under the header, as the pool lists say it, while the last answer held no constituent.
    static constexpr const char* kNoRows = "-无记录-";

    char markettype[10] {};
    ui::Label* labelNoData { nullptr };  // owned by the view

private:
    bool m_answered { false };
};
