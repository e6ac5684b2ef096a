/*
 * Runs the program in this process on a headless host, with a simulator child process answering
 * its requests over loopback. The fixture starts the simulator, points the program at its dispatch
 * port through an environment variable and launches the application; the test then works on
 * screens taken from the registry. Answers arrive through the main run loop, so a step ends when
 * polling sees the screen, alert or engine value it expects. The steps share one launch and the
 * engine singletons, so what one leaves behind is what the next starts from.
 */
#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Hosts/HeadlessHost.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/TradeScreens.h"
#include "Market/CustomClasses/UITabelList.h"
#include "Market/CustomClasses/customerLabelCell.h"
#include "UI/Label.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/UserPower.h"
#include "Market/ViewController/AccountInfoController.h"
#include "Market/ViewController/RegistController.h"
#include "Market/ViewController/SecuritiesTraderListController.h"
#include "Market/ViewController/SubscriberLoginC.h"
#include "Market/ViewController/VerifyCodeController.h"
#include "QelViewControllerMgr.h"
#include "Qel_IphoneAppDelegate.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/WTNetAsk.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "UI/AlertView.h"
#include "UI/Button.h"
#include "UI/TableView.h"
#include "UI/TextField.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/Patience.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

// The program in this process against qel-sim over loopback, as a user goes: the subscriber
// login and its rights, a phone bound with the code the simulator "texts", and a broker picked
// on the way into trading.
class SubscriberEndToEnd : public testing::Test {
protected:
    // The simulator has to be running before its dispatch port can be read, and QEL_DISPATCH is
    // set before start() creates the application. The saved account has mobile, password and
    // broker name filled in, which is what later lets the chosen broker start a session.
    SubscriberEndToEnd() : sim(QEL_SIM_PATH, folder, { "--login-notice", "" })
    {
        base::log::setSystemEnabled(false);
        setenv("QEL_DISPATCH", ("127.0.0.1:" + std::to_string(sim.port("dispatch"))).c_str(), 1);
        host.setInstantAnimations(true);
        MobileAccountList account;
        account.mobile = "13800138000";
        account.password = "123456";
        account.qsname = "临川证券";
        TradeDataEngine::Instance().MobileAccountArray = { account };
    }
    // The trade session is ended and waited for first, then the application goes, then the
    // registry with its screens. The simulator stops last, so it is still there while the session
    // closes.
    ~SubscriberEndToEnd() override
    {
        WT_EndInstance();
        WT_WaitEndInstance(testing_support::kPatienceMs);
        app.reset();
        QelViewControllerMgr::releaseInstance();
        sim.stop();
    }

    // The first wait allows 30 seconds for the welcome view to go and the home screen to come up.
    // The second closes alerts on each poll, because one left open would lie over the controls
    // tapped next.
    bool start()
    {
        app = std::make_unique<Qel_IphoneAppDelegate>(host.window());
        host.launch(app.get());
        return until([&] { return !app->welcomeV && host.topViewController() == registry().view_array[screens::kHome]; }, 30)
            && until([&] { closeAlerts(); return host.alerts().empty(); });
    }
    // Pumps the main run loop until the condition holds, or returns false when the time runs out.
    // Animations are finished before the condition is tested, so it sees screens in their final
    // place.
    bool until(const std::function<bool()>& done, double seconds = testing_support::kPatienceSeconds)
    {
        return base::RunLoop::main().runUntil([&] { host.finishAnimations(); return done(); }, seconds);
    }
    void closeAlerts()
    {
        for (ui::AlertView* alert : ui::AlertView::shownAlerts())
            alert->dismissWithClickedButtonIndex(-1, false);
    }
    bool alertSays(const std::string& message)
    {
        return until([&] {
            for (const auto& shown : host.alerts())
                if (shown.message == message)
                    return true;
            return false;
        });
    }
    void open(int id)
    {
        registry().switchCurView(id);
        host.finishAnimations();
    }
    void type(ui::TextField* field, const std::string& text)
    {
        field->setText("");
        host.tap(field);
        host.typeText(text);
    }
    QelViewControllerMgr& registry() { return QelViewControllerMgr::Instance(); }
    DataEngine& engine() { return DataEngine::Instance(); }
    ui::ViewController* top() { return host.topViewController(); }

    // Members are built in this order and destroyed in reverse: the simulator is given the folder,
    // so the folder comes first and outlives it, and the application is made on the host's window,
    // so it is declared after the host.
    testing_support::TempDir folder;
    testing_support::SimProcess sim;
    ui::HeadlessHost host { ui::HeadlessHost::Time::Real };
    std::unique_ptr<Qel_IphoneAppDelegate> app;
};

TEST_F(SubscriberEndToEnd, LogInWithEveryRightBindAPhoneAndPickABroker)
{
    ASSERT_TRUE(start()) << sim.errors();

    // The subscriber with every right: back to the root, the rights all valid on screen 30.
    open(screens::kSubscriberLogin);
    auto& login = dynamic_cast<SubscriberLoginC&>(*registry().view_array[screens::kSubscriberLogin]);
    type(login.userNameT, "vip");
    type(login.pwT, "vip888");
    until([&] { return !login.closeButton()->isHidden(); });
    host.tap(login.closeButton());
    // The keyboard gone, the login button is the one tapped.
    until([&] { return login.closeButton()->isHidden(); });
    host.tap(login.loginBtn);
    ASSERT_TRUE(until([&] { return top() == registry().view_array[screens::kHome] && host.alerts().empty(); })) << sim.errors();
    ASSERT_TRUE(engine().userpower);
    EXPECT_NE(engine().cur_sessionid, 0u);
    open(screens::kAccountInfo);
    auto& info = dynamic_cast<AccountInfoController&>(*registry().view_array[screens::kAccountInfo]);
    ASSERT_TRUE(until([&] { return engine().userscores != 0; }));
    UITabelList& list = *info.list();
    ui::TableView& table = *list.uitable();
    ASSERT_EQ(list.numberOfRowsInSection(table, 1), 14);
    for (int row = 0; row < 14; ++row) {
        ui::TableViewCellPtr cell = list.cellForRowAtIndexPath(table, { 1, row });
        auto& labels = dynamic_cast<customerLabelCell&>(*cell);
        EXPECT_NE(labels.rightLabel()->text().find(" 有效"), std::string::npos) << labels.leftLabel()->text();
    }

    // Binding: the code comes from the simulator's log, as a user reads the text message.
    registry().popToRootView();
    open(screens::kBind);
    auto& bind = dynamic_cast<RegistController&>(*registry().view_array[screens::kBind]);
    bind.phoneTF->setText("13700137000");
    host.tap(bind.bindBtn);
    ASSERT_TRUE(alertSays("操作成功,验证码已发出"));
    ASSERT_TRUE(host.pressAlertButton("确定"));
    ASSERT_TRUE(until([&] { return top() == registry().view_array[screens::kVerifyCode]; }));
    std::smatch code;
    // The match keeps iterators into this string, and code[1] is read further down, so the log
    // must be a named copy that outlives it.
    const std::string log = sim.errors();
    ASSERT_TRUE(std::regex_search(log, code, std::regex("SMS to 13700137000: verification code ([0-9]{6})"))) << log;
    auto& verify = dynamic_cast<VerifyCodeController&>(*registry().view_array[screens::kVerifyCode]);
    verify.numTF->setText(code[1].str());
    host.tap(verify.verifyBtn);
    ASSERT_TRUE(alertSays("手机号码已成功绑定"));
    ASSERT_TRUE(host.pressAlertButton("确定"));
    EXPECT_STREQ(engine().reg_mobilephone, "13700137000");
    EXPECT_NE(engine().vaild_userid, 0);

    // A broker whose saved account is complete: pointed at its server, the session starts and
    // the trade login's account list opens.
    registry().popToRootView();
    engine().requestDelegageInfo(0, 0);
    registry().switchCurView(screens::kBrokerList, 1);
    auto& brokers = dynamic_cast<SecuritiesTraderListController&>(*registry().view_array[screens::kBrokerList]);
    ASSERT_TRUE(until([&] { return brokers.setiTdLArray.size() > 2; }));
    // Row 0 is the fixed entry above the brokers, so a row left at 0 means the name was not found.
    int row = 0;
    for (size_t i = 0; i < brokers.setiTdLArray.size(); ++i)
        if (brokers.setiTdLArray[i] == "临川证券")
            row = int(i);
    ASSERT_GT(row, 0);
    // Because of that fixed entry, row r belongs to account r - 1; row 3, for instance, is account
    // 2.
    ASSERT_EQ(TradeDataEngine::Instance().MobileAccountArray[size_t(row - 1)].mobile, "13800138000");
    engine().wtserverAddrlist.clear();
    host.tap(brokers.listRowView->cellForRowAtIndexPath({ 0, row }));
    ASSERT_TRUE(until([&] { return !engine().wtserverAddrlist.empty(); }));
    EXPECT_EQ(engine().wtserverAddrlist[0].port, sim.port("trade"));
    ASSERT_TRUE(until([&] {
        // The slot is read again on each poll, and the null check keeps an empty slot from
        // matching when no screen is on top.
        ui::ViewController* accountList = WTViewControllerMgr::Instance().view_array()[wtscreens::kAccountList];
        return accountList && top() == accountList;
    }, testing_support::kPatienceSeconds)) << sim.errors();
}
