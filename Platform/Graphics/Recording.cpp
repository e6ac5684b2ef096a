/*
 * Turns a list of recorded drawing operations into answers for tests: operations of one kind, the
 * texts drawn, the first matching text, or a printable listing. Each query walks the operations in
 * the order they were added and changes nothing.
 */
#include "Graphics/Recording.h"

#include <cstdio>

namespace gfx {

const char* toString(DrawOp::Kind kind)
{
    switch (kind) {
    case DrawOp::Kind::FillRect: return "fillRect";
    case DrawOp::Kind::StrokeRect: return "strokeRect";
    case DrawOp::Kind::ClearRect: return "clearRect";
    case DrawOp::Kind::FillPath: return "fillPath";
    case DrawOp::Kind::StrokePath: return "strokePath";
    case DrawOp::Kind::Gradient: return "gradient";
    case DrawOp::Kind::Text: return "text";
    case DrawOp::Kind::Image: return "image";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

// The pointers lead into the recording's own vector, so they hold only until the next add() or
// clear(); the same goes for findText().
std::vector<const DrawOp*> Recording::ofKind(DrawOp::Kind kind) const
{
    std::vector<const DrawOp*> out;
    for (auto& op : m_ops)
        if (op.kind == kind)
            out.push_back(&op);
    return out;
}

std::vector<std::string> Recording::texts() const
{
    std::vector<std::string> out;
    for (auto& op : m_ops)
        if (op.kind == DrawOp::Kind::Text)
            out.push_back(op.text);
    return out;
}

const DrawOp* Recording::findText(std::string_view text, bool partial) const
{
    for (auto& op : m_ops) {
        if (op.kind != DrawOp::Kind::Text)
            continue;
        // With partial set, an empty text matches the first text operation.
        if (partial ? op.text.find(text) != std::string::npos : op.text == text)
            return &op;
    }
    return nullptr;
}

std::string Recording::dump() const
{
    std::string out;
    // Holds just the numeric part; the text is appended to the string separately, so a long one is
    // not cut off.
    char line[256];
    for (auto& op : m_ops) {
        std::snprintf(line, sizeof line, "%s (%g,%g %gx%g) #%06x a%.2f w%g%s%s", toString(op.kind), op.rect.x(),
                      op.rect.y(), op.rect.width(), op.rect.height(), op.color.hex(), op.color.a, op.lineWidth,
                      op.antialias ? "" : " aliased", op.dash.empty() ? "" : " dashed");
        out += line;
        if (!op.text.empty())
            out += " \"" + op.text + "\"";
        out += '\n';
    }
    return out;
}

} // namespace gfx
