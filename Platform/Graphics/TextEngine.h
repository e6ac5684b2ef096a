#pragma once

// Private to the graphics library: Pango set-up shared by measuring and drawing.

#include "Graphics/Font.h"

#include <pango/pangocairo.h>

#include <string_view>

namespace gfx::text {

// The font map every text is laid out on: the program's own fonts where they are installed.
PangoFontMap* fontMap();
// A layout on the shared measuring context (no surface), reused between calls. The first call
// sets the fonts up; a call on another thread meanwhile waits for that set-up.
PangoLayout* measuringLayout();
// Whether the set-up laid a text out in both faces (the set-up made if it was not).
bool prepared();
// Text, face and wrapping on a layout; width < 0 means one unbounded line.
void configure(PangoLayout* layout, std::string_view text, const Font& font, double width, LineBreakMode mode);
void prepareContext(PangoContext* context);
// The text laid out for drawing into cr, kept with the last few hundred laid out: a list shows
// the same figures page after page, and laying a text out costs more than drawing it. Valid
// until the next call.
PangoLayout* drawingLayout(cairo_t* cr, std::string_view text, const Font& font, double width, LineBreakMode mode);
double logicalWidth(PangoLayout* layout);

} // namespace gfx::text
