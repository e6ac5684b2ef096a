#pragma once

#include "Trade/View/FundQueryTable.h"
#include "UI/AlertView.h"
#include "UI/Weak.h"

#include <string>
#include <vector>

// Trade screen 29, "基金撤单": the fund orders of the last 30 days, ten to a page. A tap asks to
// confirm the order's cancellation; an accepted one reads the page on show again.
class FundCancelTableController final : public FundQueryTable, public ui::AlertViewDelegate {
public:
    static constexpr int kRequestType = 0;
    static constexpr const char* kConfirmTitle = "基金撤单确认信息";
    static constexpr const char* kConfirmClosing = "  确认撤单请选择[确定]，取消撤单请选择[取消]。";
    static constexpr const char* kResultTitle = "基金信息";
    static constexpr const char* kWaiting = "  撤单请求提交中，请稍后......";

    FundCancelTableController();
    static const TradeQuery& cancelQuery();
    // The order list of the last 30 days from that row, for this screen.
    static bool requestPage(int start);
    // The fund order columns without a dictionary; the order list (30) shows another kind tag.
    static std::vector<TradeQuery::Column> orderColumns(int kindTag);

    void onClicked(WTViewBase* view, void* userdata) override;
    void responseC(int function, void* userobj) override;
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override;

private:
    // What the cancellation sends, taken from the record its confirmation shows, so that a list
    // read in between cannot put another order under the user's "确定".
    struct Order {
        std::string code, contract, time, shares;
    };
    void cancel();

    Order m_confirmed;
    ui::Weak<ui::AlertView> message;
    ui::Weak<ui::AlertView> Promsg;
};
