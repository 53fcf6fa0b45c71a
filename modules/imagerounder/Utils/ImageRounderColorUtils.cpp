/*
 * Turns hexadecimal text into an opaque colour by gathering the digits into one number and cutting
 * three bytes out of it.
 */
#include "modules/imagerounder/Utils/ImageRounderColorUtils.h"

#include <cstdint>
#include <limits>

#include "platform/foundation/NSString+NSStringExtensionMethods.h"
#include "platform/uikit/UIColor.h"

std::shared_ptr<UIColor> ImageRounderColorUtils::colorFromHexString(const std::string& text) {
    size_t start = !text.empty() && text[0] == '#' ? 1 : 0;
    // 64 bits wide, so the 32-bit maximum times 16 still fits before it is clamped again.
    uint64_t value = 0;
    for (size_t i = start; i < text.size(); ++i) {
        int digit = NSStringExtensionMethods::hexDigitValue(text[i]);
        if (digit < 0)
            break;
        // Too many digits read as the largest number, as a scanner of 32-bit numbers does.
        value = std::min<uint64_t>(value * 16 + digit, std::numeric_limits<uint32_t>::max());
    }
    // "#FF8000" reads as 0xFF8000, so the shifts 16, 8 and 0 pick 255, 128 and 0, which become 1,
    // about 0.5 and 0.
    auto component = [&](int shift) { return ((value >> shift) & 0xFF) / 255.0; };
    return UIColor::colorWithRed(component(16), component(8), component(0), 1);
}
