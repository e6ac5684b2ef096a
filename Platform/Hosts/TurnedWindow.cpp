#include "Hosts/TurnedWindow.h"

#include <algorithm>

namespace ui {

namespace {

// The start of a span of `size` (with `before` and `after` of frame) centred on `centre` and
// kept inside [low, high); a span that does not fit starts at low.
int placed(int centre, int size, int before, int after, int low, int high)
{
    const int start = centre - size / 2;
    const int first = low + before, last = high - after - size;
    return last < first ? first : std::clamp(start, first, last);
}

} // namespace

WindowFrame turnedWindowFrame(const WindowFrame& window, int width, int height, const WindowFrame& usable,
                              const WindowBorders& borders)
{
    const int cx = window.x + window.width / 2, cy = window.y + window.height / 2;
    return { placed(cx, width, borders.left, borders.right, usable.x, usable.x + usable.width),
             placed(cy, height, borders.top, borders.bottom, usable.y, usable.y + usable.height), width, height };
}

} // namespace ui
