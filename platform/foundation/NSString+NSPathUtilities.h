#pragma once

#include <string>

// Path texts, as NSString's path methods treat them: "/" separates components, repeated
// and trailing slashes are ignored, "/" alone is the root.

namespace NSPathUtilities {

// "/tmp/scratch.tiff" → "scratch.tiff"; "/tmp/lock/" → "lock"; "/" → "/".
std::string lastPathComponent(const std::string& path);
// "/tmp/scratch.tiff" → "tiff"; "/tmp/scratch" and "/tmp/.hidden" → "".
std::string pathExtension(const std::string& path);
// "/tmp/scratch.tiff" → "/tmp"; "/tmp/" → "/"; "scratch.tiff" → ""; "/" → "/".
std::string stringByDeletingLastPathComponent(const std::string& path);
// "/tmp/scratch.tiff" → "/tmp/scratch"; "/tmp/lock/" → "/tmp/lock".
std::string stringByDeletingPathExtension(const std::string& path);
// "/tmp" + "scratch.tiff" → "/tmp/scratch.tiff"; "/" + "a" → "/a"; "" + "a" → "a".
std::string stringByAppendingPathComponent(const std::string& path, const std::string& component);
// "/tmp/scratch" + "tiff" → "/tmp/scratch.tiff".
std::string stringByAppendingPathExtension(const std::string& path, const std::string& extension);
// "~" and a leading "~/" stand for the app's home folder (NSHomeDirectory).
std::string stringByExpandingTildeInPath(const std::string& path);

}  // namespace NSPathUtilities
