/*
 * Checks controls, labels, alerts and controllers by what they report and by what they draw. Some
 * tests use a bare view or controller with no host; the others put it in a HeadlessHost window,
 * send touches or step the host, and then look at events, recorded drawing operations or pixels. A
 * recording gives positions in the coordinates of the window or of the view being rendered, so the
 * expected numbers add up the offsets of the parents. Two tests also write PNG files when
 * QEL_RENDER_DIR is set.
 */
#include "Graphics/Context.h"
#include "Graphics/Recording.h"
#include "Hosts/HeadlessHost.h"
#include "UI/AlertView.h"
#include "UI/Button.h"
#include "UI/NavigationBar.h"
#include "UI/NavigationController.h"
#include "UI/ImageView.h"
#include "UI/Label.h"
#include "UI/ProgressView.h"
#include "UI/ViewController.h"
#include "UI/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace ui;

// The button covers x 100 to 180 and y 100 to 140, so (140, 120) is its centre and (300, 400) lies
// well outside.
TEST(Controls, ButtonSendsTouchEventsWithTheSender)
{
    HeadlessHost host;
    auto* button = host.window().addSubview(Button::create(ButtonType::RoundedRect, { 100, 100, 80, 40 }));
    button->setTag(12);
    std::vector<std::string> events;
    int senderTag = 0;
    // The address of events serves as the target's key, which removeTarget uses below to drop one
    // kind of event and keep the rest.
    button->addTarget(&events, [&](Control& sender) { events.push_back("down"); senderTag = sender.tag(); }, ControlEventTouchDown);
    button->addTarget(&events, [&](Control&) { events.push_back("inside"); }, ControlEventTouchUpInside);
    button->addTarget(&events, [&](Control&) { events.push_back("outside"); }, ControlEventTouchUpOutside);
    button->addTarget(&events, [&](Control&) { events.push_back("cancel"); }, ControlEventTouchCancel);

    host.tap({ 140, 120 });
    host.touchDown({ 140, 120 });
    EXPECT_TRUE(button->isHighlighted());
    // Leaving the button clears the highlight but does not end the touch: letting go out there
    // still reports "outside".
    host.touchMove({ 300, 400 });
    EXPECT_FALSE(button->isHighlighted());
    host.touchUp({ 300, 400 });
    host.touchDown({ 140, 120 });
    // Ends the touch without a release, so the button reports "cancel" and neither of the touch-up
    // events.
    host.window().cancelAllTouches();
    EXPECT_EQ(events, (std::vector<std::string> { "down", "inside", "down", "outside", "down", "cancel" }));
    EXPECT_EQ(senderTag, 12);

    button->setEnabled(false);
    host.tap({ 140, 120 });
    // A disabled button sends nothing, so the count stays at 6. After the down action is removed,
    // a tap adds only "inside", making 7.
    EXPECT_EQ(events.size(), 6u);
    button->setEnabled(true);
    button->removeTarget(&events, ControlEventTouchDown);
    host.tap({ 140, 120 });
    EXPECT_EQ(events.back(), "inside");
    EXPECT_EQ(events.size(), 7u);
}

TEST(Controls, ButtonTitlesFallBackToTheNormalState)
{
    Button button(ButtonType::Custom, { 0, 0, 60, 30 });
    button.setTitle("买入");
    button.setTitleColor(Color::red());
    button.setTitle("按下", ControlStateHighlighted);
    // No title was set for the selected state, so the normal one is used.
    EXPECT_EQ(button.title(ControlStateSelected), "买入");
    EXPECT_EQ(button.title(ControlStateHighlighted), "按下");
    // The disabled state has a colour of its own from the start, which wins over the red set for
    // the normal state.
    EXPECT_EQ(button.titleColor(ControlStateDisabled), Color::white(0.5, 0.8));
    button.setHighlighted(true);
    EXPECT_EQ(button.currentTitle(), "按下");
    // The label follows a change of state at once, without waiting for a layout pass.
    EXPECT_EQ(button.titleLabel()->text(), "按下");
}

TEST(Controls, LabelDefaultsAndShrinkToFit)
{
    Label label({ 0, 0, 60, 20 });
    EXPECT_EQ(label.font().pointSize(), 17);
    EXPECT_EQ(label.backgroundColor(), Color::whiteColor());
    EXPECT_FALSE(label.isUserInteractionEnabled());
    label.setText("12345678.90");
    label.setAdjustsFontSizeToFitWidth(true);
    label.setMinimumFontSize(8);
    // The size must drop below 17 until the text fits in 60 points, but not below the minimum of
    // 8. The stored font is not what is measured here; fittedFont() returns the reduced one.
    Font fitted = label.fittedFont();
    EXPECT_LT(fitted.pointSize(), 17);
    EXPECT_LE(fitted.widthOf(label.text()), 60);
    EXPECT_GE(fitted.pointSize(), 8);
}

TEST(Controls, ViewControllerLoadsItsViewOnce)
{
    struct Lazy : ViewController {
        int loads = 0, didLoads = 0;
        // Sets no view on purpose: view() must still return one, with the default frame below the
        // status bar, and must not call this again on the second request.
        void loadView() override { ++loads; }
        void viewDidLoad() override { ++didLoads; }
    } controller;
    EXPECT_FALSE(controller.isViewLoaded());
    View* view = controller.view();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(controller.view(), view);
    EXPECT_EQ(controller.loads, 1);
    EXPECT_EQ(controller.didLoads, 1);
    EXPECT_EQ(view->frame(), (Rect { 0, 20, 320, 460 }));
    EXPECT_EQ(view->viewController(), &controller);
}

TEST(Render, RecordedDrawingOfASampleView)
{
    HeadlessHost host;
    View* panel = host.window().addSubview(std::make_unique<View>(Rect { 0, 20, 320, 120 }));
    panel->setBackgroundColor(Color::rgb(0x101010));
    auto* name = panel->addSubview(std::make_unique<Label>(Rect { 10, 10, 140, 24 }));
    name->setText("浦发银行 600000");
    name->setBackgroundColor(Color::clear());
    name->setTextColor(Color::whiteColor());
    name->setFont(Font("Helvetica-Bold", 16));
    // Sits at (160, 10) in a panel that starts 20 down the window, which is where the recorded
    // position below comes from.
    auto* price = panel->addSubview(std::make_unique<Label>(Rect { 160, 10, 150, 24 }));
    price->setText("10.25");
    price->setBackgroundColor(Color::clear());
    price->setTextColor(Color::red());
    price->setTextAlignment(TextAlignment::Right);
    price->setFont(Font("Helvetica", 16));
    auto* progress = panel->addSubview(std::make_unique<ProgressView>());
    progress->setFrame({ 10, 50, 300, 9 });
    progress->setProgress(0.4);
    auto* buy = panel->addSubview(Button::create(ButtonType::RoundedRect, { 10, 70, 100, 37 }));
    buy->setTitle("买入");
    auto* bar = panel->addSubview(std::make_unique<ImageView>(gfx::Image::named("seperator.png")));
    bar->setFrame({ 120, 75, 190, 27 });

    gfx::Recording recording = host.record();
    const gfx::DrawOp* text = recording.findText("10.25");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->color, Color::red());
    EXPECT_EQ(text->alignment, TextAlignment::Right);
    EXPECT_EQ(text->fontSize, 16);
    // Centred vertically in the label: 24 high, one line of 19.2.
    EXPECT_NEAR(text->rect.y(), 20 + 10 + (24 - 19.2) / 2, 1e-9);
    EXPECT_EQ(text->rect.x(), 160);
    // Each recorded operation names the view that drew it, so text can be traced back to its
    // label.
    EXPECT_EQ(text->owner, price);
    ASSERT_NE(recording.findText("浦发银行 600000"), nullptr);
    ASSERT_NE(recording.findText("买入"), nullptr);
    auto images = recording.ofKind(gfx::DrawOp::Kind::Image);
    // The separator is the only image drawn, so neither the progress bar nor the rounded button
    // uses one. Its top is 75 in the panel plus 20, or 95.
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->text, "seperator.png");
    EXPECT_EQ(images[0]->rect, (Rect { 120, 95, 190, 27 }));

    auto shot = host.window().snapshot(1);
    // This point is inside the panel but left of and above its children, so it shows the bare
    // background.
    EXPECT_EQ(shot->pixel(5, 25).hex(), 0x101010u);
    // Files are written only on request; an ordinary run leaves nothing on disk.
    if (const char* dir = std::getenv("QEL_RENDER_DIR")) {
        host.renderPNG(std::string(dir) + "/sample@1x.png", 1);
        host.renderPNG(std::string(dir) + "/sample@2x.png", 2);
    }
}

TEST(Render, NavigationScreenWithAnAlert)
{
    HeadlessHost host;
    struct Quote : ViewController {
        void loadView() override
        {
            // 416 is the 480-point screen less the status bar's 20 and the navigation bar's 44.
            auto root = std::make_unique<View>(Rect { 0, 0, 320, 416 });
            root->setBackgroundColor(Color::black());
            auto label = std::make_unique<Label>(Rect { 10, 10, 300, 60 });
            label->setText("上证指数 3012.45 +0.85%  a long wrapped line of text to check wrapping");
            label->setNumberOfLines(0);
            label->setTextColor(Color::rgb(0xff3b30));
            label->setBackgroundColor(Color::clear());
            root->addSubview(std::move(label));
            // Hands the finished tree over to the controller, which owns it from here on.
            setView(std::move(root));
        }
    } home, detail;
    home.setTitle("首页");
    detail.setTitle("行情");
    NavigationController navigation(&home);
    navigation.navigationBar()->setBarStyle(BarStyle::Black);
    host.window().setRootViewController(&navigation);
    // Pushed without animation, so the back button carrying the first screen's title is there
    // after a single step.
    navigation.pushViewController(&detail, false);
    AlertView::show(std::make_unique<AlertView>("提示", "网络连接失败，请检查网络设置。", nullptr, "取消",
                                                std::vector<std::string> { "重试" }));
    host.step();
    EXPECT_NE(host.findViewWithText("取消"), nullptr);
    EXPECT_NE(host.findViewWithText("首页"), nullptr);  // the back button
    if (const char* dir = std::getenv("QEL_RENDER_DIR"))
        host.renderPNG(std::string(dir) + "/navigation@2x.png", 2);
    host.window().setRootViewController(nullptr);
}

// The panel's own position of (50, 60) must not shift the picture: the text starts at 0, and 40
// points at scale 2 give 80 pixels.
TEST(Render, AnyViewTreeRendersAtItsOwnOrigin)
{
    View panel({ 50, 60, 40, 20 });
    panel.setBackgroundColor(Color::blue());
    auto* label = panel.addSubview(std::make_unique<Label>(Rect { 0, 0, 40, 20 }));
    label->setText("8");
    label->setBackgroundColor(Color::clear());
    gfx::Recording recording;
    auto image = Window::renderView(panel, 2, &recording);
    EXPECT_EQ(image->pixelWidth(), 80);
    EXPECT_EQ(image->pixel(1, 1).hex(), 0x0000ffu);
    const gfx::DrawOp* text = recording.findText("8");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->rect.x(), 0);
}

// The window must cope when its root controller is destroyed first. The screen is declared before
// the navigation controller, so it outlives it and can be asked whether it still counts as being
// on a stack.
TEST(Navigation, ControllerGoneWhileItsViewStaysInTheWindow)
{
    HeadlessHost host;
    ViewController screen;
    auto navigation = std::make_unique<NavigationController>(&screen);
    host.window().setRootViewController(navigation.get());
    host.step();
    navigation.reset();
    // Forces a layout pass over the views left behind, which must not call back into the destroyed
    // controller.
    host.window().setNeedsLayout();
    host.step();
    EXPECT_FALSE(screen.isOnNavigationStack());
    // Touches the area those views covered; there is no value to compare, the call only has to
    // return.
    host.tap({ 30, 40 });
}
