#pragma once

namespace ui {

// A desktop window's place and size in the display's pixels.
struct WindowFrame {
    int x { 0 }, y { 0 }, width { 0 }, height { 0 };
    bool operator==(const WindowFrame&) const = default;
};

// What the window manager draws round a window, in pixels.
struct WindowBorders {
    int left { 0 }, top { 0 }, right { 0 }, bottom { 0 };
};

// Where a window goes when the phone turns and its sides swap to `width` × `height`: turned about
// its centre, as a phone in the hand turns, then moved the least that puts it, borders and all,
// inside the usable area of its display. A window larger than the area keeps its top-left corner
// at the area's.
WindowFrame turnedWindowFrame(const WindowFrame& window, int width, int height, const WindowFrame& usable,
                              const WindowBorders& borders = {});

} // namespace ui
