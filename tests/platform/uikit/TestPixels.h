#pragma once

#include "platform/quartz/CGImage.h"

// Opaque colours that drawing tests paint with and read back.
inline const CGPixel kRed{255, 0, 0, 255};
inline const CGPixel kGreen{0, 255, 0, 255};
inline const CGPixel kBlue{0, 0, 255, 255};
inline const CGPixel kWhite{255, 255, 255, 255};
