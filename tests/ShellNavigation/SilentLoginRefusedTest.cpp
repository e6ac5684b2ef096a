#include "Market/CustomClasses/MarketScreens.h"
#include "Market/DataProvider/MarketCommands.h"
#include "Market/DataProvider/UserPower.h"
#include "Market/ViewController/MinuteViewController.h"
#include "tests/Support/ShellFixture.h"
#include "tests/ShellNavigation/StaticAnswer.h"

#include <algorithm>
#include <cstring>

namespace {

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

// A subscriber whose session the broker no longer grants (a lapsed subscription) with screen 12's
// Level-2 十档 open: the silent login of becoming active is refused. The refusal is told once, in
// its result's words, whatever screen is on view; the Level-2 pages ask nothing the broker serves
// only to a subscriber, as to a user without the right; and no login is tried again.
TEST_F(ShellTest, ARefusedSilentLoginIsToldOnceAndTheLevel2PagesAskNothingRefused)
{
    startUpWithSavedAccount();
    std::strcpy(engine.reg_username, "vip");
    std::strcpy(engine.reg_userpws, "vip888");
    engine.cur_sessionid = 0x5E55100000000001ull;
    engine.userpower = std::make_unique<UserPower>();
    engine.userpower->login_result = 0;
    engine.userpower->islogin = 1;
    engine.userpower->login_power = 0x3FFF;
    engine.userpower->powerlist.resize(UserPower::kNamedRights);

    QelViewControllerMgr::Instance().switchCurView(screens::kKeypad);
    host.finishAnimations();
    QelViewControllerMgr::Instance().isneedautoswitch = true;
    deliver(2939, staticAnswer("SH600103", "青山纸业", 1));
    host.finishAnimations();
    auto* stock = dynamic_cast<MinuteViewController*>(top());
    ASSERT_NE(stock, nullptr);
    stock->showLevel2View();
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

} // namespace
