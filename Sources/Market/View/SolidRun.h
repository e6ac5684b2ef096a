#pragma once

#include "Graphics/Context.h"

#include <vector>

// Aliased one-point shapes in one opaque colour, gathered while the colour stays and painted by
// one fill and one stroke when it changes: aliased pixels are all or nothing, so painting the
// shapes together leaves exactly the pixels that painting them one by one does, for a fraction
// of the calls. Outside a gathering, on a recording context and in a colour that lets the
// background through, every shape is painted at once as its own operation.
class SolidRun {
public:
    void begin(gfx::Context* context);
    // Paints what is held and stops gathering.
    void end();
    // Paints what is held; later shapes start a new run.
    void flush();

    void fillRect(gfx::Context* context, const gfx::Rect& r, const gfx::Color* clr);
    void strokeRect(gfx::Context* context, const gfx::Rect& r, const gfx::Color* clr);
    void strokeLine(gfx::Context* context, gfx::Point a, gfx::Point b, const gfx::Color* clr);

private:
    // Whether the shape joins the run; a shape that does not is to be painted at once.
    bool gathers(gfx::Context* context, const gfx::Color& clr);
    static void prepare(gfx::Context& context, const gfx::Color& clr);

    struct Line {
        gfx::Point a, b;
    };
    gfx::Context* m_context { nullptr };
    bool m_holding { false };
    gfx::Color m_clr;
    // Kept between paints, so a paint allocates nothing once the first has run.
    std::vector<gfx::Rect> m_fills;
    std::vector<gfx::Rect> m_strokes;
    std::vector<Line> m_lines;
};
