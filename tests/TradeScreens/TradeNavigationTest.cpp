#include "tests/TradeScreens/TradeNavigationFixture.h"

#include "Market/CustomClasses/TradeScreens.h"
#include "Trade/DataProvider/TradeSession.h"
#include "UI/AlertView.h"
#include "UI/NavigationItem.h"

#include <cstring>
#include <set>

using namespace trade_screens_test;

namespace {

// One row of the table: value and userInfo go to switchCurView, and the texts list stacks from
// bottom to top. With due at 0 the before text is not checked. An empty events text demands that
// no controller was told anything.
struct NavCase {
    const char* name;
    const char* stack;
    int value;
    WTUserInfo userInfo;
    double due;          // when the stack changes; 0 at once
    const char* before;  // just before the due time
    const char* after;
    const char* events;  // what the change told each controller
};

// The order inside events is part of the check and does not follow from the depth: 500 on M 6
// tells the leaving 6 first, while 1400 on M 46 tells the arriving 44 first, though both swap the
// top of a two-screen stack. Screens dropped from below the old top are told nothing, like 11 and
// 12 on the way from M 11 12 13 to M 0.
const NavCase kCases[] = {
    { "root", "M 0 21", 100, {}, 0, "M 0 21", "M", "M willAppear,M didAppear,21 willDisappear,21 didDisappear" },
    { "root on the root", "M", 100, {}, 0, "M", "M", "" },
    { "account list back", "M 11 39 52", 200, {}, 0, "M 11 39 52", "M 11",
      "11 willAppear,11 didAppear,52 willDisappear,52 didDisappear" },
    { "main menu from three deep", "M 11 12 13", 300, {}, 0.4, "M 11 12 13", "M 0",
      "0 willAppear,0 didAppear,13 willDisappear,13 didDisappear" },
    { "account list", "M 6", 500, {}, 0.3, "M 6", "M 11", "6 willDisappear,6 didDisappear,11 willAppear,11 didAppear" },
    { "deal history", "M 0 7 53", 600, {}, 0.3, "M 0 7 53", "M 0 7 18",
      "18 willAppear,18 didAppear,53 willDisappear,53 didDisappear" },
    { "verification alone", "M 0 11", 700, {}, 0.3, "M 0 11", "5",
      "5 willAppear,5 didAppear,11 willDisappear,11 didDisappear" },
    { "market home alone", "44 5", 800, {}, 0.3, "44 5", "M", "M willAppear,M didAppear,5 willDisappear,5 didDisappear" },
    { "transfer menu", "M 0 3 36", 900, {}, 0.3, "M 0 3 36", "M 0 3",
      "3 willAppear,3 didAppear,36 willDisappear,36 didDisappear" },
    { "account menu", "M 0 11 39 38", 1000, {}, 0.3, "M 0 11 39 38", "M 11",
      "11 willAppear,11 didAppear,38 willDisappear,38 didDisappear" },
    { "fund menu", "M 0 1 26", 1100, {}, 0.3, "M 0 1 26", "M 0 1", "1 willAppear,1 didAppear,26 willDisappear,26 didDisappear" },
    { "mobile login", "M 6", 1200, {}, 0.3, "M 6", "M 11", "6 willDisappear,6 didDisappear,11 willAppear,11 didAppear" },
    { "listed fund menu", "M 0 66 8", 1300, {}, 0.3, "M 0 66 8", "M 0 66 2",
      "2 willAppear,2 didAppear,8 willDisappear,8 didDisappear" },
    { "first verification", "M 46", 1400, {}, 0.3, "M 46", "M 44",
      "44 willAppear,44 didAppear,46 willDisappear,46 didDisappear" },
    { "verification", "M 46", 1500, {}, 0.3, "M 46", "M 5", "5 willAppear,5 didAppear,46 willDisappear,46 didDisappear" },
    { "login of a number", "M", 1600, {}, 0.3, "M", "M 6", "M willDisappear,M didDisappear,6 willAppear,6 didAppear" },
    { "password menu", "M 0 69 70", 1700, {}, 0.3, "M 0 69 70", "M 0 69",
      "69 willAppear,69 didAppear,70 willDisappear,70 didDisappear" },
    { "password change under the menu", "M 11 4", 1800, {}, 0.3, "M 11 4", "M 0 52",
      "4 willDisappear,4 didDisappear,52 willAppear,52 didAppear" },
    { "screen id", "M 0", 21, {}, 0, "M 0", "M 0 21", "0 willDisappear,0 didDisappear,21 willAppear,21 didAppear" },
    { "last screen id", "M", 79, {}, 0, "M", "M 79", "M willDisappear,M didDisappear" },
    // The open cases: a rebuild that keeps more than the stack holds keeps what there is; a
    // controller is never pushed twice; 200 needs the account list on the stack.
    { "keeps more than there is", "M", 1700, {}, 0.3, "M", "M 69", "M willDisappear,M didDisappear,69 willAppear,69 didAppear" },
    { "target among the kept", "M 0 2 27", 1300, {}, 0.3, "M 0 2 27", "M 0 2",
      "2 willAppear,2 didAppear,27 willDisappear,27 didDisappear" },
    { "push of a stacked screen", "M 0 21", 0, {}, 0, "M 0 21", "M 0 21", "" },
    { "200 without the account list", "M 0 21", 200, {}, 0, "M 0 21", "M 0 21", "" },
};

TEST_F(TradeNavigationOverStandIns, CommandsAndScreenIdsChangeTheStackWhenDue)
{
    for (const NavCase& c : kCases) {
        SCOPED_TRACE(c.name);
        setStack(c.stack);
        registry->switchCurView(c.value, c.userInfo);
        // A delayed row is looked at three times. For 0.3 s that is right after the call, at 0.29
        // s and at 0.31 s, so a change that comes early fails as surely as one that never comes.
        if (c.due > 0) {
            EXPECT_EQ(c.before, stack()) << "inside the call";
            host.step(c.due - 0.01);
            host.finishAnimations();
            EXPECT_EQ(c.before, stack()) << "just before the due time";
        }
        settle(0.02);
        EXPECT_EQ(c.after, stack());
        EXPECT_EQ(c.events, events());
        EXPECT_EQ(0u, registry->pendingCommands());
    }
}

TEST_F(TradeNavigation, ValuesThatAreNoScreenAndNoCommandChangeNothing)
{
    // The values lie in the gaps: 80 is one past the last screen id, 150 and 250 fall between
    // commands, -300 is a command with its sign turned. The stock code sent along must not make
    // them act either.
    for (int value : { 80, 99, 150, 250, 1850, 1900, 2100, -1, -300, 100000 }) {
        setStack("M 0 11");
        registry->switchCurView(value, std::string("600000"));
        settle(1.0);
        EXPECT_EQ("M 0 11", stack()) << value;
        EXPECT_EQ("", events()) << value;
        EXPECT_TRUE(ui::AlertView::shownAlerts().empty()) << value;
    }
}

// Runs the password jump with an untitled menu and then with a titled one. The back button of 52
// is labelled from the menu's title, and the jump puts the menu under 52 without showing it, so
// the title has to be there by then.
TEST_F(TradeNavigation, PasswordChangeGivesTheMenuItsTitleForTheBackButton)
{
    setStack("M 11 4");
    ASSERT_EQ("", screen("0")->title());
    registry->switchCurView(WTViewControllerMgr::kJumpCPass);
    settle(0.31);
    ASSERT_EQ("M 0 52", stack());
    EXPECT_EQ("委托交易", screen("0")->title());
    EXPECT_EQ("委托交易", screen("52")->navigationItem().backButtonTitle());
    // A title the menu already has stays.
    screen("0")->setTitle("交易");
    setStack("M 4");
    registry->switchCurView(WTViewControllerMgr::kJumpCPass);
    settle(0.31);
    EXPECT_EQ("交易", screen("52")->navigationItem().backButtonTitle());
}

TEST_F(TradeNavigationOverStandIns, HoldingsCodeReachesTheSellFormThroughTheSessionBuffer)
{
    // The buffer is global and outlives a test; once it is cleared here, a code found in it later
    // can only come from this command.
    std::memset(HOLDTABLECODES, 0, sizeof HOLDTABLECODES);
    setStack("M 0 19");
    registry->switchCurView(WTViewControllerMgr::kHoldTable, std::string("600000"));
    EXPECT_STREQ("", HOLDTABLECODES);
    settle(0.31);
    EXPECT_EQ("M 0 43", stack());
    EXPECT_STREQ("600000", HOLDTABLECODES);
    EXPECT_EQ(std::vector<std::string> { "setCode 600000" }, placeholder(wtscreens::kEntrustSellJump)->presets());
}

// A refused code leaves no pending command, no move of the stack, an untouched buffer and no
// preset. Length is counted in encoded bytes, two for each Chinese character used here, so nine of
// them and a digit make 19 while ten make 20.
TEST_F(TradeNavigationOverStandIns, HoldingsCodeThatDoesNotFitIsRefusedWhole)
{
    // Nineteen bytes of GB18030 fit with the terminator; a character is never split.
    struct Case {
        // An octal escape takes at most three digits, so "600\0000" is 6, 0, 0, a NUL and another
        // 0, and the length 5 keeps the NUL inside the string. As a C string it would end after
        // 600; it is refused rather than cut. A number and an empty variant are refused because
        // the command takes text only.
        WTUserInfo code;
        bool accepted;
        const char* held;
    } cases[] = {
        { std::string("1234567890123456789"), true, "1234567890123456789" },
        { std::string("12345678901234567890"), false, "" },
        { std::string("一二三四五六七八九"), true, "" },        // 18 bytes
        { std::string("一二三四五六七八九1"), true, "" },       // 19 bytes
        { std::string("一二三四五六七八九十"), false, "" },     // 20 bytes
        { std::string(""), false, "" },
        { std::string("600\0000", 5), false, "" },
        { 600000, false, "" },
        { std::monostate {}, false, "" },
    };
    for (const Case& c : cases) {
        std::memset(HOLDTABLECODES, 0, sizeof HOLDTABLECODES);
        placeholder(wtscreens::kEntrustSellJump)->clearPresets();
        setStack("M 0 19");
        registry->switchCurView(WTViewControllerMgr::kHoldTable, c.code);
        // Refusal happens inside the call: a bad code never becomes a pending command, so there is
        // nothing to undo at the due time.
        EXPECT_EQ(c.accepted ? 1u : 0u, registry->pendingCommands());
        settle(0.31);
        EXPECT_EQ(c.accepted ? "M 0 43" : "M 0 19", stack());
        if (!c.accepted) {
            EXPECT_STREQ("", HOLDTABLECODES);
            EXPECT_TRUE(placeholder(wtscreens::kEntrustSellJump)->presets().empty());
            continue;
        }
        const std::string* text = std::get_if<std::string>(&c.code);
        ASSERT_EQ(1u, placeholder(wtscreens::kEntrustSellJump)->presets().size());
        EXPECT_EQ("setCode " + *text, placeholder(wtscreens::kEntrustSellJump)->presets()[0]);
        if (*c.held) {
            EXPECT_STREQ(c.held, HOLDTABLECODES);
        }
        EXPECT_LT(std::strlen(HOLDTABLECODES), sizeof HOLDTABLECODES);
    }
}

TEST_F(TradeNavigation, PendingCommandsFireOnTheirOwnInDueOrder)
{
    setStack("M 6 12 13");
    // Sent first but due later: 300 waits 0.4 s and 500 only 0.3 s, so the order of the calls and
    // the order of firing differ.
    registry->switchCurView(WTViewControllerMgr::kMainMenu);
    registry->switchCurView(WTViewControllerMgr::kAccountList);
    EXPECT_EQ(2u, registry->pendingCommands());
    settle(0.31);
    EXPECT_EQ("M 11", stack()) << "500 falls due first";
    // Brings the total to 0.41 s. A command acts on the stack it finds when it fires, not on the
    // one it was sent from.
    settle(0.1);
    EXPECT_EQ("M 0", stack()) << "300 works on the stack 500 left";
    EXPECT_EQ(0u, registry->pendingCommands());
}

// Later commands keep whatever controller stands at the bottom instead of assuming M: after 700
// the root is screen 5, so 300 gives 5 0 and 100 goes back to 5.
TEST_F(TradeNavigation, AStackLeftByCommand700Or800HasANewRootForLaterCommands)
{
    for (int command : { 700, 800 }) {
        SCOPED_TRACE(command);
        setStack("M 0 11 12");
        registry->switchCurView(command);
        settle(0.31);
        const char* root = command == 700 ? "5" : "M";
        EXPECT_EQ(root, stack());
        registry->switchCurView(WTViewControllerMgr::kMainMenu);
        settle(0.41);
        EXPECT_EQ(std::string(root) + " 0", stack());
        registry->switchCurView(WTViewControllerMgr::kRoot);
        settle(0.01);
        EXPECT_EQ(root, stack());
    }
}

// Each of these screens takes one value of a fixed type: 60 and 67 a number for setListType, 63 a
// text for setCode. Here -1 is a number like any other and not a sign for no value.
TEST_F(TradeNavigationOverStandIns, PresetEntriesHandTheirValuesOverBeforeThePush)
{
    setStack("M 0 59");
    registry->switchCurView(wtscreens::kTransferEntrust, 3);
    settle(0.01);
    EXPECT_EQ("M 0 59 60", stack());
    EXPECT_EQ(std::vector<std::string> { "setListType 3" }, placeholder(wtscreens::kTransferEntrust)->presets());

    setStack("M 0 79");
    registry->switchCurView(wtscreens::kTransferInquiry, std::string("430001"));
    settle(0.01);
    EXPECT_EQ("M 0 79 63", stack());
    EXPECT_EQ(std::vector<std::string> { "setCode 430001" }, placeholder(wtscreens::kTransferInquiry)->presets());

    setStack("M 0 66");
    registry->switchCurView(wtscreens::kQJLC, -1);
    settle(0.01);
    EXPECT_EQ("M 0 66 67", stack());
    EXPECT_EQ(std::vector<std::string> { "setListType -1" }, placeholder(wtscreens::kQJLC)->presets());
    // The wrong kind of value is not handed over; the screen still opens.
    placeholder(wtscreens::kQJLC)->clearPresets();
    setStack("M 0 66");
    registry->switchCurView(wtscreens::kQJLC, std::string("-1"));
    settle(0.01);
    EXPECT_EQ("M 0 66 67", stack());
    EXPECT_TRUE(placeholder(wtscreens::kQJLC)->presets().empty());
}

// Screen id 0 with extra values does not open the menu: the number and kinds of the values choose
// the target. A number and three texts lead to 60, four texts and an empty optional to 62, two
// texts to 64. Presets are compared as ordered lists, so the order of the setter calls counts too.
TEST_F(TradeNavigationOverStandIns, ShareTransferEntriesLeaveTheQuoteScreensBehind)
{
    // The menu's order kinds: three empty texts push on top.
    setStack("M 0 59");
    registry->switchCurView(wtscreens::kTradeMenu, 2, std::string(), std::string(), std::string());
    settle(0.01);
    EXPECT_EQ("M 0 59 60", stack());
    // Empty texts are handed over as well, as setter calls with nothing after the name. The extra
    // parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ((std::vector<std::string> { "setListType 2", "setGpcode ", "setSeatCode ", "setPromiseCode " }),
              placeholder(wtscreens::kTransferEntrust)->presets());

    // From a quote's actions (61, 62) the two leave the stack.
    placeholder(wtscreens::kTransferEntrust)->clearPresets();
    setStack("M 0 59 61 62");
    registry->switchCurView(wtscreens::kTradeMenu, 5, std::string("430001"), std::string("001"), std::string("88"));
    settle(0.01);
    EXPECT_EQ("M 0 59 60", stack());
    EXPECT_EQ((std::vector<std::string> { "setListType 5", "setGpcode 430001", "setSeatCode 001", "setPromiseCode 88" }),
              placeholder(wtscreens::kTransferEntrust)->presets());

    setStack("M 0 59 61");
    registry->switchCurView(wtscreens::kTradeMenu, std::string("430001"), std::string("001"), std::string("88"), std::string("64"), std::nullopt);
    settle(0.01);
    EXPECT_EQ("M 0 59 61 62", stack());
    EXPECT_EQ((std::vector<std::string> { "setSecuritiesCode 430001", "setSeatCode 001", "setPromiseCode 88", "setType 64" }),
              placeholder(wtscreens::kMarketInquiryMenu)->presets());

    // The query form's filter takes the place of the top three.
    setStack("M 0 59 61 62 63");
    registry->switchCurView(wtscreens::kTradeMenu, std::string("430001"), std::string("65"));
    settle(0.01);
    EXPECT_EQ("M 0 59 64", stack());
    EXPECT_EQ((std::vector<std::string> { "setGpcode 430001", "setGpcodeType 65" }), placeholder(wtscreens::kMarketInquirySub)->presets());
}

TEST_F(TradeNavigation, EveryScreenIdOpensItsClassOrItsPlaceholder)
{
    // Ids expected to have a screen class of their own, which must not show the placeholder's
    // text. When kScreenCount grows, the new id has to be added here unless a placeholder stands
    // for it.
    const std::set<int> built { 0,  1,  2,  3,  4,  7,  8,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                                26, 27, 28, 36, 37, 38, 39, 40, 43, 45, 46, 47, 49, 50, 51, 52, 53, 54, 58, 59, 60, 61, 62,
                                63, 64, 66, 69, 70, 72, 73, 74, 75, 76, 77, 78, 79,
                                9,  29, 30, 31, 32, 48, 55, 67, 68,
                                33, 34, 35, 56, 57,
                                5,  6,  41, 42, 44, 65, 71 };
    for (int id = 0; id < WTViewControllerMgr::kScreenCount; ++id) {
        setStack("M");
        registry->switchCurView(id);
        settle(0.01);
        ASSERT_EQ("M " + std::to_string(id), stack());
        ui::ViewController* top = navigation.topViewController();
        EXPECT_EQ(registry->view_array()[size_t(id)], top);
        const std::string className(WTViewControllerMgr::screenClassName(id));
        EXPECT_FALSE(className.empty()) << id;
        if (auto* p = dynamic_cast<WTPlaceholderController*>(top)) {
            EXPECT_EQ(std::to_string(id) + " " + className, p->titleText());
            EXPECT_TRUE(host.findViewWithText(className)) << id;
            EXPECT_TRUE(host.findViewWithText("交易屏幕 " + std::to_string(id))) << id;
        } else if (!built.count(id) && (id == wtscreens::kQJVerifed || id == wtscreens::kHistoryMenu || id == wtscreens::kOther)) {
            // The three screens built on neither base.
            EXPECT_EQ(std::to_string(id) + " " + className, top->navigationItem().title());
            EXPECT_TRUE(host.findViewWithText("交易屏幕 " + std::to_string(id))) << id;
        } else {
            EXPECT_TRUE(built.count(id)) << id;
            EXPECT_FALSE(host.findViewWithText("交易屏幕 " + std::to_string(id))) << id;
        }
        navigation.popViewControllerAnimated(true);
        settle(0.01);
        EXPECT_EQ("M", stack());
    }
    EXPECT_EQ("TradeMenu", WTViewControllerMgr::screenClassName(0));
    EXPECT_EQ("InitVerifed", WTViewControllerMgr::screenClassName(44));
    EXPECT_EQ("Other", WTViewControllerMgr::screenClassName(79));
    EXPECT_EQ("", WTViewControllerMgr::screenClassName(80));
}

TEST_F(TradeNavigation, ScreensAreCreatedOnceAndKeptAcrossVisits)
{
    ASSERT_EQ(size_t(WTViewControllerMgr::kScreenCount), registry->view_array().size());
    EXPECT_EQ(registry, &WTViewControllerMgr::Instance());
    // Taken before the first visit, this pointer must be on top again at the second: the registry
    // keeps a popped screen, so whatever state it holds carries over to later visits.
    ui::ViewController* first = registry->view_array()[wtscreens::kEntrustSellJump];
    registry->switchCurView(wtscreens::kEntrustSellJump);
    settle(0.01);
    navigation.popViewControllerAnimated(false);
    registry->switchCurView(wtscreens::kEntrustSellJump);
    settle(0.01);
    EXPECT_EQ(first, navigation.topViewController());
    EXPECT_EQ(&WTViewControllerMgr::engineEntry(), TradeDataEngine::Instance().screenRegistry);
}

} // namespace

namespace {

// The success alert of an order: its button asks for the trade menu, as the order forms do.
struct ToTheMenu : ui::AlertViewDelegate {
    // The button's index is ignored, since the alert has just one. The command is a delayed one,
    // so the stack is still unchanged when the click returns.
    void clickedButtonAtIndex(ui::AlertView&, int) override { WTViewControllerMgr::Instance().switchCurView(WTViewControllerMgr::kMainMenu); }
};

} // namespace

// A person taps back on the buy form at any moment after closing an order's success alert, a
// quick tap or a press held across the rebuild: the rebuild's road ends on the trade menu. Until
// the rebuild has slid the menu in, the bar takes no tap; then back leaves the menu as usual.
TEST_F(TradeNavigationOverStandIns, BackTappedWhileTheMenuIsRebuiltEndsOnTheMenu)
{
    // The alerts get a bare pointer to the delegate, so it is declared before them and lives to
    // the end of the test.
    ToTheMenu toTheMenu;
    constexpr double kRebuildEnds = 0.4 + ui::NavigationController::kTransitionDuration;
    struct Tap {
        double at, held;
    };
    std::vector<Tap> taps;
    // Taps every 0.05 s from the press on, with three hold times for each moment. One at 0.35 s
    // held for 0.1 s goes down before the rebuild at 0.4 s and comes up after it.
    for (int n = 0; n * 0.05 < kRebuildEnds; ++n)
        for (double held : { 0.0, 0.1, 0.3 })
            taps.push_back({ n * 0.05, held });
    for (const Tap& t : taps) {
        SCOPED_TRACE(testing::Message() << "tap at " << t.at << " s, held " << t.held << " s");
        setStack("M 0 21");
        ui::Button* back = navigation.navigationBar()->backButton();
        ASSERT_NE(nullptr, back);
        // The point is fixed before the alert opens, so the finger aims at where the button was
        // even after the rebuild has changed the bar.
        const gfx::Point aim = back->convertPointTo(back->bounds().center(), nullptr);
        ui::AlertView::show(std::make_unique<ui::AlertView>("提示信息", "  委托请求提交成功。合同号为：1", &toTheMenu, "返回"));
        host.step();
        ASSERT_TRUE(host.pressAlertButton("返回"));
        host.step(t.at);
        host.touchDown(aim);
        host.step(t.held);
        host.touchUp(aim);
        settle(1);
        EXPECT_EQ("M 0", stack());
        EXPECT_EQ(0u, registry->pendingCommands());
    }
    // Once the menu has come, back leaves it.
    ui::Button* back = navigation.navigationBar()->backButton();
    ASSERT_NE(nullptr, back);
    host.tap(back);
    settle(1);
    EXPECT_EQ("M", stack());
}
