/*
 * Blends a text's colour and font size by rewriting the attributes of the outgoing storage in
 * place; the incoming storage is only read. The constructor samples the end values once, because
 * the frames then overwrite the attributes they came from, and end() still needs the originals.
 * Each frame returns the identity transform, since its effect lies in the storage and not in the
 * view's geometry.
 */
#include "navigation/animations/TextStorageTransition.h"

#include "navigation/animations/CVXInterpolator.h"
#include "platform/uikit/NSStringAttributes.h"
#include "platform/uikit/NSTextStorage.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"

namespace {

template <class T>
std::shared_ptr<T> textTransitionFirstAttribute(const std::shared_ptr<NSTextStorage>& text,
                                                const NSAttributedStringKey& key) {
    // An empty text has no character at index 0 to read from, so it counts as having no such
    // attribute.
    if (!text || text->length() == 0)
        return nullptr;
    return text->copy()->attribute<T>(key, 0);
}

}  // namespace

TextStorageTransition::TextStorageTransition(std::shared_ptr<UIView> view,
                                             std::shared_ptr<NSTextStorage> from,
                                             std::shared_ptr<NSTextStorage> to, double startDelay,
                                             double duration, InterpolatorRef interpolator)
    : ElementBaseTransition(std::move(view), startDelay, duration, std::move(interpolator)),
      from_(std::move(from)),
      to_(std::move(to)) {
    // Runs in the body, once the initialisers have filled from_ and to_, which it samples.
    prepareAnimationValues();
}

void TextStorageTransition::prepareAnimationValues() {
    fromColor_ = textTransitionFirstAttribute<UIColor>(from_, NSForegroundColorAttributeName);
    if (!fromColor_)
        fromColor_ = UIColor::blackColor();
    toColor_ = textTransitionFirstAttribute<UIColor>(to_, NSForegroundColorAttributeName);
    if (!toColor_)
        toColor_ = UIColor::blackColor();
    fromFont_ = textTransitionFirstAttribute<UIFont>(from_, NSFontAttributeName);
    toFont_ = textTransitionFirstAttribute<UIFont>(to_, NSFontAttributeName);
}

CATransform3D TextStorageTransition::animateWithProgress(double progress) {
    auto color = CVXInterpolator::fromColor(fromColor_, toColor_, progress);
    // Without a font at either end the text keeps its own fonts.
    std::shared_ptr<UIFont> font;
    // The incoming font is used from the first frame and only its size is blended: from 12 to 20
    // points, an eased value of 0.5 gives 16.
    if (fromFont_ && toFont_)
        font = toFont_->fontWithSize(CVXInterpolator::fromFloat(fromFont_->pointSize(), toFont_->pointSize(),
                                                                progress, interpolator()));
    apply(color, font);
    return CATransform3DIdentity;
}

// When toFont_ is missing no frame has touched the font, so null is passed and apply() leaves the
// fonts alone. A missing fromFont_ has the same result.
void TextStorageTransition::end() {
    apply(fromColor_, toFont_ ? fromFont_ : nullptr);
}

void TextStorageTransition::apply(const std::shared_ptr<UIColor>& color,
                                  const std::shared_ptr<UIFont>& font) {
    if (!from_ || from_->length() == 0)
        return;
    NSRange whole{0, from_->length()};
    // Groups both attribute changes into one edit, so that the storage processes them together at
    // endEditing() rather than one by one.
    from_->beginEditing();
    from_->addAttribute(NSForegroundColorAttributeName, color, whole);
    if (font)
        from_->addAttribute(NSFontAttributeName, font, whole);
    from_->endEditing();
}
