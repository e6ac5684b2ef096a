#pragma once

#include "Trade/DataProvider/WTDataEngineOberverInterface.h"
#include "Trade/View/TradeQuery.h"
#include "Trade/View/WTViewBaseController.h"
#include "Trade/View/WTViewOperation.h"
#include "UI/Weak.h"

class TradeQueryList;

// The host of a trade query screen: asks for the first page each time the screen comes into
// view, rebuilds the list on the member's reply, keeps "caption page / pages" in the title after
// every trade reply, and shows a tapped row's details. Members differ only in their TradeQuery;
// a member with more to do (cancelling a row) overrides the tap or the reply.
class TradeQueryTable : public WTViewBaseController, public WTDataEngineOberverInterface, public WTViewOperation {
public:
    static constexpr double kListWidth = 320;
    static constexpr double kListHeight = 392;
    static constexpr const char* kDetailTitle = "信息";
    static constexpr const char* kDetailButton = "返回";

    explicit TradeQueryTable(const TradeQuery& query);
    ~TradeQueryTable() override;

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void responseC(int function, void* userobj) override;
    void onClicked(WTViewBase* view, void* userdata) override;
    // The session ended: its rows go at once, the list back to its first page.
    void sessionEnded();

    TradeQueryList* listRowView() const { return m_list.get(); }
    const TradeQuery& query() const { return m_query; }

protected:
    void loadView() override;
    // The record under the row where the touch began; none outside the page.
    bool selectedRecord(size_t& index) const;

private:
    void stepBackFromEmptiedPage(TradeQueryList& list);

    const TradeQuery& m_query;
    ui::Weak<TradeQueryList> m_list;
    bool m_attached { false };
};
