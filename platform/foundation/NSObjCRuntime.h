#pragma once

// The order of two values, as the platform's comparison methods answer it.
enum NSComparisonResult : long {
    NSOrderedAscending = -1,
    NSOrderedSame = 0,
    NSOrderedDescending = 1,
};
