#pragma once

// Private to the graphics library: Pango set-up shared by measuring and drawing.

#include "Graphics/Font.h"

#include <pango/pangocairo.h>

namespace gfx::text {

// A layout on the shared measuring context (no surface), reused between calls.
PangoLayout* measuringLayout();
// Text, face and wrapping on a layout; width < 0 means one unbounded line.
void configure(PangoLayout* layout, std::string_view text, const Font& font, double width, LineBreakMode mode);
void prepareContext(PangoContext* context);
double logicalWidth(PangoLayout* layout);

} // namespace gfx::text
