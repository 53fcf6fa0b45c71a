#pragma once

// One vertex of the ink: a position in normalised device coordinates (x and y in [-1, 1],
// y up; z 0) and a colour that marks where strokes and dots begin and end ((1, 1, 1))
// among the others ((0, 0, 0)). The ink is drawn in the pad's stroke colour whatever it is.
struct PPSSignaturePoint {
    float vertex[3] = {0, 0, 0};
    float color[3] = {0, 0, 0};
};
static_assert(sizeof(PPSSignaturePoint) == 24);
