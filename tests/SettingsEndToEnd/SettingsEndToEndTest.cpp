// The settings screen in the whole program against qel-sim: the rows that open web pages open
// the sim's pages in screen 44 under their titles, and the newer version the sim's dispatch server
// announces is offered with the sim's own download page.
#include "Core/RunLoop.h"
#include "Foundation/Text.h"
#include "Foundation/UrlLoader.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/SystemSetTableViewC.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/ViewController/BroPageController.h"
#include "Market/ViewController/SystemSettingsController.h"
#include "UI/AlertView.h"
#include "UI/Application.h"
#include "UI/Toolbar.h"
#include "UI/TableView.h"
#include "UI/WebView.h"
#include "tests/Support/SimShellFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// Passed to the simulator as its version argument and compared with what the engine learned from
// the server list, so both ends of the test share one value.
constexpr const char* kNewerVersion = "9.1.0";

class SettingsEndToEnd : public testing_support::SimShellTest {
protected:
    // The arguments go to the base fixture at construction, before SetUp asks the running
    // simulator for its port.
    SettingsEndToEnd() : SimShellTest({ "--version", kNewerVersion }) {}

    // The hosts go into the environment before startShell, so the program finds them when it
    // starts; set afterwards, they could miss whatever is read at startup. A failed assertion here
    // makes gtest skip the test body.
    void SetUp() override
    {
        const int web = sim.port("web");
        ASSERT_GT(web, 0) << sim.errors();
        webHost = "127.0.0.1:" + std::to_string(web);
        // The demo's settings: every page host is the sim's web port.
        setenv("QEL_NEWS_HOST", webHost.c_str(), 1);
        // This setting takes the port alone, while the news host above takes address and port
        // together.
        setenv("QEL_HELP_PORT", std::to_string(web).c_str(), 1);
        ASSERT_TRUE(startShell()) << sim.errors();
    }

    // Shows the settings screen at a segment and returns that segment's table. The segment is also
    // the index into the array, so it must be 0, 1 or 2. The cast to a reference throws if the
    // registry holds another kind of controller there.
    SystemSetTableViewC& open(int segment)
    {
        registry().switchCurView(screens::kSettings, segment);
        host.finishAnimations();
        auto& settings = dynamic_cast<SystemSettingsController&>(*registry().view_array[screens::kSettings]);
        SystemSetTableViewC* tables[] = { settings.functionSettings(), settings.accountManagement(), settings.helpSpec() };
        return *tables[segment];
    }
    // Scrolls without animation first, so that a row below the fold has a cell to tap. A missing
    // cell ends this helper only; the calling test carries on and fails at its next check.
    void tapRow(SystemSetTableViewC& table, int row)
    {
        table.uitable()->scrollToRowAtIndexPath({ 0, row }, ui::TableViewScrollPosition::None, false);
        host.finishAnimations();
        ui::TableViewCell* cell = table.uitable()->cellForRowAtIndexPath({ 0, row });
        ASSERT_NE(cell, nullptr) << row;
        host.tap(cell);
        host.finishAnimations();
    }

    std::string webHost;
};

TEST_F(SettingsEndToEnd, RowsOpenTheSimulatorsPagesUnderTheirTitles)
{
    DataEngine& engine = DataEngine::Instance();
    // The recharge page is expected to greet this user by name, so the name must be set before its
    // row is tapped.
    fnd::safeCopy(engine.reg_username, "zhang", fnd::Charset::UTF8);
    struct Case {
        int segment;
        int row;
        const char* title;  // the screen's
        const char* text;   // on the page
    };
    // Two rows share the title "功能简介" but lead to different pages, which only the page text tells
    // apart. Row and segment count from 0: { 1, 3 } is the fourth row of the account table.
    const Case cases[] = {
        { 0, 7, "功能简介", "首页下方的工具栏" },  // the broker's use help
        { 2, 0, "功能简介", "个股的分时走势" },
        { 1, 1, "充值", "用户：zhang" },
        { 1, 3, "注册", "注册手机行情帐号" },
        { 1, 5, "修改密码", "修改密码需验证" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " " + std::to_string(c.segment) + "/" + std::to_string(c.row));
        tapRow(open(c.segment), c.row);
        auto* page = dynamic_cast<BroPageController*>(host.topViewController());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->titleC->titleStr(), c.title);
        // Both conditions are needed: a view that is idle but still holds other text does not
        // count as loaded. On a timeout the text found is printed.
        ASSERT_TRUE(until([&] {
            return !page->webView()->isLoading() && page->webView()->pageText().find(c.text) != std::string::npos;
        })) << page->webView()->pageText();
        // Back to the root, so that the next case opens the settings from the same starting point.
        registry().popToRootView();
        host.finishAnimations();
    }
    // The engine is a singleton and outlives the test, so the name is wiped for the tests that
    // follow.
    std::memset(engine.reg_username, 0, sizeof engine.reg_username);
}

TEST_F(SettingsEndToEnd, TheAnnouncedVersionIsOfferedWithTheSimulatorsDownloadPage)
{
    DataEngine& engine = DataEngine::Instance();
    ASSERT_EQ(engine.newverno, kNewerVersion) << "from the server list";
    // Built from the port the simulator reported, so a download address pointing at another host
    // fails the comparison.
    const std::string download = "http://" + webHost + "/download/index.html";
    EXPECT_EQ(engine.downloadaddrs, download);

    // Row 1 of the help segment asks for the version check; the alert has to name both the new
    // version and its address.
    tapRow(open(2), 1);
    const std::vector<ui::AlertView*> alerts = ui::AlertView::shownAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0]->message().find(std::string("最新版本：") + kNewerVersion), std::string::npos);
    EXPECT_NE(alerts[0]->message().find(download), std::string::npos) << alerts[0]->message();
    // The host records what is handed to the outside opener, so the press can be checked without a
    // browser.
    host.pressAlertButton("升级");
    ASSERT_FALSE(host.openedURLs().empty());
    EXPECT_EQ(host.openedURLs().back(), download);

    // What the outside opener would show.
    fnd::UrlLoader loader(base::RunLoop::main());
    fnd::UrlRequest request;
    request.url = download;
    request.timeout = 10;
    std::optional<fnd::UrlResponse> answer;
    // The callback writes into a local by reference, so the test stays in this scope until the
    // answer has arrived.
    loader.load(request, [&](const fnd::UrlResponse& response) { answer = response; });
    ASSERT_TRUE(until([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->status, 200);
    EXPECT_NE(answer->body.find("软件下载"), std::string::npos);
}

// The sim's page of a paid feature links to the account segment and gives a hotline. After the
// link, the toolbar's "设置" opens the function settings, and the link the accounts again; the
// hotline, on a desktop that cannot dial, is shown in an alert.
TEST_F(SettingsEndToEnd, AFeaturePageLinksToTheAccountsAndTheToolbarStillOpensTheFunctionSettings)
{
    // The registry keeps one controller for each of these screens, so references taken before the
    // screens are shown can later be compared with the top of the stack.
    auto& settings = dynamic_cast<SystemSettingsController&>(*registry().view_array[screens::kSettings]);
    auto& browser = dynamic_cast<BroPageController&>(*registry().view_array[screens::kBrowser]);
    // Starts from the root each time and returns whether the page arrived, leaving the assertion
    // to the caller. The awaited text is the caption of the link followed next.
    const auto openFeaturePage = [&] {
        registry().popToRootView();
        registry().switchCurView(screens::kBrowser);
        host.finishAnimations();
        browser.loadUrl("http://" + webHost + "/wap/html/1/f/dde.html");
        return until([&] {
            return !browser.webView()->isLoading() && browser.webView()->pageText().find("帐户管理") != std::string::npos;
        });
    };
    // Gives the index of the one visible table, -1 when all are hidden and -2 when more than one
    // shows. With tables 0 and 1 visible, the value goes from -1 to 0 and then to -2, so an
    // overlap cannot pass as a segment.
    const auto shown = [&]() -> int {
        SystemSetTableViewC* tables[] = { settings.functionSettings(), settings.accountManagement(), settings.helpSpec() };
        int visible = -1;
        for (int i = 0; i < 3; ++i)
            if (!tables[i]->view()->isHidden())
                visible = visible == -1 ? i : -2;
        return visible;
    };
    // The second round shows that the link still selects the accounts after the toolbar has moved
    // the screen to another segment.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(openFeaturePage()) << browser.webView()->pageText();
        browser.webView()->followLink("m/15");
        host.finishAnimations();
        ASSERT_EQ(host.topViewController(), &settings);
        EXPECT_EQ(shown(), 1) << "the account segment";
        ui::Toolbar* bar = settings.toolbar2;
        ASSERT_NE(bar, nullptr);
        // The fifth toolbar item is the settings button. The screen is already on top, so only the
        // visible segment may change.
        host.tap(bar->buttonForItem(bar->items()[4]));
        host.finishAnimations();
        ASSERT_EQ(host.topViewController(), &settings);
        EXPECT_EQ(shown(), 0) << "the function settings";
    }

    // An opener that returns false stands for a desktop without a program for the address.
    ui::Application::Instance().setURLOpener([](const std::string&) { return false; });
    ASSERT_TRUE(openFeaturePage());
    browser.webView()->followLink("tel:4008208820");
    host.finishAnimations();
    // Taken off as soon as the link has been handled, ahead of the checks on the alert, so that a
    // failed check there does not leave it installed.
    ui::Application::Instance().setURLOpener(nullptr);
    const std::vector<ui::AlertView*> alerts = ui::AlertView::shownAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "无法拨打电话");
    EXPECT_NE(alerts[0]->message().find("4008208820"), std::string::npos) << alerts[0]->message();
    host.pressAlertButton("确定");
}

} // namespace
