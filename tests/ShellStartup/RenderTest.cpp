#include "Market/CustomClasses/MarketScreens.h"
#include "tests/Support/RedrawEveryView.h"
#include "tests/Support/ShellFixture.h"

#include "Graphics/Context.h"
#include "Graphics/Image.h"
#include "Graphics/KeptDrawings.h"
#include "UI/Application.h"
#include "UI/ProgressView.h"
#include "UI/Renderer.h"
#include "UI/Window.h"

#include <algorithm>
#include <cstdio>

namespace {

bool isBlack(const gfx::Color& c)
{
    return c.r < 0.02 && c.g < 0.02 && c.b < 0.02;
}

// Mid-way through start-up (step 4): the black welcome view, the splash, the status text and a
// bar filled to four tenths.
TEST_F(ShellTest, ProgressScreenMidWay)
{
    launch();
    deliver(1000, serverList(""));
    host.step(0.1);
    ASSERT_EQ(engine.progFlag, 4);
    const std::string png = testing::TempDir() + "progress-screen.png";
    ASSERT_TRUE(host.renderPNG(png, 2));
    std::printf("rendered %s\n", png.c_str());

    gfx::Recording recording = host.record();
    const gfx::DrawOp* tip = recording.findText("数据加载中...");
    ASSERT_NE(tip, nullptr);
    EXPECT_NEAR(tip->rect.x(), 115, 10);
    EXPECT_NEAR(tip->rect.midY(), 480 - 75 + 15, 10);

    auto snapshot = host.window().snapshot(1);
    for (gfx::Point p : { gfx::Point { 5, 30 }, gfx::Point { 315, 470 }, gfx::Point { 10, 300 } }) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_TRUE(isBlack(snapshot->pixel(int(p.x), int(p.y))));
    }
    EXPECT_FALSE(isBlack(snapshot->pixel(160, 220))) << "the splash is drawn";
    // The bar spans 60..260 at y 450: filled up to 60 + 200 × 0.4.
    const gfx::Color filled = snapshot->pixel(70, 450);
    const gfx::Color empty = snapshot->pixel(250, 450);
    EXPECT_NE(filled, empty);
    EXPECT_EQ(snapshot->pixel(130, 450), filled);
    EXPECT_EQ(snapshot->pixel(150, 450), empty);
}

TEST_F(ShellTest, RootWithTheToolbarsFiveButtons)
{
    MobileAccountList account;
    account.mobile = "13800138000";
    tradeEngine.MobileAccountArray = { account };
    startUp("");
    host.step(1);
    host.finishAnimations();
    ASSERT_EQ(top(), market(screens::kHome));
    const std::string png = testing::TempDir() + "root-toolbar.png";
    ASSERT_TRUE(host.renderPNG(png, 2));
    std::printf("rendered %s\n", png.c_str());

    gfx::Recording recording = host.record();
    double lastX = 0;
    for (const char* title : { "首页", "自选", "委托", "资讯", "设置" }) {
        SCOPED_TRACE(title);
        const gfx::DrawOp* text = recording.findText(title);
        ASSERT_NE(text, nullptr);
        EXPECT_GT(text->rect.y(), 440) << "in the last 40 points";
        EXPECT_GT(text->rect.x(), lastX) << "left to right in tag order";
        lastX = text->rect.x();
    }
    EXPECT_EQ(host.findViewWithText("初始化中..."), nullptr) << "the progress screen is gone";
}

// The icons, bars and buttons drawn by code are drawn once per size across a start, however often
// the screens that show them are drawn again; a memory warning lets them go.
TEST_F(ShellTest, ImagesDrawnByCodeAreDrawnOncePerSizeAcrossAStart)
{
    MobileAccountList account;
    account.mobile = "13800138000";
    tradeEngine.MobileAccountArray = { account };
    host.window().setScale(2);
    gfx::dropKeptDrawings();  // as a fresh process starts: nothing kept by an earlier case
    const uint64_t atLaunch = gfx::keptDrawingsMade();
    startUp("");
    host.step(1);
    host.finishAnimations();
    ASSERT_EQ(top(), market(screens::kHome));
    const uint64_t home = gfx::keptDrawingsMade() - atLaunch;
    EXPECT_GE(home, 15u) << "the home screen's fifteen icons at least";

    testing_support::redrawEveryView(host.window());
    host.step();
    host.window().snapshot(2);
    EXPECT_EQ(gfx::keptDrawingsMade() - atLaunch, home) << "drawn again from kept pixels";

    ui::Application::Instance().receiveMemoryWarning();
    testing_support::redrawEveryView(host.window());
    host.step();
    EXPECT_GT(gfx::keptDrawingsMade() - atLaunch, home) << "drawn anew after the warning";
}

struct AheadCase {
    const char* name;
    const char* mobile;
    int homePage;
    bool drawnAhead;
};

class FirstScreenAhead : public ShellTest, public testing::WithParamInterface<AheadCase> {};

// The delay between the end of start-up and the first screen draws that screen out of the window
// when it is the stack made at launch: its first frame then makes no layer. A start that opens
// another screen draws nothing ahead, so no screen that may not show holds pixels.
TEST_P(FirstScreenAhead, DelayDrawsOnlyTheScreenAboutToShow)
{
    const AheadCase& c = GetParam();
    MobileAccountList account;
    account.mobile = c.mobile;
    tradeEngine.MobileAccountArray = { account };
    host.window().setScale(2);
    startUp("");
    engine.nHomePageIndex = c.homePage;
    host.step(0.1);
    ASSERT_FALSE(engine.bInit) << "the tick ended start-up";
    host.step(0.01);
    ui::View* launchStack = app->NavController()->view();
    ASSERT_EQ(launchStack->window(), nullptr) << "the first screen waits for the delay";
    EXPECT_EQ(ui::Renderer::layers(*launchStack).count > 0, c.drawnAhead);

    const std::vector<ui::View*> drawn = host.allViews(launchStack);
    const uint64_t before = ui::Renderer::allocated().count;
    host.step(0.1);
    host.finishAnimations();
    ASSERT_EQ(app->welcomeV, nullptr) << "the first screen is in place";
    const uint64_t made = ui::Renderer::allocated().count - before;
    // Views the screen adds as it appears (its bar's items) are drawn then, and only they.
    uint64_t added = 0;
    for (ui::View* view : host.allViews(launchStack)) {
        if (std::find(drawn.begin(), drawn.end(), view) != drawn.end())
            continue;
        uint64_t own = ui::Renderer::layers(*view).count;
        for (const auto& child : view->subviews())
            own -= ui::Renderer::layers(*child).count;
        added += own;
    }
    if (c.drawnAhead) {
        EXPECT_EQ(top(), market(screens::kHome));
        EXPECT_EQ(made, added) << "the first frame draws again nothing drawn ahead";
        EXPECT_LT(added, ui::Renderer::layers(*launchStack).count / 4);
    } else {
        EXPECT_GT(made, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, FirstScreenAhead,
                         testing::Values(AheadCase { "home", "13800138000", 0, true },
                                         AheadCase { "first start", "", 0, false },
                                         AheadCase { "another home page", "13800138000", 2, false }),
                         [](const testing::TestParamInfo<AheadCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ')
                                     ch = '_';
                             return name;
                         });

} // namespace
