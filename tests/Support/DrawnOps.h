#pragma once

#include "Graphics/Recording.h"

#include <vector>

namespace ui {
class View;
}

namespace testing_support {

// What one view drew itself, of one kind, in drawing order.
inline std::vector<const gfx::DrawOp*> opsOf(const gfx::Recording& recording, const ui::View* view,
                                             gfx::DrawOp::Kind kind)
{
    std::vector<const gfx::DrawOp*> out;
    for (const gfx::DrawOp& op : recording.ops())
        if (op.owner == view && op.kind == kind)
            out.push_back(&op);
    return out;
}

} // namespace testing_support
