#pragma once

// Gives this process a font configuration of its own that knows only the DejaVu faces every
// machine with the fonts-dejavu-core package has, with DejaVu Sans as the sans-serif default,
// so that measured text does not depend on the fonts installed. Call it before anything
// looks up a font; later calls do nothing. The configuration lives until the process ends.
void useDejaVuFontConfig();
