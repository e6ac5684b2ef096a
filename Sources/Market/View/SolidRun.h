#pragma once

#include "Graphics/Context.h"

#include <vector>

// Aliased one-point shapes in opaque colours, gathered item by item (a candle, a volume bar) and
// painted as boxes a colour at a time. Aliased pixels are all or nothing, so the boxes of one
// colour painted together leave exactly the pixels the shapes painted one by one do. An item may
// overlap only the items just before and after it, where the later one shows: those overlaps are
// painted again in the later item's colour once every colour is down. Gatherings that break the
// rule, or hold a shape that is no box, are painted item by item. Outside a gathering, on a
// recording context and in a colour that lets the background through, every shape is painted at
// once as its own operation.
class SolidRun {
public:
    void begin(gfx::Context* context);
    // Paints what is held and stops gathering.
    void end();
    // Paints what is held.
    void flush();
    // The shapes that follow make the next item.
    void nextItem() { m_itemOpen = false; }

    void fillRect(gfx::Context* context, const gfx::Rect& r, const gfx::Color* clr);
    void strokeRect(gfx::Context* context, const gfx::Rect& r, const gfx::Color* clr);
    void strokeLine(gfx::Context* context, gfx::Point a, gfx::Point b, const gfx::Color* clr);

private:
    struct Box {
        double x0, y0, x1, y1;
        bool slanted { false };  // a line from (x0, y0) to (x1, y1), not a box
    };
    struct Item {
        gfx::Color clr;
        size_t first, end;  // its boxes
    };

    // Whether the shape is gathered; one that is not is to be painted at once.
    bool gathers(gfx::Context* context, const gfx::Color& clr);
    void addBox(double x0, double y0, double x1, double y1);
    static void prepare(gfx::Context& context, const gfx::Color& clr);
    void fillBoxes(const gfx::Color& clr, const Box* boxes, size_t count);
    bool itemsTouchOnlyNeighbours() const;
    void paintByColour();
    void paintInOrder();

    gfx::Context* m_context { nullptr };
    bool m_itemOpen { false };
    bool m_boxesOnly { true };
    // Kept between paints, so a paint allocates nothing once the first has run.
    std::vector<Item> m_items;
    std::vector<Box> m_boxes;
    std::vector<Box> m_paint;
    std::vector<gfx::Color> m_colours;
};
