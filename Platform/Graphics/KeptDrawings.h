#pragma once

#include <cstdint>

namespace gfx {

// Images drawn by code keep their pixels per size and scale, within a small budget: an icon shown
// by many views, screen after screen, is drawn once. The memory warning lets them go.
void dropKeptDrawings();
// Drawings made into kept pixels so far.
uint64_t keptDrawingsMade();

namespace detail {
// Set by the context around a faded image: kept pixels do not stand in for it.
extern thread_local bool g_fadedImage;
} // namespace detail

} // namespace gfx
