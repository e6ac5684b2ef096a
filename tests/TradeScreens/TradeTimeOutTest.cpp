#include "tests/TradeScreens/TradeNavigationFixture.h"

#include "Graphics/Context.h"
#include "Graphics/Recording.h"
#include "Market/CustomClasses/TradeScreens.h"
#include "Market/DataProvider/NetworkAlert.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/DataProvider/WTNetAsk.h"
#include "UI/AlertView.h"
#include "UI/NavigationBar.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

using namespace trade_screens_test;

namespace {

class TradeTimeOut : public TradeNavigation {
protected:
    // The alert on show, with a count of the button callbacks it made.
    ui::AlertView* shownAlert()
    {
        auto alerts = ui::AlertView::shownAlerts();
        return alerts.empty() ? nullptr : alerts.back();
    }
    void expectTimeOutAlert()
    {
        auto alerts = host.alerts();
        ASSERT_EQ(1u, alerts.size());
        EXPECT_EQ("提示信息", alerts[0].title);
        EXPECT_EQ("  超时保护，已自动退出委托。", alerts[0].message);
        EXPECT_EQ(std::vector<std::string> { "返回" }, alerts[0].buttons);
    }
};

TEST_F(TradeTimeOut, AlertShowsAtOnceAndClosesByItselfThenTheStackReturnsToItsRoot)
{
    setStack("M 0 21");
    registry->switchCurView(WTViewControllerMgr::kTimeOut);
    expectTimeOutAlert();
    int clicks = 0;
    shownAlert()->onClick = [&](ui::AlertView&, int) { ++clicks; };
    host.step(1.99);
    host.finishAnimations();
    expectTimeOutAlert();
    EXPECT_EQ("M 0 21", stack());
    settle(0.02);
    EXPECT_TRUE(host.alerts().empty());
    EXPECT_EQ(0, clicks);
    EXPECT_EQ("M", stack());
}

TEST_F(TradeTimeOut, TappingReturnOnlyClosesTheAlert)
{
    setStack("M 0 21");
    registry->switchCurView(WTViewControllerMgr::kTimeOut);
    host.step(1.0);
    ASSERT_TRUE(host.pressAlertButton("返回"));
    host.step();
    EXPECT_TRUE(host.alerts().empty());
    EXPECT_EQ("M 0 21", stack());
    settle(1.01);
    EXPECT_EQ("M", stack());
    EXPECT_TRUE(host.alerts().empty());
}

// The timer closes only what the user has had in front for its span: the time-out's notice under
// another (an order the end left undone) waits until that one is closed, then stands its own
// span; a notice under the time-out's is left to the user.
TEST_F(TradeTimeOut, NoAlertIsClosedUnreadByTheTimer)
{
    for (const bool over : { true, false }) {
        SCOPED_TRACE(over ? "another over the time-out's" : "another under the time-out's");
        setStack("M 0 21");
        if (!over)
            ui::AlertView::show(std::make_unique<ui::AlertView>("提示信息", "未提交", nullptr, "确定"));
        registry->switchCurView(WTViewControllerMgr::kTimeOut);
        if (over)
            ui::AlertView::show(std::make_unique<ui::AlertView>("提示信息", "未提交", nullptr, "确定"));
        settle(WTViewControllerMgr::kTimeOutShown + 0.01);
        EXPECT_EQ("M", stack());
        if (!over) {
            ASSERT_EQ(1u, host.alerts().size()) << "the time-out's read and gone";
            EXPECT_EQ("未提交", host.alerts()[0].message);
            ASSERT_TRUE(host.pressAlertButton("确定"));
            settle(0);
            continue;
        }
        settle(10);
        ASSERT_EQ(2u, host.alerts().size()) << "neither read";
        ASSERT_TRUE(host.pressAlertButton("确定"));
        settle(WTViewControllerMgr::kTimeOutShown - 0.01);
        expectTimeOutAlert();
        settle(0.02);
        EXPECT_TRUE(host.alerts().empty());
    }
}

// The notice's span counts only while it stands in front: covered for a while (an order's
// "委托未提交…" shown over it and closed by the user), it stands a whole span once it is back in
// front, whenever its first span would have ended, however briefly it stood before the cover.
TEST_F(TradeTimeOut, TheSpanCountsOnlyWhileTheNoticeStandsInFront)
{
    const double span = WTViewControllerMgr::kTimeOutShown;
    const struct {
        double coveredAt;
        double uncoveredAt;
    } covers[] = { { 0.5, 1.9 }, { 0.0, 1.0 }, { 1.99, 2.5 }, { 1.0, 1.01 }, { 0.1, 4.0 } };
    for (const auto& cover : covers) {
        SCOPED_TRACE(testing::Message() << "covered from " << cover.coveredAt << " s to " << cover.uncoveredAt << " s");
        setStack("M 0 21");
        registry->switchCurView(WTViewControllerMgr::kTimeOut);
        host.step(cover.coveredAt);
        ui::AlertView::show(std::make_unique<ui::AlertView>("提示信息", "未提交", nullptr, "确定"));
        host.step(cover.uncoveredAt - cover.coveredAt);
        ASSERT_EQ(2u, host.alerts().size());
        ASSERT_TRUE(host.pressAlertButton("确定"));
        host.step(span - 0.01);
        expectTimeOutAlert();
        host.step(0.02);
        EXPECT_TRUE(host.alerts().empty());
        settle(span);
        EXPECT_EQ("M", stack());
    }
}

struct SilentAlert : NetworkAlert {
    void show(const std::string&, const std::string&) override {}
    void dismiss() override {}
    bool isVisible() const override { return false; }
};

TEST_F(TradeTimeOut, EngineTimeOutWipesTheSessionAndLogsTheUserOutVisibly)
{
    TradeDataEngine& engine = TradeDataEngine::Instance();
    WT_EndInstance();
    WT_ClearServerInfo();
    engine.setNetworkAlert(std::make_unique<SilentAlert>());
    clearTradeSession();
    std::strcpy(g_head + head::token, "TOKEN");
    std::strcpy(g_head + head::account, "880001");
    std::strcpy(TRADE_ACCOUNT, "1");
    std::strcpy(PROTECTOR.minutes, "1");
    setStack("M 0 21");
    ASSERT_TRUE(engine.requestCBase("8=QEL1.0\00121004=11104\001"));
    ASSERT_TRUE(engine.isProtectorRunning());

    host.step(59.5);
    EXPECT_TRUE(hasTradeSession());
    EXPECT_TRUE(host.alerts().empty());
    host.step(1.0);
    EXPECT_FALSE(hasTradeSession());
    const char zeros[kHeadSize] {};
    EXPECT_EQ(0, std::memcmp(g_head, zeros, sizeof g_head));
    EXPECT_EQ(0, std::memcmp(TRADE_ACCOUNT, zeros, sizeof TRADE_ACCOUNT));
    expectTimeOutAlert();
    int clicks = 0;
    shownAlert()->onClick = [&](ui::AlertView&, int) { ++clicks; };
    EXPECT_EQ("M 0 21", stack());
    settle(2.0);
    EXPECT_TRUE(host.alerts().empty());
    EXPECT_EQ(0, clicks);
    EXPECT_EQ("M", stack());

    engine.clearRequestQueue();
    std::strcpy(PROTECTOR.minutes, "15");
}

// Where the renders go: QEL_RENDER_DIR when set, else the temporary folder.
std::string renderPath(const std::string& name)
{
    const char* dir = std::getenv("QEL_RENDER_DIR");
    return (std::filesystem::path(dir ? dir : std::filesystem::temp_directory_path().string()) / name).string();
}

// Every trade screen is built: the stand-ins are asked for.
class TradeTimeOutOverStandIns : public TradeNavigationOverStandIns {};

TEST_F(TradeTimeOutOverStandIns, PlaceholderRendersItsTitleCentredInTheBarAndTheAlertOverIt)
{
    setStack("M");
    registry->switchCurView(wtscreens::kCCVerifed);
    settle(0.01);
    gfx::Recording recording = host.record();
    const gfx::DrawOp* title = recording.findText("71 CCVerifed");
    ASSERT_NE(nullptr, title);
    // The title view sits in the middle of the bar, its text centred in it.
    ui::View* label = host.findViewWithText("71 CCVerifed");
    ASSERT_NE(nullptr, label);
    const gfx::Rect shown = label->convertRectTo(label->bounds(), nullptr);
    const double textWidth = gfx::Font::systemFont(gfx::Font::systemFontSize()).widthOf("71 CCVerifed");
    EXPECT_NEAR(160, shown.x() + textWidth / 2, 12);
    EXPECT_LT(shown.maxY(), 20 + 44 + 1);
    EXPECT_GE(shown.y(), 20);
    EXPECT_EQ(gfx::Color::whiteColor(), title->color);
    ASSERT_NE(nullptr, recording.findText("交易屏幕 71"));
    ASSERT_NE(nullptr, recording.findText("CCVerifed"));

    auto shot = host.window().snapshot(2);
    // Black content under the bar.
    EXPECT_EQ(0x000000u, shot->pixel(20, 2 * 300).hex());
    EXPECT_TRUE(host.renderPNG(renderPath("trade-placeholder@2x.png"), 2));

    registry->switchCurView(WTViewControllerMgr::kTimeOut);
    host.step();
    gfx::Recording withAlert = host.record();
    ASSERT_NE(nullptr, withAlert.findText("提示信息"));
    ASSERT_NE(nullptr, withAlert.findText("返回"));
    EXPECT_TRUE(host.renderPNG(renderPath("trade-timeout@2x.png"), 2));
}

} // namespace
