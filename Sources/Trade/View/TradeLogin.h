#pragma once

#include "Trade/View/TradeLoginBase.h"
#include "UI/ActionSheet.h"
#include "UI/PickerView.h"

#include <string>
#include <vector>

// Trade screen 4: the login with an account not yet bound to the mobile number. The user picks
// the account type among those the broker supports (12011), types the account and the password;
// the branch is the one the account list or the branch picker left in PARAM12057.
class TradeLogin : public TradeLoginBase, public ui::PickerViewDataSource, public ui::PickerViewDelegate,
                   public ui::ActionSheetDelegate {
public:
    static constexpr const char* kNoType = "  券商未提供可登录的账号类型。";

    TradeLogin();

    // "选择": the type picker on an action sheet.
    void done();
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int numberOfComponentsInPickerView(ui::PickerView& picker) override;
    int numberOfRowsInComponent(ui::PickerView& picker, int component) override;
    std::string titleForRow(ui::PickerView& picker, int row, int component) override;
    void didSelectRow(ui::PickerView& picker, int row, int component) override;
    using TradeLoginBase::clickedButtonAtIndex;
    void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;

    const std::vector<std::string>& typeNames() const { return mArray; }

protected:
    std::optional<Account> chosenAccount() override;
    std::string bindingBranch(const Account& sent) const override;
    void addTypeRowExtras(ui::View& view) override;

private:
    // The types of the latest reply 12011.
    void loadTypes();
    void showFirstType();

    std::vector<std::string> typecode;
    std::vector<std::string> mArray;
    int selectrow { 0 };
};
