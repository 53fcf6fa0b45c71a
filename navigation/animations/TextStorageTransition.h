#pragma once

#include <memory>

#include "navigation/animations/ElementBaseTransition.h"

class NSTextStorage;
class UIColor;
class UIFont;

// Carries a shared text from its own colour and size to the incoming text's: on every
// frame the whole outgoing text takes the blended colour (the colour blend's own
// easing, at the raw progress) and the incoming font at the eased size. Colours and
// fonts are those at the first character (black when none is set); an empty text, or
// one without a font, changes only what it has. end() puts the outgoing font and colour
// back.
class TextStorageTransition : public ElementBaseTransition {
public:
    TextStorageTransition(std::shared_ptr<UIView> view, std::shared_ptr<NSTextStorage> from,
                          std::shared_ptr<NSTextStorage> to, double startDelay, double duration,
                          InterpolatorRef interpolator);

    CATransform3D animateWithProgress(double progress) override;
    void end() override;

    const std::shared_ptr<NSTextStorage>& from() const { return from_; }
    const std::shared_ptr<NSTextStorage>& to() const { return to_; }
    const std::shared_ptr<UIColor>& fromColor() const { return fromColor_; }
    const std::shared_ptr<UIColor>& toColor() const { return toColor_; }
    const std::shared_ptr<UIFont>& fromFont() const { return fromFont_; }
    const std::shared_ptr<UIFont>& toFont() const { return toFont_; }

private:
    void prepareAnimationValues();
    void apply(const std::shared_ptr<UIColor>& color, const std::shared_ptr<UIFont>& font);

    std::shared_ptr<NSTextStorage> from_, to_;
    std::shared_ptr<UIColor> fromColor_, toColor_;
    std::shared_ptr<UIFont> fromFont_, toFont_;
};
