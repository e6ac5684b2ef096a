#pragma once

#include "Trade/View/TradeQueryTable.h"
#include "UI/AlertView.h"
#include "UI/Weak.h"

#include <array>
#include <string>

// Trade screen 15, "交易撤单": the day's orders that can still be cancelled, ten to a page. A tap
// asks to confirm the order's cancellation; the server's answer is shown, and closing it reads
// the page on show again.
class CancelTableController final : public TradeQueryTable, public ui::AlertViewDelegate {
public:
    static constexpr const char* kConfirmTitle = "撤单确认信息";
    static constexpr const char* kConfirmClosing = "  确认撤单请选择[确定]，取消撤单请选择[取消]。";
    static constexpr const char* kWaiting = "  撤单请求提交中，请稍候......";
    static constexpr const char* kTooLong = "  撤单信息过长，无法提交。";

    CancelTableController();
    static const TradeQuery& cancelQuery();

    void onClicked(WTViewBase* view, void* userdata) override;
    void responseC(int function, void* userobj) override;
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override;

private:
    // What the cancellation sends, taken from the record when its confirmation is shown, so that
    // a list read in between cannot put another order under the user's "确定".
    struct Order {
        std::string code, name, kind, contract, account, market;
    };
    void cancel();

    Order m_confirmed;
    ui::Weak<ui::AlertView> message;
    ui::Weak<ui::AlertView> Promsg;
    ui::Weak<ui::AlertView> sendmsg;
};
