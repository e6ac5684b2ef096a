#pragma once

#include "Trade/DataProvider/WTDataEngineOberverInterface.h"
#include "Trade/View/TradeReplyWait.h"
#include "Trade/View/WTTextListController.h"
#include "UI/AlertView.h"
#include "UI/Weak.h"

// Trade screen 11: the trade accounts bound to the selected mobile number (masked), then
// "增加新账户" and "删除旧账户". A bound row logs in with that account (39); a new account goes
// through mobile online trading and the region and branch pickers, or straight to the login (4).
class AccountList : public WTTextListController, public WTDataEngineOberverInterface, public ui::AlertViewDelegate {
public:
    static constexpr const char* kTitle = "中国云岫证券账户";
    static constexpr const char* kAddRow = "增加新账户";
    static constexpr const char* kRemoveRow = "删除旧账户";
    static constexpr const char* kReading = "  读取中......";
    static constexpr const char* kNoFlags = "  尚未读取到账户信息，请重新进入委托。";
    static constexpr const char* kNoMobile = "  没有选中的手机账户。";

    AccountList();
    ~AccountList() override;

    void viewWillAppear(bool animated) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override;
    void responseC(int function, void* userobj) override;

    // The text of the confirmation of mobile online trading for a broker.
    static std::string confirmationText(const std::string& broker);

protected:
    void loadView() override;
    void viewDidDisappear(bool animated) override;

private:
    void rebuildRows();
    void addAccount();
    void openBoundAccount(size_t index);

    ui::Weak<ui::AlertView> message;
    ui::Weak<ui::AlertView> m_confirmation;
    // The regions asked for on "确定": their reply opens the region picker.
    TradeReplyWait regionsWait;
};
