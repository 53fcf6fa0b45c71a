#pragma once

#include <memory>

#include "platform/foundation/NSObject.h"
#include "platform/uikit/UIColor.h"

// Which space two colours blend in. The RGB behaviour is recognised by identity, the
// very constant object, so any other text, an equal one made elsewhere included, blends
// in Lab.
using QZInterpolationBehavior = const char*;
extern const QZInterpolationBehavior QZInterpolationBehaviorUseDefault;
extern const QZInterpolationBehavior QZInterpolationBehaviorUseRGB;

// from + e · (to − from) with e = 1 − (1 − p)⁴: despite its name the blend eases out, so
// every colour transition and view animation starts fast and settles into its target.
double QZLinearInterpolate(double from, double to, double progress);

// The one colour blend of the system: the navigation engine's colour transitions and the
// view animator both use it.
namespace Interpolation {

// `from` towards `to` at `progress`: nil when `to` is not a colour (or `from` is nil);
// progress ≤ 0 answers `from` itself and progress ≥ 1 `to` itself; in between, each of
// the four components (Lab or RGB, then alpha) is blended with QZLinearInterpolate. Grey
// colours read as three equal channels; nothing is clamped to [0, 1].
std::shared_ptr<UIColor> interpolateToValue(
    const std::shared_ptr<UIColor>& from, const id& to, double progress,
    QZInterpolationBehavior behavior = QZInterpolationBehaviorUseDefault);

}  // namespace Interpolation
