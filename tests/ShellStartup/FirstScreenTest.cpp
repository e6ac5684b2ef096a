/*
 * Starts the program on a stubbed network and checks which screen start-up leaves on view, then
 * how later answers move the start-up step and when new pool entries are asked for. The
 * parameterized tests put the saved account or the chosen page into tradeEngine and engine before
 * startUp(), then read the navigation stack, the log or StubNet::sent. The step and polling tests
 * build a MainBGView of their own and call its handlers directly, so the outcome depends on the
 * engine fields set just before each call.
 */
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/TradeScreens.h"
#include "tests/Support/ShellFixture.h"

#include "Market/View/MainBGView.h"
#include "Market/DataProvider/UserPower.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

struct AccountCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only characters a test
    // name allows.
    const char* name;
    std::optional<std::string> mobile;  // none: no saved account
    bool market;                        // market screen 0 as root, else trade screen 44
};

// The log sink is a lambda that captures nothing, so it reaches the collected lines through this
// function. The list is static and outlives each test, which is why SetUp clears it.
std::vector<std::string>& firstScreenLogLines()
{
    static std::vector<std::string> lines;
    return lines;
}

class FirstScreen : public ShellTest, public testing::WithParamInterface<AccountCase> {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        firstScreenLogLines().clear();
        // Set after the base SetUp, so what the fixture logs while it is built is not collected.
        base::log::setSystemSink([](const char* line) { firstScreenLogLines().emplace_back(line); });
    }
    void TearDown() override
    {
        // Taken away before the base TearDown, so nothing logged during it lands in the list.
        base::log::setSystemSink(nullptr);
        ShellTest::TearDown();
    }
};

TEST_P(FirstScreen, RootFollowsTheFirstSavedMobileNumber)
{
    const AccountCase& c = GetParam();
    tradeEngine.MobileAccountArray.clear();
    if (c.mobile) {
        MobileAccountList account;
        account.mobile = *c.mobile;
        account.qsname = "某证券";
        tradeEngine.MobileAccountArray.push_back(account);
    }
    // Past the end of a list with at most one account; start-up must bring it back to 0.
    tradeEngine.entrustIndex = 3;
    startUp();
    host.step(1);
    ASSERT_EQ(stack().size(), 1u);
    EXPECT_EQ(stack()[0], c.market ? market(screens::kHome) : trade(wtscreens::kInitVerifed));
    // The space at the end closes the number: "trade screen 44 " does not match a line about a
    // screen 441.
    const std::string shown = c.market ? "qel: screen 0 " : "qel: trade screen 44 ";
    EXPECT_EQ(std::count_if(firstScreenLogLines().begin(), firstScreenLogLines().end(),
                            [&](const std::string& line) { return line.starts_with(shown); }),
              1) << "the first screen is logged once";
    EXPECT_EQ(tradeEngine.entrustIndex, 0);
    // With no saved account the list was empty before startUp(), so a size of 1 shows that an
    // entry was added; in the other cases it shows that none was.
    ASSERT_EQ(tradeEngine.MobileAccountArray.size(), 1u);
    if (!c.mobile) {
        EXPECT_EQ(tradeEngine.MobileAccountArray[0].qsname, engine.QSName) << "a first start saves an empty account";
        EXPECT_TRUE(tradeEngine.MobileAccountArray[0].mobile.empty());
    }
}

// An account without a number and one with 100 digits both lead to the trade root, as no account
// does; only the 11-digit number gives the market root.
INSTANTIATE_TEST_SUITE_P(Accounts, FirstScreen,
                         testing::Values(AccountCase { "NoAccount", std::nullopt, false },
                                         AccountCase { "NoMobile", std::string(), false },
                                         AccountCase { "OverLongMobile", std::string(100, '1'), false },
                                         AccountCase { "Mobile", std::string("13800138000"), true }),
                         [](const auto& info) { return info.param.name; });

// The home page chosen in the settings opens on the market root, with its list request.
struct HomeCase {
    int choice;
    int screen;   // on top
    int listRow;  // row id of the list request, -1 for none
};

class HomePage : public ShellTest, public testing::WithParamInterface<HomeCase> {};

TEST_P(HomePage, ChoiceOpensItsScreenWithItsRequest)
{
    const HomeCase& c = GetParam();
    MobileAccountList account;
    account.mobile = "13800138000";
    tradeEngine.MobileAccountArray = { account };
    engine.nHomePageIndex = c.choice;
    startUp();
    // Drops what start-up itself sent, so the count below covers only the requests made from the
    // next step on.
    StubNet::sent.clear();
    host.step(1);
    host.finishAnimations();
    EXPECT_EQ(top(), market(c.screen));
    EXPECT_EQ(stack().front(), market(screens::kHome));
    std::vector<int> lists;
    // Type and row are little-endian, at bytes 1-2 and 7-8, hence at least 9 bytes. Type 2955 is
    // 0x0B8B, sent as 8B 0B; row 107 is sent as 6B 00.
    for (const Bytes& p : StubNet::sent)
        if (p.size() >= 9 && (p[1] | (p[2] << 8)) == 2955)
            lists.push_back(p[7] | (p[8] << 8));
    if (c.listRow < 0)
        EXPECT_TRUE(lists.empty());
    else
        EXPECT_EQ(lists, std::vector<int> { c.listRow }) << "one list request";
}

// Choices 2 and 3 open the same screen and differ only in the row asked for, 0 or 101, so the
// screen alone would not tell them apart.
INSTANTIATE_TEST_SUITE_P(Choices, HomePage,
                         testing::Values(HomeCase { 0, screens::kHome, -1 }, HomeCase { 1, screens::kWatchList, 107 },
                                         HomeCase { 2, screens::kRank, 0 }, HomeCase { 3, screens::kRank, 101 },
                                         HomeCase { 4, screens::kBrowser, -1 }),
                         [](const auto& info) { return "Choice" + std::to_string(info.param.choice); });

// The start-up view raises the step, never lowers it, and only while start-up runs.
TEST_F(ShellTest, StartUpStepsOnlyRise)
{
    MainBGView view({ 0, 0, 320, 480 }, nullptr);
    struct Case {
        const char* answer;
        void (MainBGView::*handler)(void*);
        int before;
        bool starting;
        int after;
    };
    // Each row gives the step before, whether start-up runs, and the step after. A notice lifts 4
    // to 7 but leaves 10 alone, and the index lifts 4 to 10 yet leaves 4 once bInit is false.
    const Case cases[] = {
        { "notice", &MainBGView::responseScrollWML, 4, true, 7 },
        { "notice after the index", &MainBGView::responseScrollWML, 10, true, 10 },
        { "pool configuration", &MainBGView::responseSPoolConfig, 7, true, 8 },
        { "advert", &MainBGView::responseImageAd, 8, true, 9 },
        { "advert after it", &MainBGView::responseImageAd, 9, true, 9 },
        { "index", &MainBGView::responseIndex, 4, true, 10 },
        { "subscriber login", &MainBGView::responseNewMobileLogin, 2, true, 10 },
        { "index after start-up", &MainBGView::responseIndex, 4, false, 4 },
        { "notice after start-up", &MainBGView::responseScrollWML, 2, false, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        engine.progFlag = c.before;
        engine.bInit = c.starting;
        (view.*c.handler)(nullptr);
        EXPECT_EQ(engine.progFlag, c.after);
    }

    // The interface text counts only when it came with a text.
    engine.bInit = true;
    // Step 4 stays while uiTextString is empty and becomes 6 once it holds a text; the handler
    // gets a null argument both times, so the engine's field decides.
    engine.progFlag = 4;
    engine.uiTextString.clear();
    view.responseUITextInfo(nullptr);
    EXPECT_EQ(engine.progFlag, 4);
    engine.uiTextString = "文字";
    view.responseUITextInfo(nullptr);
    EXPECT_EQ(engine.progFlag, 6);
}

TEST_F(ShellTest, ServerListAfterTheDispatchPhaseChangesNothing)
{
    startUp("");
    // Both values are taken before the late list is delivered, so a replaced text or an extra
    // request shows as a difference.
    const size_t sent = StubNet::sent.size();
    const std::string news = app->news;
    deliver(1000, serverList("另一条"));
    EXPECT_EQ(app->news, news);
    EXPECT_EQ(StubNet::sent.size(), sent) << "no second index request";
}

// After start-up, refresh timer 6 asks for new pool entries only when every gate is open.
TEST_F(ShellTest, PoolPollOpensOnlyWhenEveryGateIs)
{
    startUp("");
    host.step(1);
    MainBGView view({ 0, 0, 320, 480 }, nullptr);
    // The defaults describe every gate open, and each later row closes just one. Rows are filled
    // by position, so a new gate belongs at the end, with an open default.
    struct Case {
        const char* name;
        bool asks;
        bool timer6 = true;
        bool busy = false;
        bool right = true;
        bool enture = true;
        bool bulletin = true;
        int pool = 1;
        int pool2Setting = 1;
    };
    const Case cases[] = {
        { "all open", true },
        { "another timer", false, false },
        { "engine busy", false, true, true },
        { "no pool right", false, true, false, false },
        { "pool alert open", false, true, false, true, false },
        { "announcement phase", false, true, false, true, true, false },
        { "pool alert switched off", false, true, false, true, true, true, 1, 0 },
        { "unknown pool", false, true, false, true, true, true, 7, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.isbusy = c.busy;
        // A new object for each row, so no right carries over from the row before.
        engine.userpower = std::make_unique<UserPower>();
        // The pool right is bit 11 of the mask, 0x800; the row without it gets an empty mask.
        engine.userpower->login_power = c.right ? (1u << 11) : 0;
        engine.userpower->powerlist.resize(14);
        engine.isEntureAlert = c.enture;
        engine.isBulletinAlert = c.bulletin;
        engine.stockPoolIndex = c.pool;
        engine.nSuperSPool2 = c.pool2Setting;
        engine.spNewerStatusId = 42;
        StubNet::sent.clear();
        // The handler is told which timer fired by its pointer, so passing updatetimer1 stands for
        // another timer's tick.
        view.responseUpdate(c.timer6 ? engine.updatetimer6.get() : engine.updatetimer1.get());
        const std::vector<int> types = sentTypes();
        EXPECT_EQ(types == std::vector<int> { 2952 }, c.asks);
    }
}

} // namespace
