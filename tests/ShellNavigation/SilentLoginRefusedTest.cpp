#include "Market/CustomClasses/MarketScreens.h"
#include "Market/DataProvider/MarketCommands.h"
#include "Market/DataProvider/UserPower.h"
#include "Market/ViewController/ChartScrollBar.h"
#include "Market/ViewController/MinuteViewController.h"
#include "Market/ViewController/SubscriberLoginC.h"
#include "UI/Button.h"
#include "UI/TextField.h"
#include "tests/Support/ButtonTitled.h"
#include "tests/Support/ShellFixture.h"
#include "tests/ShellNavigation/LateBroker.h"
#include "tests/ShellNavigation/StaticAnswer.h"

#include <algorithm>
#include <cstring>

namespace {

// Subscriber vip logged in, every right granted, as the broker's login answer leaves it.
void holdSubscriber(DataEngine& engine)
{
    std::strcpy(engine.reg_username, "vip");
    std::strcpy(engine.reg_userpws, "vip888");
    engine.cur_sessionid = 0x5E55100000000001ull;
    engine.userpower = std::make_unique<UserPower>();
    engine.userpower->login_result = 0;
    engine.userpower->islogin = 1;
    engine.userpower->login_power = 0x3FFF;
    engine.userpower->powerlist.resize(UserPower::kNamedRights);
}

using shell_test::staticAnswer;

// The data types of the requests in one sent buffer, behind the session packet if any.
std::vector<int> typesIn(const Bytes& buffer)
{
    std::vector<int> types;
    for (size_t at = 0; at + 7 <= buffer.size(); at += 7 + size_t(buffer[at + 5] | (buffer[at + 6] << 8)))
        types.push_back(buffer[at + 1] | (buffer[at + 2] << 8));
    return types;
}

bool sentAny(const std::function<bool(int)>& which)
{
    return std::any_of(StubNet::sent.begin(), StubNet::sent.end(), [&](const Bytes& b) {
        const std::vector<int> types = typesIn(b);
        return std::any_of(types.begin(), types.end(), which);
    });
}


// A refusal as the broker sends it: the result, then no session, an empty mask, no periods and
// no prompts.
Bytes refusal(int result)
{
    Bytes p;
    put8(p, result);
    for (int i = 0; i < 8; ++i)
        put8(p, 0);
    put16(p, 0);
    put16(p, 0);
    return p;
}

int alertsSaying(ui::HeadlessHost& host, const std::string& message)
{
    const auto alerts = host.alerts();
    return int(std::count_if(alerts.begin(), alerts.end(), [&](const auto& a) { return a.message == message; }));
}

// A started program, subscriber vip logged in, on screen 12 with its Level-2 十档 open.
class Level2Subscriber : public ShellTest {
protected:
    MinuteViewController* openLevel2()
    {
        startUpWithSavedAccount();
        holdSubscriber(engine);
        QelViewControllerMgr::Instance().switchCurView(screens::kKeypad);
        host.finishAnimations();
        QelViewControllerMgr::Instance().isneedautoswitch = true;
        deliver(2939, staticAnswer("SH600103", "青山纸业", 1));
        host.finishAnimations();
        auto* stock = dynamic_cast<MinuteViewController*>(top());
        if (stock)
            stock->showLevel2View();
        return stock;
    }
};

// A subscriber whose session the broker no longer grants (a lapsed subscription) with screen 12's
// Level-2 十档 open: the silent login of becoming active is refused. The refusal is told once, in
// its result's words, whatever screen is on view; the Level-2 pages ask nothing the broker serves
// only to a subscriber, as to a user without the right; and no login is tried again.
TEST_F(Level2Subscriber, ARefusedSilentLoginIsToldOnceAndTheLevel2PagesAskNothingRefused)
{
    MinuteViewController* stock = openLevel2();
    ASSERT_NE(stock, nullptr);
    host.step(10);
    ASSERT_TRUE(sentAny([](int t) { return t == marketcmd::kLevel2BuySellInfo; })) << "asked under the session";

    host.resignActive();
    StubNet::sent.clear();
    host.becomeActive();
    ASSERT_TRUE(sentAny([](int t) { return t == marketcmd::kNewMobileLogin; })) << "the silent login";
    deliver(marketcmd::kNewMobileLogin, refusal(2));
    host.step(1);
    EXPECT_EQ(alertsSaying(host, "密码或者id错误"), 1) << "told in the result's words";
    EXPECT_EQ(engine.cur_sessionid, 0u);
    host.pressAlertButton("确定");

    StubNet::sent.clear();
    host.step(90);
    EXPECT_TRUE(sentAny([](int t) { return t == marketcmd::kDynamic; })) << "the screen asks on";
    EXPECT_FALSE(sentAny(marketcmd::servedToSubscribers)) << "nothing the broker refuses";
    EXPECT_FALSE(sentAny([](int t) { return t == marketcmd::kNewMobileLogin; })) << "no login again";
    EXPECT_EQ(alertsSaying(host, "密码或者id错误"), 0) << "told once";
}

// The refused subscriber's 资金流向 page asks its series on every tick and sends none of it: what
// is not sent is not out, so nothing piles up to cut the connection, in 40 ticks.
TEST_F(Level2Subscriber, ARefusedSubscribersCapitalFlowPageNeverCutsItsConnection)
{
    MinuteViewController* stock = openLevel2();
    ASSERT_NE(stock, nullptr);
    host.resignActive();
    host.becomeActive();
    deliver(marketcmd::kNewMobileLogin, refusal(2));
    host.step(1);
    host.pressAlertButton("确定");
    ui::Button* capital = testing_support::buttonTitled(*stock->singleStkAnalyzeBar, "资金流向");
    ASSERT_NE(capital, nullptr);
    host.tap(capital);
    host.finishAnimations();

    // From here a broker that answers what it is asked.
    Broker::reset();
    engine.setNetSocketCalls(Broker::calls());
    StubNet::sent.clear();
    const int ends = StubNet::endCalls;
    for (int tick = 0; tick < 40; ++tick)
        host.step(engine.t2);
    Broker::pending.clear();
    Broker::idleCheck.reset();
    EXPECT_TRUE(sentAny([](int t) { return t == marketcmd::kDynamic; })) << "the screen asks on";
    EXPECT_FALSE(sentAny(marketcmd::servedToSubscribers)) << "nothing the broker refuses";
    EXPECT_EQ(StubNet::endCalls, ends) << "no connection ends";
}

// Where the user is when a login's refusal comes, and whose login it was: the user's own, typed
// on the subscriber login screen, or the silent one of becoming active. A refusal is read once:
// the login screen's own words for a login made there (none when it came after the screen gave
// up waiting), the registry's for a silent one, whatever screen is on view, the login screen
// included.
enum class Place { LoginScreen, Level2Page, Home };

struct RefusalCase {
    const char* name;
    Place place;
    bool silent;
    std::vector<std::string> told;  // the messages of the alerts on view, once the refusal came
};

class RefusalTold : public ShellTest, public testing::WithParamInterface<RefusalCase> {
protected:
    SubscriberLoginC& openLoginScreen()
    {
        QelViewControllerMgr::Instance().switchCurView(screens::kSubscriberLogin);
        host.finishAnimations();
        return dynamic_cast<SubscriberLoginC&>(*top());
    }
    void type(ui::TextField* field, const std::string& text)
    {
        field->setText("");
        host.tap(field);
        host.typeText(text);
    }
    void goTo(Place place)
    {
        if (place == Place::Home) {
            QelViewControllerMgr::Instance().popToRootView();
        } else if (place == Place::Level2Page) {
            QelViewControllerMgr::Instance().switchCurView(screens::kKeypad);
            host.finishAnimations();
            QelViewControllerMgr::Instance().isneedautoswitch = true;
            deliver(2939, staticAnswer("SH600103", "青山纸业", 1));
            host.finishAnimations();
            if (auto* stock = dynamic_cast<MinuteViewController*>(top()))
                stock->showLevel2View();
        } else {
            openLoginScreen();
        }
        host.finishAnimations();
        host.step(1);
    }
    std::vector<std::string> messagesOnView()
    {
        std::vector<std::string> messages;
        for (const auto& alert : host.alerts())
            messages.push_back(alert.message);
        return messages;
    }
};

TEST_P(RefusalTold, OnceWhereverTheUserIs)
{
    const RefusalCase& c = GetParam();
    startUpWithSavedAccount();
    holdSubscriber(engine);
    if (c.silent) {
        goTo(c.place);
        host.resignActive();
        StubNet::sent.clear();
        host.becomeActive();
    } else {
        SubscriberLoginC& login = openLoginScreen();
        type(login.userNameT, "vip");
        type(login.pwT, "wrong");
        if (!login.closeButton()->isHidden())
            host.tap(login.closeButton());
        StubNet::sent.clear();
        host.tap(login.loginBtn);
        if (c.place != Place::LoginScreen) {
            // The screen gives up waiting and says so; the user goes on elsewhere.
            host.step(SubscriberLoginC::kWaitSeconds + SubscriberLoginC::kTimeOutShownSeconds + 1);
            ASSERT_TRUE(host.alerts().empty());
            goTo(c.place);
        }
    }
    ASSERT_TRUE(sentAny([](int t) { return t == marketcmd::kNewMobileLogin; })) << "the login";
    ASSERT_EQ(top(), c.place == Place::LoginScreen ? market(screens::kSubscriberLogin)
                     : c.place == Place::Home      ? market(screens::kHome)
                                                   : market(screens::kStock));
    deliver(marketcmd::kNewMobileLogin, refusal(4));
    host.step(1);
    host.finishAnimations();
    EXPECT_EQ(messagesOnView(), c.told);
}

// The user logs in on the login screen while the silent login of becoming active is still owed:
// the silent one's refusal, answered first, is the registry's to tell; the screen waits on for
// its own answer, which takes it back to the root.
TEST_F(RefusalTold, ASilentRefusalAnsweredWhileTheUsersOwnLoginWaitsLeavesTheWaitAlone)
{
    startUpWithSavedAccount();
    holdSubscriber(engine);
    SubscriberLoginC& login = openLoginScreen();
    host.resignActive();
    host.becomeActive();
    type(login.userNameT, "vip");
    type(login.pwT, "vip999");
    if (!login.closeButton()->isHidden())
        host.tap(login.closeButton());
    host.tap(login.loginBtn);
    ASSERT_NE(login.waitingAlert(), nullptr);

    deliver(marketcmd::kNewMobileLogin, refusal(4));
    host.step(1);
    EXPECT_EQ(messagesOnView(), (std::vector<std::string> { SubscriberLoginC::kWaitingText, "账户异常" }));
    host.pressAlertButton("确定");

    Bytes accepted;
    put8(accepted, 0);
    for (int i = 0; i < 8; ++i)
        put8(accepted, i + 1);
    for (int i = 0; i < 8; ++i)
        put8(accepted, 0);
    put16(accepted, 0);
    put16(accepted, 0);
    deliver(marketcmd::kNewMobileLogin, accepted);
    host.step(1);
    host.finishAnimations();
    EXPECT_TRUE(messagesOnView().empty());
    EXPECT_EQ(top(), market(screens::kHome)) << "its own login made, the screen leaves";
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalTold,
    testing::Values(RefusalCase { "OwnOnTheLoginScreen", Place::LoginScreen, false, { "帐户异常" } },
                    RefusalCase { "OwnAfterTheScreenGaveUpOnALevel2Page", Place::Level2Page, false, {} },
                    RefusalCase { "OwnAfterTheScreenGaveUpAtHome", Place::Home, false, {} },
                    RefusalCase { "SilentOnTheLoginScreen", Place::LoginScreen, true, { "账户异常" } },
                    RefusalCase { "SilentOnALevel2Page", Place::Level2Page, true, { "账户异常" } },
                    RefusalCase { "SilentAtHome", Place::Home, true, { "账户异常" } }),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

} // namespace
