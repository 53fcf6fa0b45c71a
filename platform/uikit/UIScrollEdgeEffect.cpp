/*
 * Answers null before platform version 26; from then on makes each edge's effect on first request
 * and keeps returning it.
 */
#include "platform/uikit/UIScrollEdgeEffect.h"

#include "platform/foundation/PlatformSettings.h"
#include "platform/uikit/UIScrollView.h"

std::shared_ptr<UIScrollEdgeEffect> UIScrollView::edgeEffect(size_t edge) const {
    if (!PlatformSettings::current().isVersionAtLeast(26))
        return nullptr;
    auto& effect = edgeEffects_[edge];
    if (!effect)
        effect = std::make_shared<UIScrollEdgeEffect>();
    return effect;
}
