#pragma once

#include "Trade/DataProvider/WTDataEngineOberverInterface.h"
#include "Trade/View/TradeInputFilter.h"
#include "Trade/View/WTFormParts.h"
#include "Trade/View/WTScreenSetters.h"
#include "Trade/View/WTTableViewBaseController.h"
#include "UI/ActionSheet.h"
#include "UI/AlertView.h"
#include "UI/Weak.h"

#include <optional>
#include <string>
#include <vector>

namespace base {
struct Notification;
}
namespace ui {
class Button;
class Label;
class ScrollView;
class TextField;
}

// The template of the one-page order screens: account, code, price and quantity over the
// looked-up quote (latest price, the quantity the account may trade, the limits), "确定" under
// the last row. Typing the sixth code character looks the security up under the form's request
// type tag; the reply fills the prices, chooses the account and asks for the quantity. "确定"
// checks the input, shows a confirmation of the values it captures and sends exactly those.
class OrderForm : public WTTableViewBaseController, public WTScreenSetters, public WTDataEngineOberverInterface,
                  public ui::ActionSheetDelegate, public ui::AlertViewDelegate {
public:
    static constexpr const char* kNoCode = "  股票代码必须填写。";
    static constexpr const char* kShortCode = "  股票代码须为完整 6 位。";
    static constexpr const char* kNotLookedUp = "  股票代码尚未查询成功，请稍后再试。";
    static constexpr const char* kForeignAccount = "  股东账号不属于当前登录的账户，请重新选择。";
    static constexpr const char* kSubmitting = "  委托提交中，请稍后......";
    static constexpr const char* kAccepted = "  委托请求提交成功。合同号为：";
    static constexpr const char* kCodeTitle = "股票名称";
    static constexpr double kRowStep = 45;

    // What differs between the members of the family.
    struct Kind {
        const char* title;
        const char* priceLabel;
        const char* quantityLabel;
        const char* availableLabel;
        const char* confirmTitle;
        const char* noPrice;
        const char* noQuantity;
        const char* orderKind; // tag 1026
        int lookupTag;         // request type tag of 11102
        int orderTag;          // request type tag of 11116
        // A code given by a chart screen is locked at once, not when its lookup answers.
        bool lockAtOnce;
        // The quantity row on black (the buy form's).
        bool darkAvailable;
        const char* accountLabel = "股东账号";
        const char* codeLabel = "股票代码";
        // The available quantity above the name and latest price (the share-transfer form).
        bool availableAbove = false;
    };

    explicit OrderForm(const Kind& kind);
    ~OrderForm() override;

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // "选择": the account picker on an action sheet.
    void done();
    // "确定" (tag 0).
    void iconAction(ui::Button* sender);
    void stopEditing(const base::Notification& notification);

    void responseC(int function, void* userobj) override;

    void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override;

    int getSelectRow() const { return m_accounts.selectrow; }
    ui::TextField* field(int n) const;
    ui::Label* nameLabel() const { return ts4; }
    ui::Label* bracketName() const { return tsname; }
    ui::Button* confirmButton() const { return m_confirm; }
    const Kind& kind() const { return *m_kind; }

protected:
    void loadView() override;

    // The order of a confirmation: each value as it goes into its zero-filled request field.
    struct Order {
        std::string account, name, code, price, quantity, exchange, category;
        // The share-transfer form's kind code, counterparty seat and agreement number.
        std::string kindCode, seat, promise;
    };

    // Fills the account of a lookup reply; the exchange code of the security is given.
    virtual void chooseAccount(const std::string& exchange);
    // The quantity request that follows an accepted lookup.
    virtual void requestAvailable(const std::string& price) = 0;
    // The replies of the quantity request and the refusals a form shows; true when handled.
    virtual bool responseOwn(int function) = 0;
    // A refused value of the submit beyond the common checks ("" when none).
    virtual std::string submitRefusal() const { return {}; }
    // An order goes out only on one of the login's accounts of the looked-up security's
    // exchange: else the refusal naming that exchange.
    std::string exchangeRefusal() const;
    // The sell-from-holdings form: the account row without "选择", the code never editable.
    virtual bool fromHoldings() const { return false; }
    virtual void resetOnAppearance();
    // What the confirmation captures beyond the common values; false (and an alert) refuses.
    virtual bool captureMore(Order& order) { (void)order; return true; }
    // Sends the confirmed order (the waiting alert is up); false when a value did not fit.
    virtual bool sendOrder(const Order& order);
    // The replies of the order request; true when handled.
    virtual bool orderReply(int function);
    // Another look of the form: title, captions and what the submit checks say.
    void setKind(const Kind& kind);
    // The success alert with the contract number.
    void accepted(const std::string& contract);
    // Selects the customer's account equal to the one a holdings reply named (the last match).
    void selectHeldAccount(const std::string& account);
    // Session start or end since the form last looked: fields, copied accounts and kept codes go.
    void forgetOtherSession();

    // A refusal of one of the form's own requests: the waiting alert goes, the server's text shows.
    void refused();
    // The holdings of the shown account in the shown code, one row (11146).
    void requestHolding(int tag);
    // Reply 11147: the sellable quantity, and the account the holding names when asked for it.
    void showSellable(std::optional<std::string>* account);

    // The lookup of a six-character code under the form's tag; false (and an alert) when the
    // code cannot stand in its field.
    bool sendLookup(const std::string& code);
    // Chooses account i of the customer's shareholder accounts.
    void selectAccount(size_t i);
    // The number of customer accounts with an exchange code each (the shorter list).
    static size_t accountCount();
    // Converts each text into its 20-byte field; false (and an alert) when one does not fit.
    static bool fitFields(std::initializer_list<std::pair<const std::string*, std::string*>> fields);
    // The lock of a code given by a chart screen.
    void lockCode(bool dimmed);
    ui::TextFieldDelegate* inputFilter() { return &m_filter; }

    ui::ScrollView* findView { nullptr };
    ui::TextField* tx0 { nullptr };
    ui::TextField* tx1 { nullptr };
    ui::TextField* tx2 { nullptr };
    ui::TextField* tx3 { nullptr };
    ui::TextField* tx4 { nullptr };
    ui::TextField* tx5 { nullptr };
    ui::TextField* tx6 { nullptr };
    ui::TextField* tx7 { nullptr };
    ui::Label* tsname { nullptr };
    ui::Label* ts2 { nullptr };
    ui::Label* ts3 { nullptr };
    ui::Label* ts4 { nullptr };
    ui::Label* m_availableLabel { nullptr };
    ui::Button* m_confirm { nullptr };
    wt::AccountPicker m_accounts;
    std::string str1036;
    // bbuysend / bsellsend: the code came from a chart screen and stays fixed for the visit.
    bool bcodesend { false };
    // Exchange code and market category of this form's own accepted lookup, and the code it
    // answered; cleared whenever the code changes.
    std::string gc1021;
    std::string m1003;
    std::string m_quotedCode;
    // The code given to setCode, as it went into the lookup.
    std::string gc1036;

private:
    void buildRows();
    ui::TextField* addRow(int row, const char* label, double width, ui::Label** title = nullptr);
    void lookupAnswered();
    void forgetQuote();
    void clearFields();
    bool capture(Order& order);
    // The alert text of a price that is no plain number or a quantity that is not whole; "" when fine.
    std::string malformedInput() const;
    void submit();

    const Kind* m_kind;
    TradeInputFilter m_filter;
    std::string m_lookupCode;
    unsigned m_session { 0 };
    unsigned m_quotedSession { 0 };
    Order m_confirmed;
    ui::Weak<ui::AlertView> message;
    ui::Weak<ui::AlertView> okmsg;
    ui::Weak<ui::AlertView> AlertMsg;
};
