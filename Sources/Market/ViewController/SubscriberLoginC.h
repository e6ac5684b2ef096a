#pragma once

#include "Core/Timer.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/ViewController/KeyboardCloseButton.h"
#include "Market/ViewController/PrebuiltRows.h"
#include "UI/TableView.h"
#include "UI/TextField.h"
#include "UI/Weak.h"

#include <map>
#include <string>
#include <vector>

namespace ui {
class ActivityIndicatorView;
class Button;
class Label;
class Switch;
}

// Screen 33, "澄衡登录": the subscriber login that brings the Level-2 session id and the user
// rights. Name and password with grey placeholders, the switches "自动登录" and "记住用户名与密码",
// "登录"/"取消", the registration page and the hotline. A login waits behind a button-less alert
// for at most 30 s; after a time-out the engine drops the late answer. A silent login's answer is
// not the screen's to tell (the registry tells its refusal).
class SubscriberLoginC : public ViewBaseController,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate,
                         public ui::TextFieldDelegate {
public:
    static constexpr int kScreenId = screens::kSubscriberLogin;
    static constexpr double kWaitSeconds = 30.0;
    static constexpr double kTimeOutShownSeconds = 2.0;
    static constexpr const char* kWaitingText = "正在登录, 请稍后...";
    static constexpr const char* kTimedOutText = "登录超时, 请检查网络状态";

    SubscriberLoginC();
    ~SubscriberLoginC() override;

    void loadSelfView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void showCloseKeyBoard(const base::Notification& notification) override;
    void hideCloseKeyBoard(const base::Notification& notification) override;
    void responseNewMobileLogin(void* data) override;

    void login();
    void back();
    void TelAction();
    void closeAction();
    void registration();

    int numberOfSectionsInTableView(ui::TableView& table) override;
    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::string titleForHeaderInSection(ui::TableView&, int) override { return {}; }
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return false; }
    double heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    bool shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range, const std::string& replacement) override;
    bool textFieldShouldClear(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    void willPresentAlertView(ui::AlertView& alert) override;
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override;
    void didDismissWithButtonIndex(ui::AlertView& alert, int index) override;

    ui::TextField* userNameT { nullptr };
    ui::TextField* pwT { nullptr };
    ui::Label* lNameBG { nullptr };
    ui::Label* lPWBG { nullptr };
    ui::Switch* saveUserData { nullptr };
    ui::Switch* autoLogin { nullptr };
    ui::Button* loginBtn { nullptr };
    ui::Button* backBtn { nullptr };
    ui::Button* telBtn { nullptr };
    ui::TableView* centerTV { nullptr };
    ui::AlertView* waitingAlert() const { return loginWaiting.get(); }
    ui::ActivityIndicatorView* spinner() const { return activityView.get(); }
    ui::Button* closeButton() const { return closeBtn.button(); }

private:
    void fillForm();
    void saveSwitches();
    void setAlertLoginWaiting(const std::string& title, const std::string& message);
    void alertLoginTimeOut(base::Timer& timer);
    void alertLoginClose();
    void showPlaceholder(ui::TextField& field, bool shown);
    ui::Label* placeholderOf(const ui::TextField& field) const;

    std::vector<std::string> loginInfo;
    std::map<int, std::vector<std::string>> tableViewDic;
    // The fields and the table as the destructor finds them: at the program's end the
    // navigation may have taken this screen's view (and them) down first.
    ui::Weak<ui::TextField> m_nameField;
    ui::Weak<ui::TextField> m_passwordField;
    ui::Weak<ui::TableView> m_table;
    ui::Weak<ui::AlertView> errAl;
    ui::Weak<ui::AlertView> errAl2;
    ui::Weak<ui::AlertView> loginWaiting;
    ui::Weak<ui::ActivityIndicatorView> activityView;
    KeyboardCloseButton closeBtn;
    PrebuiltRows m_rows;
    uint64_t timerOut { 0 };  // identity of the time-out that counts; earlier ones are stale
    std::vector<base::TimerHandle> m_timers;
};
