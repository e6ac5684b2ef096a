#include "Core/RunLoop.h"
#include "Graphics/Context.h"
#include "Hosts/HeadlessHost.h"
#include "UI/Application.h"
#include "UI/Renderer.h"
#include "UI/ScrollView.h"
#include "UI/Window.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace ui;

namespace {

// Logs each drawRect with the rectangle it got and the clip in force.
class ProbeView : public View {
public:
    using View::View;
    struct Draw {
        Rect rect;
        Rect clip;
    };
    std::vector<Draw> draws;
    int depth { 0 };
    int maxDepth { 0 };
    Color ink { Color::red() };
    std::function<void(ProbeView&)> onDraw;

protected:
    void drawRect(const Rect& rect) override
    {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        gfx::Context* c = gfx::Context::current();
        draws.push_back({ rect, c ? c->clipBounds() : Rect::null() });
        if (c) {
            c->setFillColor(ink);
            c->fillRect(rect);
        }
        if (onDraw)
            onDraw(*this);
        --depth;
    }
};

class DisplayTest : public ::testing::Test {
protected:
    HeadlessHost host;
    ProbeView* probe { nullptr };

    void SetUp() override
    {
        probe = host.window().addSubview(std::make_unique<ProbeView>(Rect { 10, 10, 100, 50 }));
        host.step();
        probe->draws.clear();
    }
};

} // namespace

TEST_F(DisplayTest, FirstShowDrawsTheWholeBounds)
{
    auto* fresh = host.window().addSubview(std::make_unique<ProbeView>(Rect { 0, 0, 40, 30 }));
    EXPECT_TRUE(fresh->draws.empty());  // not before the next pass
    host.step();
    ASSERT_EQ(fresh->draws.size(), 1u);
    EXPECT_EQ(fresh->draws[0].rect, (Rect { 0, 0, 40, 30 }));
}

TEST_F(DisplayTest, RequestsAreCoalescedIntoOneDrawOnTheNextPass)
{
    probe->setNeedsDisplay();
    probe->setNeedsDisplay();
    EXPECT_TRUE(probe->draws.empty());
    host.step();
    ASSERT_EQ(probe->draws.size(), 1u);
    EXPECT_EQ(probe->draws[0].rect, probe->bounds());
    host.step();
    EXPECT_EQ(probe->draws.size(), 1u);
}

TEST_F(DisplayTest, DirtyRectangleIsDrawnAndClipped)
{
    probe->setNeedsDisplayInRect({ 5, 5, 10, 10 });
    probe->setNeedsDisplayInRect({ 20, 5, 10, 10 });
    host.step();
    ASSERT_EQ(probe->draws.size(), 1u);
    EXPECT_EQ(probe->draws[0].rect, (Rect { 5, 5, 25, 10 }));
    EXPECT_EQ(probe->draws[0].clip, (Rect { 5, 5, 25, 10 }));
}

TEST_F(DisplayTest, FullRequestWinsOverADirtyRectangle)
{
    probe->setNeedsDisplayInRect({ 5, 5, 10, 10 });
    probe->setNeedsDisplay();
    probe->setNeedsDisplayInRect({ 20, 5, 10, 10 });
    host.step();
    ASSERT_EQ(probe->draws.size(), 1u);
    EXPECT_EQ(probe->draws[0].rect, probe->bounds());
}

TEST_F(DisplayTest, PartialRedrawKeepsTheRestOfTheLayer)
{
    probe->setBackgroundColor(Color::clear());
    probe->onDraw = [](ProbeView&) {};
    probe->setNeedsDisplayInRect({ 0, 0, 10, 10 });
    host.step();
    auto shot = host.window().snapshot(1);
    // The untouched part still shows the first full drawing.
    EXPECT_EQ(shot->pixel(10 + 50, 10 + 25).hex(), 0xff0000u);
}

// A host keeps one frame: the next frame at its scale draws only the views that changed and
// shows what a new snapshot shows; a frame at another scale draws every view again.
TEST_F(DisplayTest, KeptFrameDrawsOnlyWhatChanged)
{
    auto* other = host.window().addSubview(std::make_unique<ProbeView>(Rect { 10, 100, 100, 50 }));
    host.step();
    gfx::Context frame(host.window().bounds().size, 2);
    host.window().snapshot(frame);
    probe->draws.clear();
    other->draws.clear();

    other->setNeedsDisplayInRect({ 0, 0, 10, 10 });
    host.window().snapshot(frame);
    EXPECT_TRUE(probe->draws.empty());
    ASSERT_EQ(other->draws.size(), 1u);
    EXPECT_EQ(other->draws[0].rect, (Rect { 0, 0, 10, 10 }));
    EXPECT_EQ(frame.pixel(2 * (10 + 50), 2 * (100 + 25)).hex(), 0xff0000u);
    EXPECT_EQ(frame.pngBytes(), host.window().snapshot(2)->pngBytes());
    EXPECT_TRUE(probe->draws.empty());

    host.window().snapshot(1);
    EXPECT_EQ(probe->draws.size(), 1u);
    EXPECT_EQ(other->draws.size(), 2u);
}

// Held sideways, the interface is turned a quarter inside the portrait frame; turned as one
// piece or layer by layer (as when another view lies under it), the frame is the same.
TEST_F(DisplayTest, QuarterTurnedViewsShowTheSameAsTurnedOneByOne)
{
    probe->setBackgroundColor(Color::blue().withAlpha(0.6));
    auto* inner = probe->addSubview(std::make_unique<ProbeView>(Rect { 3.25, 4.5, 20, 10 }));
    inner->setAlpha(0.5);
    inner->setBackgroundColor(Color::green());
    // Turned either way, the probe (100 × 50 about its centre at 60, 35) stands 50 wide and 100 tall.
    for (double angle : { M_PI / 2, -M_PI / 2 }) {
        SCOPED_TRACE(angle);
        probe->setTransform(Transform::rotation(angle));
        host.step();
        auto whole = host.window().snapshot(2);
        EXPECT_EQ(whole->pixel(2 * 60, 2 * 70).hex(), 0xff0000u);
        EXPECT_EQ(whole->pixel(2 * 20, 2 * 35).hex(), 0x000000u);

        auto* under = host.window().addSubview(std::make_unique<View>(Rect { 0, 0, 1, 1 }));
        under->setHidden(true);
        host.window().sendSubviewToBack(under);
        auto oneByOne = host.window().snapshot(2);
        EXPECT_EQ(whole->pngBytes(), oneByOne->pngBytes());
        under->removeFromSuperview();
    }
}

// What lies wholly under an opaque child is not painted; wherever anything of it would show
// (a see-through or turned child, one short of the edge, an edge across a pixel) it still does,
// and the window's frame is black wherever no view is.
TEST_F(DisplayTest, ViewsUnderAnOpaqueChildShowOnlyWhereTheyWouldShow)
{
    struct Case {
        const char* name;
        Rect parent;
        Rect child;
        Color childColor;
        double childAlpha;
        double childTurn;
        int x, y;  // the pixel looked at, at scale 1
        Color expected;
    };
    const Color blue = Color::blue(), red = Color::red();
    const Case cases[] = {
        { "opaque child", { 20, 70, 40, 40 }, { 0, 0, 40, 40 }, blue, 1, 0, 40, 90, blue },
        { "see-through background", { 20, 70, 40, 40 }, { 0, 0, 40, 40 }, blue.withAlpha(0.5), 1, 0, 40, 90, { 0.5, 0, 0.5, 1 } },
        { "see-through child", { 20, 70, 40, 40 }, { 0, 0, 40, 40 }, blue, 0.5, 0, 40, 90, { 0.5, 0, 0.5, 1 } },
        { "child one short", { 20, 70, 40, 40 }, { 0, 0, 39, 40 }, blue, 1, 0, 59, 90, red },
        { "turned child", { 20, 70, 40, 40 }, { 0, 0, 40, 40 }, blue, 1, M_PI / 4, 21, 71, red },
        { "edge across a pixel", { 20.5, 70, 40, 40 }, { 0, 0, 40, 40 }, blue, 1, 0, 20, 90, { 0.25, 0, 0.5, 1 } },
        { "window under a see-through child", { 0, 0, 320, 480 }, { 0, 0, 320, 480 }, blue.withAlpha(0.5), 1, 0, 160, 240, { 0, 0, 0.5, 1 } },
        { "window above an opaque view", { 0, 100, 319, 380 }, { 0, 0, 10, 10 }, blue, 1, 0, 160, 60, { 0, 0, 0, 1 } },
        { "window beside an opaque view", { 0, 100, 319, 380 }, { 0, 0, 10, 10 }, blue, 1, 0, 319, 200, { 0, 0, 0, 1 } },
        { "window across the edge of an opaque view", { 0, 100.5, 319, 380 }, { 0, 0, 10, 10 }, blue, 1, 0, 160, 100, { 0.5, 0, 0, 1 } },
    };
    probe->setHidden(true);
    for (const Case& tc : cases) {
        auto* parent = host.window().addSubview(std::make_unique<View>(tc.parent));
        parent->setBackgroundColor(tc.parent.width() < 320 ? red : Color::clear());
        auto* child = parent->addSubview(std::make_unique<View>(tc.child));
        child->setBackgroundColor(tc.childColor);
        child->setAlpha(tc.childAlpha);
        if (tc.childTurn != 0)
            child->setTransform(Transform::rotation(tc.childTurn));
        host.step();
        const Color seen = host.window().snapshot(1)->pixel(tc.x, tc.y);
        EXPECT_NEAR(seen.r, tc.expected.r, 0.02) << tc.name;
        EXPECT_NEAR(seen.g, tc.expected.g, 0.02) << tc.name;
        EXPECT_NEAR(seen.b, tc.expected.b, 0.02) << tc.name;
        EXPECT_NEAR(seen.a, tc.expected.a, 0.02) << tc.name;
        parent->removeFromSuperview();
    }
}

TEST_F(DisplayTest, ViewMayRelayoutWhileDrawing)
{
    int round = 0;
    probe->onDraw = [&round](ProbeView& v) {
        if (round++ == 0) {
            v.setFrame({ 10, 10, 200, 80 });
            v.addSubview(std::make_unique<ProbeView>(Rect { 0, 0, 20, 20 }));
            v.setNeedsDisplay();
        }
    };
    probe->setNeedsDisplay();
    base::RunLoop::main().runOnce();
    ASSERT_EQ(probe->draws.size(), 1u);
    EXPECT_EQ(probe->maxDepth, 1);
    auto* child = dynamic_cast<ProbeView*>(probe->subviewAt(0));
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->draws.empty());
    base::RunLoop::main().runOnce();
    ASSERT_EQ(probe->draws.size(), 2u);
    EXPECT_EQ(probe->draws[1].rect, (Rect { 0, 0, 200, 80 }));
    EXPECT_EQ(child->draws.size(), 1u);
    EXPECT_EQ(probe->maxDepth, 1);
}

TEST_F(DisplayTest, NoCurrentContextOutsideADrawPass)
{
    EXPECT_EQ(gfx::Context::current(), nullptr);
    bool sawContext = false;
    probe->onDraw = [&sawContext](ProbeView&) { sawContext = gfx::Context::current() != nullptr; };
    probe->setNeedsDisplay();
    host.step();
    EXPECT_TRUE(sawContext);
    EXPECT_EQ(gfx::Context::current(), nullptr);
}

TEST_F(DisplayTest, HiddenViewsDrawWhenShown)
{
    probe->setHidden(true);
    probe->setNeedsDisplay();
    host.step();
    EXPECT_TRUE(probe->draws.empty());
    probe->setHidden(false);
    host.step();
    EXPECT_EQ(probe->draws.size(), 1u);
}

TEST_F(DisplayTest, DashSetInOneViewDoesNotReachTheNext)
{
    struct Dashed : View {
        using View::View;
        void drawRect(const Rect&) override
        {
            auto* c = gfx::Context::current();
            const double dash[] = { 2, 3 };
            c->setLineDash(0, dash);
            c->setStrokeColor(Color::whiteColor());
            c->strokeLine({ 0, 0.5 }, { 50, 0.5 });
        }
    };
    struct Solid : View {
        using View::View;
        void drawRect(const Rect&) override
        {
            auto* c = gfx::Context::current();
            c->setStrokeColor(Color::whiteColor());
            c->strokeLine({ 0, 0.5 }, { 50, 0.5 });
        }
    };
    host.window().addSubview(std::make_unique<Dashed>(Rect { 0, 100, 50, 1 }));
    host.window().addSubview(std::make_unique<Solid>(Rect { 0, 110, 50, 1 }));
    gfx::Recording recording = host.record();
    auto strokes = recording.ofKind(gfx::DrawOp::Kind::StrokePath);
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_FALSE(strokes[0]->dash.empty());
    EXPECT_TRUE(strokes[1]->dash.empty());
    EXPECT_EQ(strokes[1]->points[0], (Point { 0, 110.5 }));
}

TEST_F(DisplayTest, ViewRemovingItselfWhileDrawingIsDeletedAfterThePass)
{
    auto* sibling = host.window().addSubview(std::make_unique<ProbeView>(Rect { 0, 200, 10, 10 }));
    probe->onDraw = [sibling](ProbeView& v) {
        (void)sibling->removeFromSuperview();  // dropped: deleted once the pass ends
        (void)v.removeFromSuperview();
    };
    probe->setNeedsDisplay();
    host.step();
    EXPECT_EQ(host.window().subviewCount(), 0u);
    host.step();
}

// A view its scroller clips away waits, undrawn, until it is scrolled into sight; a picture of
// the scroller's content still holds it.
TEST_F(DisplayTest, ViewsScrolledAwayDrawOnceTheyShow)
{
    auto* scroller = host.window().addSubview(std::make_unique<ScrollView>(Rect { 0, 100, 100, 50 }));
    scroller->setContentSize({ 400, 50 });
    auto* near = scroller->addSubview(std::make_unique<ProbeView>(Rect { 10, 0, 50, 50 }));
    auto* far = scroller->addSubview(std::make_unique<ProbeView>(Rect { 250, 0, 50, 50 }));
    auto* farChild = far->addSubview(std::make_unique<ProbeView>(Rect { 0, 0, 10, 10 }));
    host.step();
    EXPECT_EQ(near->draws.size(), 1u);
    EXPECT_TRUE(far->draws.empty());
    EXPECT_TRUE(farChild->draws.empty());

    scroller->setContentOffset({ 220, 0 });
    host.step();
    EXPECT_EQ(near->draws.size(), 1u);
    EXPECT_EQ(far->draws.size(), 1u);
    EXPECT_EQ(farChild->draws.size(), 1u);
    auto shot = host.window().snapshot(1);
    EXPECT_EQ(shot->pixel(30 + 25, 100 + 25).hex(), 0xff0000u);
    EXPECT_NE(shot->pixel(5, 125).hex(), 0xff0000u);  // the near view is scrolled away

    // An animation takes a picture of a view even where it does not show.
    auto* later = scroller->addSubview(std::make_unique<ProbeView>(Rect { 350, 0, 50, 50 }));
    std::shared_ptr<gfx::Context> picture = Renderer::snapshot(*later, 1);
    EXPECT_EQ(later->draws.size(), 1u);
    EXPECT_EQ(picture->pixel(25, 25).hex(), 0xff0000u);
}

// A screen taken out of the window keeps its views but none of their pixels; back in the window
// it is drawn whole again into layers of the same sizes.
TEST_F(DisplayTest, LayersGoWhenAViewLeavesTheWindowAndComeBackWithIt)
{
    auto* screen = host.window().addSubview(std::make_unique<View>(Rect { 0, 100, 200, 100 }));
    auto* upper = screen->addSubview(std::make_unique<ProbeView>(Rect { 0, 0, 200, 40 }));
    auto* lower = upper->addSubview(std::make_unique<ProbeView>(Rect { 10, 10, 30, 20 }));
    host.window().setScale(2);
    host.step();
    const Renderer::Surfaces shown = Renderer::layers(*screen);
    EXPECT_EQ(shown.count, 2u);  // the plain container keeps none
    EXPECT_EQ(shown.bytes, uint64_t(400 * 80 + 60 * 40) * 4);
    const size_t drawsShown = upper->draws.size();

    const uint64_t made = Renderer::allocated().count;
    ViewPtr kept = screen->removeFromSuperview();
    host.step(1);
    EXPECT_EQ(Renderer::layers(*kept).count, 0u);
    EXPECT_EQ(Renderer::layers(*kept).bytes, 0u);
    EXPECT_EQ(upper->draws.size(), drawsShown);  // nothing drawn while out of sight
    EXPECT_EQ(Renderer::allocated().count, made);

    host.window().addSubview(std::move(kept));
    host.step();
    EXPECT_EQ(Renderer::layers(*screen).count, shown.count);
    EXPECT_EQ(Renderer::layers(*screen).bytes, shown.bytes);
    EXPECT_EQ(Renderer::allocated().count, made + 2);
    ASSERT_EQ(upper->draws.size(), drawsShown + 1);
    EXPECT_EQ(upper->draws.back().rect, upper->bounds());
    EXPECT_EQ(lower->draws.back().rect, lower->bounds());
    EXPECT_EQ(host.window().snapshot(2)->pixel(2 * 25, 2 * 125).hex(), 0xff0000u);

    // Taken out and put back before the next pass (parked while its parent draws): it keeps them.
    const uint64_t kept2 = Renderer::allocated().count;
    ViewPtr parked = upper->removeFromSuperview();
    screen->addSubview(std::move(parked));
    host.step();
    EXPECT_EQ(Renderer::layers(*screen).count, shown.count);
    EXPECT_EQ(Renderer::allocated().count, kept2);
    EXPECT_EQ(upper->draws.size(), drawsShown + 1);
}

// A picture of a view out of the window (a transition's) draws its tree into layers; they go at
// the next pass as a screen's do when it leaves, unless the view is in the window by then.
TEST_F(DisplayTest, LayersDrawnForAPictureOutOfTheWindowGoAtTheNextPass)
{
    auto screen = std::make_unique<View>(Rect { 0, 100, 200, 100 });
    screen->addSubview(std::make_unique<ProbeView>(Rect { 0, 0, 200, 40 }));
    host.window().setScale(2);
    const auto picture = Renderer::snapshot(*screen, 2);
    EXPECT_EQ(picture->pixel(2 * 25, 2 * 25).hex(), 0xff0000u);
    EXPECT_EQ(Renderer::layers(*screen).count, 1u);
    host.step(1);
    EXPECT_EQ(Renderer::layers(*screen).count, 0u);
    EXPECT_EQ(Renderer::layers(*screen).bytes, 0u);

    Renderer::snapshot(*screen, 2);
    View* shown = host.window().addSubview(std::move(screen));
    host.step(1);
    EXPECT_EQ(Renderer::layers(*shown).count, 1u) << "in the window by the pass: it keeps them";
}

// A view moved out of a screen that just left the window into another tree out of it, before
// the pass that drops the screen's layers, loses its own at that pass too.
TEST_F(DisplayTest, LayersGoWhenAViewMovesFromALeftScreenToAnotherOutOfTheWindow)
{
    auto* screen = host.window().addSubview(std::make_unique<View>(Rect { 0, 100, 200, 100 }));
    auto* strip = screen->addSubview(std::make_unique<ProbeView>(Rect { 0, 0, 200, 40 }));
    host.window().setScale(2);
    host.step();
    ASSERT_EQ(Renderer::layers(*strip).count, 1u);
    ViewPtr left = screen->removeFromSuperview();
    View other(Rect { 0, 0, 200, 100 });
    other.addSubview(strip->removeFromSuperview());
    host.step(1);
    EXPECT_EQ(Renderer::layers(other).count, 0u);
    EXPECT_EQ(Renderer::layers(other).bytes, 0u);
}

// A plain container (a screen's root, a page) has nothing of its own to draw: even its first
// drawing makes no layer, which for a full-window view would be megabytes made only to be dropped.
TEST_F(DisplayTest, APlainContainerMakesNoLayerEvenOnItsFirstDrawing)
{
    host.window().setScale(2);
    host.step();
    const Renderer::Surfaces before = Renderer::allocated();
    auto* screen = host.window().addSubview(std::make_unique<View>(Rect { 0, 0, 320, 480 }));
    auto* page = screen->addSubview(std::make_unique<View>(Rect { 0, 40, 320, 400 }));
    page->setBackgroundColor(gfx::Color::white(0.5));
    page->addSubview(std::make_unique<ProbeView>(Rect { 0, 0, 200, 40 }));
    host.step();
    EXPECT_EQ(Renderer::allocated().count, before.count + 1);
    EXPECT_EQ(Renderer::allocated().bytes, before.bytes + uint64_t(400 * 80) * 4);
    EXPECT_EQ(host.window().snapshot(2)->pixel(2 * 250, 2 * 100).hex(), gfx::Color::white(0.5).hex());
}

// A view taken out of a screen that just left the window and kept aside (a table's cell going
// to its reuse queue), before the pass that drops the screen's layers, loses its own at that pass.
TEST_F(DisplayTest, LayersGoWhenAViewIsTakenOutOfALeftScreenAndKeptAside)
{
    auto* screen = host.window().addSubview(std::make_unique<View>(Rect { 0, 100, 200, 100 }));
    auto* row = screen->addSubview(std::make_unique<ProbeView>(Rect { 0, 0, 200, 40 }));
    row->addSubview(std::make_unique<ProbeView>(Rect { 10, 10, 30, 20 }));
    host.window().setScale(2);
    host.step();
    ASSERT_EQ(Renderer::layers(*row).count, 2u);
    ViewPtr left = screen->removeFromSuperview();
    ViewPtr aside = row->removeFromSuperview();
    host.step(1);
    EXPECT_EQ(Renderer::layers(*aside).count, 0u);
    EXPECT_EQ(Renderer::layers(*aside).bytes, 0u);
    EXPECT_EQ(Renderer::layers(*left).count, 0u);

    // Shown again (the cell taken from the queue for a row): drawn whole into new layers.
    auto* shown = host.window().addSubview(std::make_unique<View>(Rect { 0, 100, 200, 100 }));
    View* again = shown->addSubview(std::move(aside));
    host.step();
    EXPECT_EQ(Renderer::layers(*again).count, 2u);
    EXPECT_EQ(Renderer::layers(*again).bytes, uint64_t(400 * 80 + 60 * 40) * 4);
}

// A frame is due only when what shows changed: drawing the same pixels again, a layout that
// keeps every frame, or setting a value the view already has asks for none.
TEST_F(DisplayTest, OnlyAVisibleChangeAsksForAFrame)
{
    gfx::Context frame(host.window().bounds().size, 1);
    host.window().snapshot(frame);
    ASSERT_FALSE(host.window().needsFrame());

    struct Case {
        const char* what;
        std::function<void()> change;
        bool frameDue;
    };
    const Case cases[] = {
        { "same pixels drawn again", [this] { probe->setNeedsDisplay(); }, false },
        { "part drawn again the same", [this] { probe->setNeedsDisplayInRect({ 1, 1, 5, 5 }); }, false },
        { "layout only", [this] { probe->setNeedsLayout(); }, false },
        { "same frame", [this] { probe->setFrame(probe->frame()); }, false },
        { "same alpha and colour", [this] { probe->setAlpha(1); probe->setBackgroundColor(probe->backgroundColor()); }, false },
        { "new ink", [this] { probe->ink = Color::blue(); probe->setNeedsDisplay(); }, true },
        { "moved", [this] { probe->setCenter({ 70, 40 }); }, true },
        { "status bar style", [] { Application::Instance().setStatusBarStyle(StatusBarStyle::BlackOpaque); }, true },
    };
    for (const Case& c : cases) {
        c.change();
        host.step();
        EXPECT_EQ(host.window().needsFrame(), c.frameDue) << c.what;
        host.window().snapshot(frame);
    }
    EXPECT_EQ(frame.pixel(70, 40).hex(), 0x0000ffu);
}

// A see-through view and what it holds are laid over the frame as one picture, into a buffer the
// renderer keeps: frame after frame, no new surface.
TEST_F(DisplayTest, SeeThroughViewsComposeAsOneWithoutNewSurfaces)
{
    auto* veil = host.window().addSubview(std::make_unique<View>(Rect { 0, 200, 100, 100 }));
    veil->setBackgroundColor(Color::blue());
    veil->setAlpha(0.5);
    auto* inner = veil->addSubview(std::make_unique<ProbeView>(Rect { 0, 0, 50, 50 }));
    gfx::Context frame(host.window().bounds().size, 2);
    host.window().snapshot(frame);
    // Inside the child only the child shows, at half strength; beside it the blue.
    EXPECT_EQ(frame.pixel(2 * 25, 2 * 225).hex() & 0x00ffffu, 0u);
    EXPECT_NEAR(int(frame.pixel(2 * 25, 2 * 225).hex() >> 16), 128, 1);
    EXPECT_NEAR(int(frame.pixel(2 * 75, 2 * 275).hex() & 0xff), 128, 1);

    // The same picture as the pixel library's own group gives.
    gfx::Context reference(host.window().bounds().size, 2);
    cairo_t* cr = reference.native();
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_push_group(cr);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, 0, 200, 100, 100);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 0, 200, 50, 50);
    cairo_fill(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.5);
    for (int y = 2 * 195; y < 2 * 305; y += 3)
        for (int x = 0; x < 2 * 105; x += 3)
            ASSERT_EQ(frame.pixel(x, y).hex(), reference.pixel(x, y).hex()) << x << "," << y;

    const Renderer::Surfaces before = Renderer::allocated();
    for (int i = 0; i < 100; ++i) {
        inner->ink = i % 2 ? Color::red() : Color::green();
        inner->setNeedsDisplay();
        host.window().snapshot(frame);
    }
    EXPECT_EQ(Renderer::allocated().count, before.count);
    EXPECT_EQ(Renderer::allocated().bytes, before.bytes);
    EXPECT_NEAR(int(frame.pixel(2 * 25, 2 * 225).hex() >> 16), 128, 1);
}

// A run nobody sees (qel --headless) lays its views out on every pass and draws none of them
// until a picture is asked for.
TEST(UnseenWindow, LaysOutEveryPassAndDrawsOnlyWhenAPictureIsAskedFor)
{
    class Probe : public ProbeView {
    public:
        using ProbeView::ProbeView;
        int layouts { 0 };

    protected:
        void layoutSubviews() override { ++layouts; }
    };
    HeadlessHost host;
    Renderer::setDrawsEveryPass(false);
    auto* probe = host.window().addSubview(std::make_unique<Probe>(Rect { 10, 10, 100, 50 }));
    host.step();
    probe->setFrame({ 10, 10, 120, 60 });
    probe->setNeedsDisplay();
    host.step(1);
    EXPECT_GE(probe->layouts, 1);
    EXPECT_TRUE(probe->draws.empty());
    EXPECT_EQ(Renderer::layers(host.window()).count, 0u);

    auto frame = host.window().snapshot(1);
    ASSERT_EQ(probe->draws.size(), 1u);
    EXPECT_EQ(frame->pixel(60, 40), Color::red());
    Renderer::setDrawsEveryPass(true);
}
