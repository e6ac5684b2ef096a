#pragma once

#include "Trade/DataProvider/WTDataEngineOberverInterface.h"
#include "Trade/View/TradeInputFilter.h"
#include "Trade/View/WTFormParts.h"
#include "Trade/View/WTTableViewBaseController.h"
#include "UI/ActionSheet.h"
#include "UI/AlertView.h"
#include "UI/Weak.h"

#include <string>
#include <vector>

namespace base {
struct Notification;
}
namespace ui {
class Button;
class ScrollView;
class TextField;
}

// Trade screen 51, "权证行权": shareholder account, the six-character exercise code (looked up at
// its sixth character: price, name and the quantity held), price and quantity. "确定" sends the
// exercise (12020) at once, without a confirmation, and the form stays as it is.
class Warrant : public WTTableViewBaseController, public WTDataEngineOberverInterface, public ui::ActionSheetDelegate,
                public ui::AlertViewDelegate {
public:
    static constexpr const char* kNoPrice = "  股票价格必须填写。";
    static constexpr const char* kNoQuantity = "  股票数量必须填写。";
    static constexpr const char* kBadCode = "  行权代码须为 6 位数字。";
    static constexpr const char* kNoAccount = "  没有可用的股东账号，不能行权。";
    static constexpr int kLookupTag = 6;
    static constexpr int kHoldingTag = 4;

    Warrant();
    ~Warrant() override;

    void viewWillAppear(bool animated) override;

    // "选择": the account picker.
    void done();
    // "确定" (tag 0).
    void iconAction(ui::Button* sender);
    void stopEditing(const base::Notification& notification);

    void responseC(int function, void* userobj) override;

    void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // 0 account, 1 code, 2 price, 3 quantity, 4 name, 5 available quantity.
    ui::TextField* field(int n) const;
    ui::Button* confirmButton() const { return m_confirm; }
    int getSelectRow() const { return m_accounts.selectrow; }

protected:
    void loadView() override;

private:
    void lookupAnswered();
    void forgetQuote();
    void takeAccounts();

    TradeInputFilter m_filter;
    ui::ScrollView* findView { nullptr };
    ui::TextField* tx0 { nullptr };
    ui::TextField* tx1 { nullptr };
    ui::TextField* tx2 { nullptr };
    ui::TextField* tx3 { nullptr };
    ui::TextField* tx4 { nullptr };
    ui::TextField* tx5 { nullptr };
    ui::Button* m_confirm { nullptr };
    wt::AccountPicker m_accounts;
    // Exchange code and market of this form's own accepted lookup, the code it answered and the
    // session it answered in; cleared whenever the code changes.
    std::string w1021;
    std::string m1003;
    std::string m_quotedCode;
    std::string m_lookupCode;
    unsigned m_quotedSession { 0 };
    unsigned m_session { 0 };
    ui::Weak<ui::AlertView> okmsg;
};
