// The subscriber login's two switches across kill -9. Each start of the program runs in a child
// forked from this process (which runs none itself) against one qel-sim, on one documents folder:
// it does what the user does, says what it saw, and waits to be killed; the next start finds the
// folder as the kill left it.
#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Foundation/Paths.h"
#include "Foundation/PropertyList.h"
#include "Hosts/HeadlessHost.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/DataProvider/AccountCipher.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/UserPower.h"
#include "Market/ViewController/SubscriberLoginC.h"
#include "QelViewControllerMgr.h"
#include "Qel_IphoneAppDelegate.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "UI/AlertView.h"
#include "UI/Button.h"
#include "UI/Switch.h"
#include "UI/TextField.h"
#include "Util/SavedFiles.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/DrivenProgram.h"
#include "tests/Support/Patience.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using fnd::plist::Value;
using testing_support::readFile;

enum class Step {
    LogIn,          // vip / vip888 typed on the login screen, "登录"
    FlipRemember,   // "记住用户名与密码" tapped
    FlipAutoLogin,  // "自动登录" tapped
    Leave,          // "取消": the login screen left
    BecomeActive,   // the window away and back: the stored subscriber logs in by itself
    ShowForm,       // the login screen opened: what it fills in
    AfterStart,     // what the start logged in by itself, once a request of its own is answered
};

constexpr const char* kWaiting = "waiting for the kill\n";

// One start of the program, in the child.
class Start : testing_support::DrivenProgram {
public:
    Start(const std::string& documents, int dispatch) : DrivenProgram(documents, dispatch)
    {
        base::log::setSystemEnabled(false);
        // A saved mobile number: the start ends on the home screen.
        MobileAccountList account;
        account.mobile = "13800138000";
        TradeDataEngine::Instance().MobileAccountArray = { account };
    }

    // Empty when every step went as a user would see it; what each showed is printed.
    std::string play(const std::vector<Step>& steps)
    {
        if (std::string fault = launch(); !fault.empty())
            return fault;
        say("loaded name: " + std::string(engine().reg_username));
        for (Step step : steps)
            if (std::string fault = take(step); !fault.empty())
                return fault;
        // What the last tap saved is on the disk before the kill comes (the tap waits a while for
        // it; a loaded machine may take longer).
        const std::string path = SavedFiles::path(SavedFileId::UserInfo);
        if (!until([&] { return engine().savedFileContent(path) == fnd::plist::readFile(path) && !engine().hasUnsavedUserData(); }))
            return "user.plist was not written";
        return {};
    }

private:
    std::string take(Step step)
    {
        switch (step) {
        case Step::LogIn: {
            SubscriberLoginC& screen = loginScreen();
            type(screen.userNameT, "vip");
            type(screen.pwT, "vip888");
            until([&] { return !screen.closeButton()->isHidden(); });
            host.tap(screen.closeButton());
            until([&] { return screen.closeButton()->isHidden(); });
            host.tap(screen.loginBtn);
            if (!until([&] { return top() == registry().view_array[screens::kHome] && host.alerts().empty(); }))
                return "the login did not return to the home screen";
            return {};
        }
        case Step::FlipRemember:
            host.tap(loginScreen().saveUserData);
            say(std::string("记住用户名与密码 ") + (loginScreen().saveUserData->isOn() ? "on" : "off"));
            return {};
        case Step::FlipAutoLogin:
            host.tap(loginScreen().autoLogin);
            say(std::string("自动登录 ") + (loginScreen().autoLogin->isOn() ? "on" : "off"));
            return {};
        case Step::Leave: {
            SubscriberLoginC& screen = loginScreen();
            host.tap(screen.backBtn);
            if (!until([&] { return top() != &screen; }))
                return "取消 did not leave the login screen";
            return {};
        }
        case Step::BecomeActive: {
            engine().userpower.reset();
            host.resignActive();
            host.becomeActive();
            if (!until([&] { return engine().userpower != nullptr; }))
                return "no login answer after becoming active";
            say("login: result " + std::to_string(engine().userpower->login_result) + ", session "
                + (engine().cur_sessionid ? "yes" : "no"));
            return {};
        }
        case Step::AfterStart: {
            // The connection answers in order: a login the start sent is answered before this.
            engine().indexlist.clear();
            engine().requestIndex();
            if (!until([&] { return !engine().indexlist.empty(); }))
                return "no index answer";
            if (!engine().userpower)
                say("start login: none");
            else
                say("start login: result " + std::to_string(engine().userpower->login_result) + ", session "
                    + (engine().cur_sessionid ? "yes" : "no"));
            return {};
        }
        case Step::ShowForm: {
            SubscriberLoginC& screen = loginScreen();
            say("form: name \"" + screen.userNameT->text() + "\", password " + (screen.pwT->text().empty() ? "empty" : "filled"));
            return {};
        }
        }
        return "no such step";
    }

    static void say(const std::string& line)
    {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
};

// A start in a child, played, then killed with SIGKILL: what it printed, or why it fell short.
struct Outcome {
    std::string printed;
    std::string fault;
};

Outcome startPlayAndKill(const std::string& documents, int dispatch, const std::string& output, const std::vector<Step>& steps)
{
    const pid_t pid = testing_support::inChild(output, [&] {
        auto* start = new Start(documents, dispatch);  // never ends: the kill takes it
        const std::string fault = start->play(steps);
        if (!fault.empty()) {
            std::printf("fault: %s\n", fault.c_str());
            return 1;
        }
        std::printf("%s", kWaiting);
        std::fflush(stdout);
        for (;;)
            base::RunLoop::main().runFor(1);
    });
    if (pid <= 0)
        return { {}, "no child" };
    int status = 0;
    bool ended = false;
    const bool waiting = testing_support::waitFor(
        [&] {
            ended = ::waitpid(pid, &status, WNOHANG) == pid;
            return ended || readFile(output).find(kWaiting) != std::string::npos;
        },
        4 * testing_support::kPatienceSeconds);
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    Outcome outcome { readFile(output), {} };
    if (!waiting || ended)
        outcome.fault = "the start did not get to the kill";
    else if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
        outcome.fault = "ended otherwise than by the kill";
    return outcome;
}

// What user.plist holds of the saved login after a kill.
struct OnDisk {
    bool remember;
    bool autoLogin;
    const char* name;  // null: no "Name"
    bool password;     // a sealed "Pwd"
};

struct OneStart {
    std::vector<Step> steps;
    std::vector<std::string> shown;  // lines the start printed
    OnDisk disk;
};

struct Case {
    const char* name;
    std::vector<OneStart> runs;
};

} // namespace

// Turned off and on again, "记住用户名与密码" keeps the saved login: killed then, the next start
// logs in by itself with it. Left off, the next start finds no saved password. "自动登录" off at one
// start and on at a later one loses nothing either, though the start between logs in without a
// name.
TEST(RememberedLogin, TheSwitchesAcrossAKillAndTheNextStart)
{
    const Case cases[] = {
        { "记住用户名与密码 off and on again",
          { { { Step::LogIn, Step::FlipRemember, Step::FlipRemember }, { "记住用户名与密码 off", "记住用户名与密码 on" }, { true, true, "vip", true } },
            { { Step::BecomeActive, Step::ShowForm },
              { "loaded name: vip", "login: result 0, session yes", "form: name \"vip\", password filled" },
              { true, true, "vip", true } } } },
        { "记住用户名与密码 off and left",
          { { { Step::LogIn, Step::FlipRemember, Step::Leave }, { "记住用户名与密码 off" }, { false, true, nullptr, false } },
            { { Step::BecomeActive, Step::ShowForm },
              { "loaded name: ", "login: result 10, session no", "form: name \"\", password empty" },
              { false, true, nullptr, false } } } },
        { "自动登录 off, then on at the next start",
          { { { Step::LogIn, Step::FlipAutoLogin }, { "自动登录 off" }, { true, false, "vip", true } },
            { { Step::BecomeActive, Step::ShowForm, Step::FlipAutoLogin },
              { "loaded name: \n", "login: result 10, session no", "form: name \"vip\", password filled", "自动登录 on" },
              { true, true, "vip", true } },
            { { Step::BecomeActive }, { "loaded name: vip", "login: result 0, session yes" }, { true, true, "vip", true } } } },
    };
    testing_support::TempDir simFolder;
    testing_support::SimProcess sim(QEL_SIM_PATH, simFolder, { "--login-notice", "" });
    const int dispatch = sim.port("dispatch");
    ASSERT_GT(dispatch, 0) << sim.errors();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir documents, outputs;
        for (size_t r = 0; r < c.runs.size(); ++r) {
            SCOPED_TRACE("start " + std::to_string(r + 1));
            const OneStart& run = c.runs[r];
            const Outcome outcome = startPlayAndKill(documents.path(), dispatch, outputs.file("start" + std::to_string(r)), run.steps);
            ASSERT_EQ(outcome.fault, "") << outcome.printed << sim.errors();
            for (const std::string& line : run.shown)
                EXPECT_NE(outcome.printed.find(line.back() == '\n' ? line : line + "\n"), std::string::npos)
                    << "not shown: " << line << "\n" << outcome.printed;

            const std::string path = documents.file("user.plist");
            const Value info = fnd::plist::readFile(path);
            ASSERT_TRUE(info.dict());
            EXPECT_EQ(info.getBool("SaveUserName", true), run.disk.remember);
            EXPECT_EQ(info.getBool("AutoLogin", true), run.disk.autoLogin);
            EXPECT_EQ(info.has("Name"), run.disk.name != nullptr);
            if (run.disk.name) {
                EXPECT_EQ(info.getString("Name"), run.disk.name);
            }
            EXPECT_EQ(AccountCipher::isSealed(info.getString("Pwd")), run.disk.password) << info.getString("Pwd");
            if (!run.disk.password) {
                EXPECT_EQ(info.getString("Pwd"), "");
            }
            EXPECT_EQ(readFile(path).find("vip888"), std::string::npos) << "never in the clear";
        }
    }
    EXPECT_EQ(sim.stop(), 0) << sim.errors();
}

namespace {

size_t countOf(const std::string& text, const std::string& line)
{
    size_t n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size()))
        ++n;
    return n;
}

} // namespace

// Logged in on the login screen with "自动登录" on (or turned off), killed: the next start logs the
// subscriber in by itself once start-up is over, once, so the Level-2 session is there from the
// start (or, with it off or "记住用户名与密码" off, sends no login at all), as qel-sim counts the
// logins it is sent.
TEST(RememberedLogin, TheNextStartLogsInOnceByItselfWithAutoLoginOn)
{
    const struct {
        const char* name;
        std::vector<Step> first;
        const char* shown;
        size_t logins;
    } cases[] = {
        { "自动登录 on", { Step::LogIn }, "start login: result 0, session yes", 1 },
        { "自动登录 off", { Step::LogIn, Step::FlipAutoLogin }, "start login: none", 0 },
        { "自动登录 on, 记住用户名与密码 off", { Step::LogIn, Step::FlipRemember }, "start login: none", 0 },
    };
    testing_support::TempDir simFolder;
    testing_support::SimProcess sim(QEL_SIM_PATH, simFolder, { "--login-notice", "" });
    const int dispatch = sim.port("dispatch");
    ASSERT_GT(dispatch, 0) << sim.errors();
    const std::string login = "qel-sim: market: subscriber login ";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir documents, outputs;
        Outcome outcome = startPlayAndKill(documents.path(), dispatch, outputs.file("first"), c.first);
        ASSERT_EQ(outcome.fault, "") << outcome.printed << sim.errors();
        const size_t before = countOf(sim.errors(), login);
        outcome = startPlayAndKill(documents.path(), dispatch, outputs.file("second"), { Step::AfterStart });
        ASSERT_EQ(outcome.fault, "") << outcome.printed << sim.errors();
        EXPECT_NE(outcome.printed.find(std::string(c.shown) + "\n"), std::string::npos) << outcome.printed;
        EXPECT_EQ(countOf(sim.errors(), login) - before, c.logins) << sim.errors();
    }
    EXPECT_EQ(sim.stop(), 0) << sim.errors();
}
