#pragma once

#include "Graphics/Geometry.h"

#include <cstdint>
#include <memory>

struct _cairo;

namespace gfx {
class Context;
class Recording;
}

namespace ui {

class View;

// The display machinery: coalesces requests into the next run-loop pass, lays out and draws
// dirty views into their own layers, and composites layers into a frame.
class Renderer {
public:
    // Wakes the run loop once for the next pass.
    static void schedule();
    static void passStarted();
    // Bumped by every change that shows on screen.
    static void markChanged();
    static uint64_t changeCount();

    struct Surfaces {
        uint64_t count { 0 };
        uint64_t bytes { 0 };
    };
    // Pixel surfaces the renderer has made since the program started (layers, group buffers).
    static Surfaces allocated();
    // The layers the view tree holds now.
    static Surfaces layers(const View& root);
    // Out of the window nothing shows a view: the pixels of the tree go at the next pass unless it
    // is back by then, and are drawn again whole when it returns, so a screen kept for later holds
    // no surfaces.
    static void releaseLayers(View& root);
    static void releaseLeftLayers();
    // Frees what the renderer keeps for reuse; it is made again when next needed.
    static void dropCaches();

    // Off for a run nobody sees: each pass of the window only lays out, and pixels are drawn only
    // when asked for (a snapshot, a recording). A new headless host turns it on again.
    static void setDrawsEveryPass(bool draws);
    static bool drawsEveryPass();

    // Lays out and draws what is pending under root; true when anything was drawn or laid out.
    // Without draw, only lays out: what needs drawing stays pending.
    static bool layoutAndDisplay(View& root, double scale, bool draw = true);
    // black: the frame is cleared to black first (the window's own frame).
    static void composite(View& root, gfx::Context& context, bool black = false);
    // The view and its subtree as they show now, from their layers, at the view's own origin.
    static std::shared_ptr<gfx::Context> snapshot(View& view, double scale);
    // Draws every visible view in full into context (window coordinates), for snapshots.
    static void drawTree(View& root, gfx::Context& context);
    // The view itself and its subtree, placed by its frame.
    static void drawView(View& view, gfx::Context& context);

private:
    static bool layoutPass(View& root);
    // onlyShown: views their ancestors clip away wait for a later pass.
    static bool displayPass(View& root, double scale, bool onlyShown);
    static bool drawsNothing(View& view, const gfx::Rect& dirty);
    // True when the layer's pixels came out different.
    static bool drawLayer(View& view, double scale);
    static void compositeContent(View& view, gfx::Context& context, gfx::Size size, bool outside, bool transitions);
    static void compositeView(View& view, gfx::Context& context, bool transitions = true);
    static bool compositeTurned(View& view, gfx::Context& context);
    // Every point of the view's bounds comes out opaque: its own background, or a child's.
    static bool paintsOpaque(const View& view, int depth = 0);
    // A child shown as it stands (no turn, animation or translucency) paints all of the view's
    // bounds opaque: what the view itself paints there is hidden.
    static bool coveredByAChild(const View& view, int depth = 0);
    // Composited at full strength where its frame says (not hidden, turned, animated or faded).
    static bool showsAsItStands(const View& view);
    // The child with the largest frame that paints all of it opaque, on whole pixels of cr.
    static const View* largestOpaqueChild(const View& view, _cairo* cr);
    static void drawTreeView(View& view, gfx::Context& context);
};

} // namespace ui
