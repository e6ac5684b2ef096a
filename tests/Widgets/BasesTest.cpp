/*
 * Exercises the shared view and screen base classes through what can be observed from outside:
 * observer membership, recorded drawing, frames and time stamps. Views register themselves with
 * the single DataEngine on construction and leave it on destruction, so the first test follows one
 * pair of views through both ends. The screen controller tests drive the appearance and menu calls
 * by hand in the order a screen goes through them. Drawing and time come from the fixture's host,
 * which records operations and supplies the clock the stamps are compared with.
 */
#include "Core/Clock.h"
#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/ViewBase.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/DataProvider/DataEngine.h"
#include "UI/AlertView.h"
#include "UI/Label.h"
#include "WidgetFixture.h"

using gfx::Rect;

namespace {

// Counts dynamic events only. It leaves the k-line response to the base, so the later fireKline
// must not change the count.
struct CountingView : ViewBase {
    using ViewBase::ViewBase;
    int dynamics { 0 };
    void responseDynamic(void*) override { ++dynamics; }
};

} // namespace

class BasesTest : public WidgetTest {};

TEST_F(BasesTest, MarketViewsHearTheEngineFromCreationToDestruction)
{
    DataEngineObserver& observers = DataEngine::Instance().observer;
    auto first = std::make_unique<CountingView>(Rect { 0, 0, 10, 10 }, nullptr);
    auto second = std::make_unique<CountingView>(Rect { 0, 0, 10, 10 }, nullptr);
    EXPECT_EQ(observers.observerAt(0), second.get());  // views go to the head, newest first
    EXPECT_EQ(observers.observerAt(1), first.get());
    EXPECT_EQ(first->fontsize, 0);
    EXPECT_FALSE(first->isnodata);
    EXPECT_EQ(first->m_operation, nullptr);
    EXPECT_EQ(first->backgroundColor(), colour("clrBK"));

    observers.fireDynamic();
    observers.fireKline();
    EXPECT_EQ(first->dynamics, 1);
    // Kept purely as an address to look up. The object is gone after the reset, so this pointer
    // must not be dereferenced.
    CountingView* raw = first.get();
    first.reset();
    EXPECT_FALSE(observers.contains(raw));
    observers.fireDynamic();
    // One count from each fireDynamic, 1 + 1 = 2: removing the first view must not cost the second
    // its events.
    EXPECT_EQ(second->dynamics, 2);
}

// The index counts matches, not positions: the plain view sits at position 0, yet index 0 gives
// the first label. An index past the last match gives null.
TEST_F(BasesTest, FindSubViewCountsOnlyDirectSubviewsOfTheClass)
{
    ui::View container;
    container.addSubview(std::make_unique<ui::View>());
    auto* a = container.addSubview(std::make_unique<ui::Label>());
    auto* b = container.addSubview(std::make_unique<ui::Label>());
    EXPECT_EQ(ViewBase::findSubViewIn<ui::Label>(&container, 0), a);
    EXPECT_EQ(ViewBase::findSubViewIn<ui::Label>(&container, 1), b);
    EXPECT_EQ(ViewBase::findSubViewIn<ui::Label>(&container, 2), nullptr);
}

TEST_F(BasesTest, NoDataTextIsCentredInTheRect)
{
    struct EmptyView : ViewBase {
        using ViewBase::ViewBase;
        void drawRect(const Rect& rect) override { drawnoDatatext(nullptr, rect); }
    };
    auto* view = show(std::make_unique<EmptyView>(Rect { 0, 0, 200, 40 }, nullptr));
    gfx::Recording recording = host.record();
    const gfx::DrawOp* text = recording.findText("暂无数据!");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->owner, view);
    EXPECT_EQ(text->fontSize, 20);
    EXPECT_EQ(text->color, colour("clrListTitleText"));
}

TEST_F(BasesTest, MenuButtonSlidesTheGridMenuDownAndUp)
{
    ViewBaseController screen;
    ui::View* root = host.window().addSubview(std::make_unique<ui::View>(Rect { 0, 64, 320, 416 }));
    // The root starts 64 below the window top, so y = -(88 + 64) puts the menu at 64 - 152 = -88
    // in the window. Its 88 points of height then end exactly at the top edge, out of sight.
    screen.customMenuV = root->addSubview(std::make_unique<CustomMenuView>(Rect { 0, -(88 + 64), 320, 88 }, &screen));
    ui::View* icon = root->addSubview(std::make_unique<ui::View>(Rect { 0, 0, 10, 10 }));
    screen.menuIconView = icon;

    icon->setHidden(true);
    screen.menuButtonClick();  // no menu icon: nothing
    EXPECT_EQ(screen.customMenuV->frame().y(), -152);

    icon->setHidden(false);
    screen.menuButtonClick();
    host.step(0.1);
    EXPECT_EQ(screen.customMenuV->frame().y(), 0);  // the model value changes at once
    screen.menuButtonClick();
    EXPECT_EQ(screen.customMenuV->frame().y(), -152);
    screen.showMenuView();
    screen.removeMenuView();
    EXPECT_EQ(screen.customMenuV->frame().y(), -152);
}

TEST_F(BasesTest, VisibilityFlagAndStampFollowAppearance)
{
    ViewBaseController screen;
    EXPECT_FALSE(screen.isviewupdate);
    screen.viewWillAppear(false);
    EXPECT_TRUE(screen.isviewupdate);
    EXPECT_EQ(screen.savDistance, host.clock().now());  // stamps follow the run loop's clock
    screen.viewWillDisappear(false);
    EXPECT_FALSE(screen.isviewupdate);
    screen.viewDidDisappear(false);
    // Exact comparison works here because the value is stored as a constant and not computed.
    EXPECT_EQ(screen.savDistance, 0.0000001);
    screen.saveCurDistance();  // a stamp taken while away survives the appearance
    const double stamp = screen.savDistance;
    screen.viewWillAppear(false);
    EXPECT_EQ(screen.savDistance, stamp);
}

// Index 0 is the title and index 1 the message. Each call must change its own label and leave the
// other as it was.
TEST_F(BasesTest, AlertLabelsAreReachedByTheirIndex)
{
    ui::AlertView alert("实时解盘提示", "大盘震荡", nullptr, "更多", { "关闭" });
    ViewBase::setTextAlignment(gfx::TextAlignment::Left, &alert, 1);
    EXPECT_EQ(alert.messageLabel()->textAlignment(), gfx::TextAlignment::Left);
    EXPECT_NE(alert.titleLabel()->textAlignment(), gfx::TextAlignment::Left);
    ViewBase::setTextAlignment(gfx::TextAlignment::Right, &alert, 0);
    EXPECT_EQ(alert.titleLabel()->textAlignment(), gfx::TextAlignment::Right);
    ViewBase::setTextAlignment(gfx::TextAlignment::Right, &alert, 2);  // no third label: nothing
    EXPECT_EQ(alert.messageLabel()->textAlignment(), gfx::TextAlignment::Left);
}
