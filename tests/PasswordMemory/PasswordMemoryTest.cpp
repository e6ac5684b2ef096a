// No clear copy of a password outlives its use. The program runs in a child forked from this
// process against one qel-sim and does what the user does: the subscriber login, 重新登录, the
// trade login and leaving trading. After each it stops itself, and this process searches every
// byte of the child's writable memory (heap, stacks, the sanitizer's quarantine of freed room)
// through /proc for each password, as it goes on the wire (ASCII: the same in UTF-8 and GB18030).
// Only the copies the README names may be found.
#include "Core/RunLoop.h"
#include "DemoAccount.h"
#include "Foundation/Paths.h"
#include "Foundation/PropertyList.h"
#include "Foundation/Secret.h"
#include "Hosts/HeadlessHost.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/SystemSetTableViewC.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/DataProvider/AccountCipher.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/MarketOutbox.h"
#include "Market/ViewController/SubscriberLoginC.h"
#include "Market/ViewController/SystemSettingsController.h"
#include "QelViewControllerMgr.h"
#include "Qel_IphoneAppDelegate.h"
#include "Socket/Socket.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/WTNetAsk.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/View/TradeLoginBase.h"
#include "Trade/View/TradeMenu.h"
#include "UI/AlertView.h"
#include "UI/Button.h"
#include "UI/TableView.h"
#include "UI/Switch.h"
#include "UI/TextField.h"
#include "Util/SavedFiles.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/DrivenProgram.h"
#include "tests/Support/Patience.h"
#include "tests/Support/TempDir.h"
#include "tests/PasswordMemory/ProcessMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using testing_support::readFile;
using password_memory::described;
using password_memory::Found;
using password_memory::search;

// The passwords, made at run time from pieces: no literal of this program holds one whole, so
// what is found is the program's own copy. The child wipes what it typed.
std::string subscriberPassword() { return std::string("vip") + std::string(3, '8'); }
std::string tradePassword() { return std::string(6, '1'); }
// One the broker refuses.
std::string wrongTradePassword() { return std::string("9753") + std::string("10"); }
std::string communicationPassword()
{
    std::string out;
    for (char c = '1'; c <= '6'; ++c)
        out += c;
    return out;
}

// ---- the child: the program, driven as the user drives it

class Player : testing_support::DrivenProgram {
public:
    Player(const std::string& documents, int dispatch) : DrivenProgram(documents, dispatch)
    {
        // qel-sim's first demo customer's mobile account, saved: the start ends on the home
        // screen and the trade entry goes to its account list.
        MobileAccountList account;
        account.mobile = "13800138000";
        std::string comm = communicationPassword();
        account.password = comm;
        fnd::wipe(comm);
        account.qsname = "云岫证券";
        TradeDataEngine::Instance().MobileAccountArray = { account };
        fnd::wipe(account.password);
    }

    // What went wrong, or empty.
    std::string start() { return launch(); }

    // vip and the password typed on the login screen, "登录", with 记住用户名与密码 as `remember`
    // leaves it.
    std::string subscriberLogin(bool remember)
    {
        SubscriberLoginC& screen = loginScreen();
        if (screen.saveUserData->isOn() != remember)
            host.tap(screen.saveUserData);
        type(screen.userNameT, "vip");
        std::string password = subscriberPassword();
        type(screen.pwT, password);
        fnd::wipe(password);
        if (!screen.closeButton()->isHidden())
            host.tap(screen.closeButton());
        host.tap(screen.loginBtn);
        if (!until([&] { return top() == registry().view_array[screens::kHome] && host.alerts().empty(); }))
            return "the login did not return to the home screen";
        if (DataEngine::Instance().reg_userpws[0] == 0)
            return "the login kept no credentials";
        return settled();
    }
    std::string rememberedLogin() { return subscriberLogin(true); }
    std::string loginNotRemembered() { return subscriberLogin(false); }

    // 记住用户名与密码 turned on again and the login screen left: the password is sealed to disk.
    std::string rememberAgain()
    {
        SubscriberLoginC& screen = loginScreen();
        if (screen.saveUserData->isOn())
            return "记住用户名与密码 is on already";
        host.tap(screen.saveUserData);
        host.tap(screen.backBtn);
        if (!until([&] { return top() != &screen; }))
            return "取消 did not leave the login screen";
        if (std::string fault = settled(); !fault.empty())
            return fault;
        const fnd::plist::Value info = fnd::plist::readFile(SavedFiles::path(SavedFileId::UserInfo));
        if (!AccountCipher::isSealed(info.getString("Pwd")))
            return "the password was not sealed to disk";
        return {};
    }

    // The window away and back: the stored subscriber logs in by itself.
    std::string becomeActive()
    {
        DataEngine& engine = DataEngine::Instance();
        engine.userpower.reset();
        host.resignActive();
        host.becomeActive();
        if (!until([&] { return engine.userpower != nullptr; }))
            return "no login answer after becoming active";
        return settled();
    }

    // 重新登录 on the settings' account segment, confirmed; the login screen then shows.
    std::string relogin()
    {
        registry().popToRootView();
        host.finishAnimations();
        registry().switchCurView(screens::kSettings, 1);
        host.finishAnimations();
        auto& settings = dynamic_cast<SystemSettingsController&>(*registry().view_array[screens::kSettings]);
        ui::TableView& table = *settings.accountManagement()->uitable();
        table.scrollToRowAtIndexPath({ 0, 2 }, ui::TableViewScrollPosition::None, false);
        host.step();
        host.tap(table.cellForRowAtIndexPath({ 0, 2 }));
        if (!host.pressAlertButton("确定"))
            return "no 重新登录 alert";
        if (!until([&] { return top() == registry().view_array[screens::kSubscriberLogin]; }))
            return "重新登录 did not open the login screen";
        return settled();
    }

    // "委托", the saved account's first bound account, its trade password, "登录": the trade menu.
    std::string tradeLogin()
    {
        std::string password = tradePassword();
        std::string fault = typeTradePassword(password);
        fnd::wipe(password);
        if (!fault.empty())
            return fault;
        if (!until([&] { return dynamic_cast<TradeMenu*>(top()) != nullptr && host.alerts().empty(); }))
            return "the trade login did not reach the trade menu";
        return settled();
    }

    // The same with a password the broker refuses: 交易密码错误, 返回, and back to the home screen.
    std::string refusedTradeLogin()
    {
        std::string password = wrongTradePassword();
        std::string fault = typeTradePassword(password);
        fnd::wipe(password);
        if (fault.empty())
            fault = refusalBackHome("交易密码错误");
        return fault.empty() ? settled() : fault;
    }

    // "退出委托", confirmed.
    std::string leaveTrading()
    {
        auto* menu = dynamic_cast<TradeMenu*>(top());
        if (!menu)
            return "not on the trade menu";
        const auto row = std::find(menu->array.begin(), menu->array.end(), TradeMenu::kExitTitle);
        menu->tableView()->scrollToRowAtIndexPath({ 0, int(row - menu->array.begin()) }, ui::TableViewScrollPosition::Middle, false);
        host.step();
        host.tap(host.findViewWithText(TradeMenu::kExitTitle));
        if (!host.pressAlertButton("确定"))
            return "no 退出委托 alert";
        if (!until([&] { return dynamic_cast<TradeMenu*>(top()) == nullptr && g_head[0] == 0; }))
            return "退出委托 did not leave trading";
        return settled();
    }

private:
    // "委托", the saved account's first bound account, the password typed, "登录".
    std::string typeTradePassword(const std::string& password)
    {
        registry().popToRootView();
        host.finishAnimations();
        ScreenNavigator::current().enterTrade();
        if (!until([&] { return host.findViewWithText("10****01") != nullptr; }))
            return "the trade entry did not reach the account list";
        host.tap(host.findViewWithText("10****01"));
        auto* login = dynamic_cast<TradeLoginBase*>(top());
        if (!login)
            return "the account did not open its login";
        type(login->passwordField(), password);
        host.tap(host.findViewWithText("登录"));
        return {};
    }

    // The saves made and what was sent gone out: every market request queued, handed and
    // answered (a packet is wiped as its last byte goes, before its answer can come), and no trade
    // packet waiting.
    std::string settled()
    {
        if (!until([&] { return !DataEngine::Instance().hasUnsavedUserData(); }))
            return "the user data was not saved";
        const DataEngine& market = DataEngine::Instance();
        if (!until([&] {
                return market.outbox().requestQueue().empty() && market.requestObserver.empty() && getAskNum() == 0
                       && TradeDataEngine::Instance().requestQueue.empty() && WT_getAskNum() == 0;
            }))
            return "what was asked did not go out";
        return {};
    }
};

using Step = std::string (Player::*)();

struct Checkpoint {
    const char* name;
    Step step;
    // How many copies of each password the README lets stay here.
    int subscriber;
    int trade;
    int communication;
    int refused;
};

} // namespace

// The engine keeps the subscriber's name and password for the silent login (one copy) until
// 重新登录 forgets them, also while 记住用户名与密码 is off and when it is turned on again (the copy
// sealed for the disk is wiped once sealed); the trade session's head carries the trade password
// while the session lasts (one copy); the saved mobile account holds its communication password
// for the next trade entry (one copy). Nothing else: not the forms' texts, the requests and
// packets, the socket layers' buffers, nor freed room.
TEST(PasswordMemory, OnlyTheCopiesTheReadmeNamesStay)
{
    const Checkpoint checkpoints[] = {
        { "the subscriber login", &Player::rememberedLogin, 1, 0, 1, 0 },
        { "the silent login on becoming active", &Player::becomeActive, 1, 0, 1, 0 },
        { "重新登录", &Player::relogin, 0, 0, 1, 0 },
        { "a login with 记住用户名与密码 off", &Player::loginNotRemembered, 1, 0, 1, 0 },
        { "记住用户名与密码 on again", &Player::rememberAgain, 1, 0, 1, 0 },
        { "the trade login", &Player::tradeLogin, 1, 1, 1, 0 },
        { "leaving trading", &Player::leaveTrading, 1, 0, 1, 0 },
        { "a trade login the broker refused", &Player::refusedTradeLogin, 1, 0, 1, 0 },
    };
    testing_support::TempDir simFolder, documents, outputs;
    testing_support::SimProcess sim(QEL_SIM_PATH, simFolder, { "--login-notice", "" });
    const int dispatch = sim.port("dispatch");
    ASSERT_GT(dispatch, 0) << sim.errors();
    const std::string output = outputs.file("child");

    const pid_t pid = testing_support::inChild(output, [&] {
        auto* player = new Player(documents.path(), dispatch);  // never ends: the kill takes it
        std::vector<password_memory::Step> steps;
        for (const Checkpoint& c : checkpoints)
            steps.push_back({ c.name, [player, &c] { return (player->*c.step)(); } });
        return password_memory::stopAfterEach(player->start(), steps);
    });
    ASSERT_GT(pid, 0);
    struct Password {
        const char* name;
        std::string text;
        int Checkpoint::*allowed;
    };
    const Password passwords[] = {
        { "subscriber password", subscriberPassword(), &Checkpoint::subscriber },
        { "trade password", tradePassword(), &Checkpoint::trade },
        { "communication password", communicationPassword(), &Checkpoint::communication },
        { "refused trade password", wrongTradePassword(), &Checkpoint::refused },
    };
    for (const Checkpoint& c : checkpoints) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(password_memory::stoppedAfter(pid, output, c.name)) << readFile(output) << sim.errors();
        for (const Password& p : passwords) {
            const std::vector<Found> found = search(pid, p.text);
            EXPECT_EQ(int(found.size()), c.*p.allowed) << p.name << " found:\n" << described(found);
        }
        ::kill(pid, SIGCONT);
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_EQ(sim.stop(), 0) << sim.errors();
}

// The demo's setting carries the communication and trade passwords: the first is the saved
// account's from then on, and the environment's text keeps neither.
TEST(PasswordMemory, TheDemoSettingKeepsNoPasswordInTheEnvironment)
{
    struct Case {
        const char* name;
        std::string text;
        bool stored;
        const char* kept;  // what the text still says
    } cases[] = {
        { "the whole customer", "云岫证券,13800138000," + communicationPassword() + ",0101,10086001," + tradePassword(), true,
          "云岫证券,13800138000," },
        { "no trade part", "云岫证券,13800138000," + communicationPassword(), true, "云岫证券,13800138000," },
        { "no password", "云岫证券,13800138000,", false, "云岫证券,13800138000," },
        { "no mobile number", "云岫证券,," + communicationPassword(), false, "云岫证券,," },
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<MobileAccountList>& saved = TradeDataEngine::Instance().MobileAccountArray;
        saved.clear();
        const size_t length = c.text.size();
        EXPECT_EQ(storeDemoAccount(c.text.data()), c.stored);
        EXPECT_STREQ(c.text.c_str(), c.kept);
        EXPECT_TRUE(std::all_of(c.text.begin() + long(std::strlen(c.kept)), c.text.begin() + long(length), [](char b) { return b == 0; }));
        ASSERT_EQ(saved.size(), c.stored ? 1u : 0u);
        if (c.stored) {
            EXPECT_EQ(saved[0].mobile, "13800138000");
            EXPECT_EQ(saved[0].password, communicationPassword());
            EXPECT_EQ(saved[0].qsname, "云岫证券");
        }
    }
    TradeDataEngine::Instance().MobileAccountArray.clear();
}
