#pragma once

// Pango access shared by the font and text-layout code of this folder; not for use
// outside platform/uikit.

#include <pango/pangocairo.h>

#include "platform/uikit/UIFont.h"

namespace uikit_text {

// This thread's pango context: 72 dpi (one pango unit of user space is one point) and
// unhinted metrics, so that measurements do not depend on the output device.
PangoContext* context();

// Gives a context (one made by pango_cairo_create_layout for drawing) the same settings.
void configureContext(PangoContext* context);

// A new description of the font's face and size; the caller frees it.
PangoFontDescription* newFontDescription(const UIFont& font);

PangoWeight pangoWeight(UIFontWeight weight);

// Counts the changes of the font configuration (fonts registered at run time); font lists
// and font maps made at an older count are made again.
unsigned fontConfigurationGeneration();
void fontConfigurationDidChange();

}  // namespace uikit_text
