/*
 * Taps the market menu and the bar's search button while a recording navigator stands in for the
 * real one. The fixture installs the fake as the global ScreenNavigator, puts the menu on a
 * navigation stack in a headless window and sends taps to it. The tests then compare the recorded
 * switches and pops with what the taps should ask for. The stacked flag links both sides: a test
 * sets it, and the fake returns it when asked to pop back to a screen.
 */
#include "Hosts/HeadlessHost.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/ViewController/GlobalMarketTVContorller.h"
#include "UI/NavigationBar.h"
#include "UI/NavigationController.h"
#include "UI/TableView.h"
#include "UI/TableViewCell.h"
#include "UI/Window.h"
#include "tests/Support/StubNet.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Stands in for the shell's registry: keeps what the screen asks, and says a screen is stacked
// when told to.
class FakeNavigator final : public ScreenNavigator {
public:
    struct Switch {
        int screen;
        UserInfo userInfo;
        // Lets EXPECT_EQ compare whole vectors, so an extra, missing or reordered request fails as
        // well.
        bool operator==(const Switch&) const = default;
    };

    std::vector<Switch> switches;
    std::vector<int> popsAsked;
    bool stacked { false };

    void switchCurView(int screen, UserInfo userInfo) override { switches.push_back({ screen, userInfo }); }
    // The animation flag is dropped, so both overloads leave the same record and a test can't tell
    // which one was called.
    void switchCurView(int screen, UserInfo userInfo, bool) override { switches.push_back({ screen, userInfo }); }
    bool isExistView(int) override { return stacked; }
    void switchExistView(int) override {}
    ui::ViewController* getUIControllerByIndex(int) override { return nullptr; }
    int getControllerCount() override { return 1; }
    void popView(bool) override {}
    bool popViewEx(bool, int screen) override
    {
        popsAsked.push_back(screen);
        return stacked;
    }
    void popToRootView() override {}
    void popToRootView(bool) override {}
    ui::ViewController* screenAt(int) const override { return nullptr; }
    ui::NavigationController* NavController() const override { return m_stack; }
    bool needAutoSwitch() const override { return false; }
    void setNeedAutoSwitch(bool) override {}
    void toolbarAction(int) override {}
    void enterTrade() override {}
    bool savedAccountStartsSession() override { return false; }
    void openNewsPage(const std::string&, const std::string&, bool) override {}
    void applicationWillTerminate() override {}

    void setStack(ui::NavigationController* stack) { m_stack = stack; }

private:
    ui::NavigationController* m_stack { nullptr };
};

class FakeNavigatorTest : public testing::Test {
protected:
    FakeNavigatorTest() : stack(&menu)
    {
        host.setInstantAnimations(true);
        DataEngine::Instance().setNetSocketCalls(StubNet::quiet());
        navigator.setStack(&stack);
        ScreenNavigator::install(&navigator);
        host.window().setRootViewController(&stack);
        host.step();
    }
    // The window and the global navigator point at members of this fixture, so both are detached
    // before those members go.
    ~FakeNavigatorTest() override
    {
        host.window().setRootViewController(nullptr);
        ScreenNavigator::install(nullptr);
    }

    // Scrolls first so that the row has a cell to tap. A failed ASSERT leaves only this helper,
    // not the calling test.
    void tapRow(int row)
    {
        ui::TableView& table = *menu.tableView();
        table.scrollToRowAtIndexPath({ 0, row }, ui::TableViewScrollPosition::Top, false);
        host.step();
        ui::TableViewCell* cell = table.cellForRowAtIndexPath({ 0, row });
        ASSERT_NE(cell, nullptr);
        host.tap(cell);
        host.step();
    }

    // Members go in reverse order: the stack before the menu it was built on, and the host last.
    ui::HeadlessHost host;
    FakeNavigator navigator;
    GlobalMarketTVContorller menu;
    ui::NavigationController stack;
};

TEST_F(FakeNavigatorTest, MenuRowAsksTheNavigatorForItsScreen)
{
    tapRow(4);  // "股票型 货币型"
    tapRow(3);  // "美元 英镑 欧元 卢布...": the ranking screen with the exchange-rate list
    const std::vector<FakeNavigator::Switch> expected { { screens::kOpenFund, std::nullopt }, { screens::kRank, 104 } };
    EXPECT_EQ(navigator.switches, expected);
    // The fake pushes nothing, so the menu stays on top, which is also why the second row could be
    // tapped.
    EXPECT_EQ(host.topViewController(), &menu);
}

TEST_F(FakeNavigatorTest, SearchButtonGoesBackToAStackedKeypadElseOpensIt)
{
    ui::View* search = stack.navigationBar()->rightButton();
    ASSERT_NE(search, nullptr);

    host.tap(search);
    host.step();
    EXPECT_EQ(navigator.popsAsked, std::vector<int> { screens::kKeypad });
    const std::vector<FakeNavigator::Switch> opened { { screens::kKeypad, 0 } };
    EXPECT_EQ(navigator.switches, opened);

    // From here popViewEx answers true, so the button asks for the pop again but adds no switch.
    navigator.stacked = true;
    host.tap(search);
    host.step();
    EXPECT_EQ(navigator.popsAsked, (std::vector<int> { screens::kKeypad, screens::kKeypad }));
    EXPECT_EQ(navigator.switches, opened);
}

} // namespace
