// A communication password the broker refused is kept nowhere: the saved mobile account takes the
// password typed on the mobile login only once the key exchange agrees, so no save, and no kill
// after one, puts a refused password on disk, and once the form is left no clear copy of it stays
// in memory. The program runs in children forked from this process against one qel-sim, the
// first killed with SIGKILL, the second started on the folder it left.
#include "Foundation/PropertyList.h"
#include "Foundation/Secret.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/DataProvider/DataEngine.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/View/HasMobileLogin.h"
#include "Trade/View/MobileLogin.h"
#include "tests/PasswordMemory/ProcessMemory.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/DrivenProgram.h"
#include "tests/Support/Patience.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace refused_comm {

constexpr const char* kMobile = "13800138000";

// Made at run time from pieces: no literal of this program holds it whole.
std::string refusedPassword()
{
    std::string out;
    for (int digit : { 3, 1, 4, 1, 5, 9 })
        out += char('0' + digit);
    return out;
}

// The saved mobile accounts as the folder holds them: number, sealed password and broker, one
// account after the other; empty when there is no such file.
fnd::plist::Value savedAccounts(const std::string& documents)
{
    for (const auto& entry : std::filesystem::directory_iterator(documents))
        if (entry.path().filename().string().ends_with("mobileaccount.qel"))
            return fnd::plist::readFile(entry.path().string());
    return {};
}

// What is wrong with the saved account on disk, or empty: it is there, with no password.
std::string savedWithoutPassword(const std::string& documents)
{
    const fnd::plist::Value accounts = savedAccounts(documents);
    if (!accounts.array() || accounts.size() != 3)
        return "no saved account on disk";
    if (accounts.at(0).toString() != kMobile)
        return "the saved number is " + accounts.at(0).toString();
    if (!accounts.at(1).toString().empty())
        return "a password is saved: " + accounts.at(1).toString();
    return {};
}

class MobileLoginPlayer : testing_support::DrivenProgram {
public:
    using DrivenProgram::DrivenProgram;

    // qel-sim's first demo customer's number, saved without its communication password (once
    // the program's place and servers are set).
    static void saveNumberOnly() { TradeDataEngine::Instance().MobileAccountArray = { MobileAccountList(kMobile, "", "云岫证券") }; }

    // Started to the home screen and its user data on disk.
    std::string start()
    {
        if (std::string fault = launch(); !fault.empty())
            return fault;
        engine().saveUserData();
        return saved();
    }

    // "委托": without a communication password the mobile login opens, and nothing else is said.
    std::string enterTrade()
    {
        registry().popToRootView();
        host.finishAnimations();
        ScreenNavigator::current().enterTrade();
        if (!until([&] { return dynamic_cast<MobileLogin*>(top()) != nullptr; }))
            return host.alerts().empty() ? "the trade entry did not open the mobile login"
                                         : "the trade entry said: " + host.alerts()[0].message;
        for (const auto& alert : host.alerts())
            return "the mobile login opened under: " + alert.message;
        return {};
    }

    // The password typed and "验证" tapped; what the tap saved is on disk.
    std::string verify()
    {
        auto* screen = dynamic_cast<MobileLogin*>(top());
        if (!screen)
            return "not on the mobile login";
        if (screen->numberField()->text() != kMobile)
            return "the number shown is " + screen->numberField()->text();
        std::string password = refusedPassword();
        type(screen->passwordField(), password);
        fnd::wipe(password);
        host.tap(host.findViewWithText("验证"));
        return saved();
    }

    // The refusal, 返回, and back to the home screen.
    std::string refused()
    {
        const std::string fault = refusalBackHome(MobileLogin::kWrongPassword);
        return fault.empty() ? saved() : fault;
    }

    // The account as the start read it from disk: its number, no password.
    static std::string loadedWithoutPassword()
    {
        const auto& accounts = TradeDataEngine::Instance().MobileAccountArray;
        if (accounts.size() != 1 || accounts[0].mobile != kMobile)
            return "the saved account was not read";
        return accounts[0].password.empty() ? std::string() : "the account was read with a password";
    }

private:
    std::string saved()
    {
        if (!until([&] { return !engine().hasUnsavedUserData(); }))
            return "the user data was not saved";
        return {};
    }
};

using PlayerStep = std::string (MobileLoginPlayer::*)();

struct Stop {
    const char* name;
    PlayerStep step;
};

} // namespace refused_comm

TEST(PasswordMemory, ARefusedCommunicationPasswordIsNeitherSavedNorKept)
{
    using namespace refused_comm;
    const Stop stops[] = {
        { "the tap on 验证", &MobileLoginPlayer::verify },
        { "the refusal left", &MobileLoginPlayer::refused },
    };
    // The children start as fresh processes: no engine another case made here goes with them.
    TradeDataEngine::releaseInstance();
    DataEngine::releaseInstance();
    testing_support::TempDir simFolder, documents, outputs;
    testing_support::SimProcess sim(QEL_SIM_PATH, simFolder, { "--login-notice", "" });
    const int dispatch = sim.port("dispatch");
    ASSERT_GT(dispatch, 0) << sim.errors();

    const std::string first = outputs.file("first");
    const pid_t refusing = testing_support::inChild(first, [&] {
        auto* player = new MobileLoginPlayer(documents.path(), dispatch);  // never ends: the kill takes it
        MobileLoginPlayer::saveNumberOnly();
        std::string fault = player->start();
        if (fault.empty())
            fault = player->enterTrade();
        std::vector<password_memory::Step> steps;
        for (const Stop& s : stops)
            steps.push_back({ s.name, [player, &s] { return (player->*s.step)(); } });
        return password_memory::stopAfterEach(fault, steps);
    });
    ASSERT_GT(refusing, 0);
    for (const Stop& s : stops) {
        SCOPED_TRACE(s.name);
        if (!password_memory::stoppedAfter(refusing, first, s.name)) {
            ::kill(refusing, SIGKILL);
            ::waitpid(refusing, nullptr, 0);
            FAIL() << testing_support::readFile(first) << sim.errors();
        }
        EXPECT_EQ("", savedWithoutPassword(documents.path()));
        // Once the form is left, not a copy in memory either.
        if (s.step == &MobileLoginPlayer::refused) {
            const auto found = password_memory::search(refusing, refusedPassword());
            EXPECT_TRUE(found.empty()) << "the refused password found:\n" << password_memory::described(found);
        }
        ::kill(refusing, SIGCONT);
    }
    ::kill(refusing, SIGKILL);
    int status = 0;
    ::waitpid(refusing, &status, 0);
    EXPECT_EQ("", savedWithoutPassword(documents.path()));

    // The next start asks for the password on the mobile login, not with the refused one.
    const std::string second = outputs.file("second");
    const pid_t next = testing_support::inChild(second, [&] {
        auto* player = new MobileLoginPlayer(documents.path(), dispatch);
        std::string fault = player->start();
        if (fault.empty())
            fault = MobileLoginPlayer::loadedWithoutPassword();
        if (fault.empty())
            fault = player->enterTrade();
        if (!fault.empty())
            std::printf("fault: %s\n", fault.c_str());
        return fault.empty() ? 0 : 1;
    });
    ASSERT_GT(next, 0);
    status = -1;
    // Bounded by its own waits: the start, the saves and the trade entry.
    const bool ended = testing_support::waitFor([&] { return ::waitpid(next, &status, WNOHANG) == next; },
                                                6 * testing_support::kPatienceSeconds);
    if (!ended) {
        ::kill(next, SIGKILL);
        ::waitpid(next, &status, 0);
    }
    EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0) << testing_support::readFile(second);
    EXPECT_EQ(sim.stop(), 0) << sim.errors();
}
