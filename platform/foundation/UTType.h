#pragma once

#include <string>

// Uniform type identifiers: the kinds of data the system tells apart, each conforming to
// the kinds above it ("com.apple.quicktime-movie" → "public.movie" → "public.audiovisual-content"
// → "public.content" → "public.data" → "public.item").

// Whether `type` is `to` or conforms to it. An unknown type conforms to "public.data" and
// "public.item" only.
bool UTTypeConformsTo(const std::string& type, const std::string& to);
// The type of a file-name extension (compared without regard to case); "public.data"
// when the extension names no known type.
std::string UTTypeForFilenameExtension(const std::string& extension);
