#pragma once

#include <optional>
#include <string>

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/PlistValue.h"

enum NSPropertyListFormat {
    NSPropertyListXMLFormat_v1_0 = 100,
    NSPropertyListBinaryFormat_v1_0 = 200,
};

// Property lists to and from bytes and files, XML or binary. Reading tells the two apart
// by content. Limits of the format in use: dates range from 1933 to 2069 (whole seconds
// in XML, microseconds in binary; a binary date in the last second of 2000 reads back
// one second late, as the library cannot tell its sign); nesting deeper than 512 levels
// is refused.
class NSPropertyListSerialization {
public:
    static std::optional<NSData> dataWithPropertyList(const PlistValue& plist, NSPropertyListFormat format,
                                                      NSErrorPtr* error = nullptr);
    // Nullopt with NSPropertyListReadCorruptError for bytes that are no property list
    // (empty, truncated, malformed), and for binary ones whose objects refer to each
    // other in cycles, nest too deeply or expand to far more objects than the file holds
    // (crafted files that would otherwise exhaust the stack or the memory). *format, when
    // given, gets the format that was read.
    static std::optional<PlistValue> propertyListWithData(const NSData& data,
                                                          NSPropertyListFormat* format = nullptr,
                                                          NSErrorPtr* error = nullptr);

    // A property-list file: a read error of the file, or the corrupt-data error above
    // naming the file.
    static std::optional<PlistValue> propertyListWithContentsOfFile(const std::string& path,
                                                                    NSPropertyListFormat* format = nullptr,
                                                                    NSErrorPtr* error = nullptr);
    // Writes atomically (temporary file, flush, rename).
    static bool writePropertyList(const PlistValue& plist, const std::string& path,
                                  NSPropertyListFormat format, NSErrorPtr* error = nullptr);
};
