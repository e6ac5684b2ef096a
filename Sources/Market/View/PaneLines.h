#pragma once

#include "Graphics/Context.h"

#include <array>
#include <vector>

// The segments a chart pane draws bar by bar, joined line by line and stroked once per unbroken
// piece when the pane is done: a line through a hundred bars costs one antialiased stroke, not a
// hundred.
// The points are kept between paints, so a paint allocates nothing once the first has run.
class PaneLines {
public:
    static constexpr int kMostLines = 4;

    void begin();
    bool isActive() const { return m_active; }
    // A segment of line k; it continues the line when it starts where the line ends. The first
    // segment of a paint gives the line its colour and width.
    void add(int k, gfx::Point from, gfx::Point to, const gfx::Color* clr, float width);
    // Strokes every line, antialiased, a stroke per unbroken piece, and ends the batch.
    void end(gfx::Context* context);

private:
    struct Line {
        const gfx::Color* clr { nullptr };
        float width { 1 };
        std::vector<gfx::Point> points;  // a NaN point starts a new piece
    };
    std::array<Line, kMostLines> m_lines;
    bool m_active { false };
};
