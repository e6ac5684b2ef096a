#pragma once

#include "Graphics/Color.h"
#include "Graphics/Font.h"
#include "Graphics/Geometry.h"

#include <string>
#include <string_view>
#include <vector>

namespace gfx {

// One drawing primitive as a test sees it, in the recording's coordinates (window points).
struct DrawOp {
    enum class Kind { FillRect, StrokeRect, ClearRect, FillPath, StrokePath, Gradient, Text, Image };

    Kind kind { Kind::FillRect };
    Rect rect;                  // the geometry's bounding box, the text's or the image's rectangle
    std::vector<Point> points;  // path points in order (move/line/curve end points)
    Color color;
    double lineWidth { 1 };
    bool antialias { true };
    std::vector<double> dash;
    double dashPhase { 0 };
    std::string text;           // text, or the image's name
    TextAlignment alignment { TextAlignment::Left };
    std::string fontName;
    double fontSize { 0 };
    Rect clip;                  // the bounds of the clip in force: what of the op could show
    // Text only: where its glyphs' ink lies, the lines it drew (their logical widths, a line
    // height each; a glyph may reach a little above its line), whether an ellipsis took the place
    // of its end or head, and whether wrapped lines were left out for want of height.
    Rect inked;
    Rect lines;
    bool shortened { false };
    bool linesLeftOut { false };
    const void* owner { nullptr };  // what was drawing (a view), set by the renderer
};

const char* toString(DrawOp::Kind kind);

class Recording {
public:
    void add(DrawOp op) { m_ops.push_back(std::move(op)); }
    void clear() { m_ops.clear(); }
    const std::vector<DrawOp>& ops() const { return m_ops; }
    size_t size() const { return m_ops.size(); }

    std::vector<const DrawOp*> ofKind(DrawOp::Kind kind) const;
    std::vector<std::string> texts() const;
    // The first text op whose text equals (or, with partial, contains) text.
    const DrawOp* findText(std::string_view text, bool partial = false) const;
    std::string dump() const;

private:
    std::vector<DrawOp> m_ops;
};

} // namespace gfx
