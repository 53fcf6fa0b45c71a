/*
 * Converts between PlistValue trees and property-list bytes, with libplist node trees as the step
 * between. Writing runs toNode over the value and has the library encode the result as binary or
 * XML. Reading first checks the object references of binary data with binaryStructureIsSafe, then
 * has the library parse the bytes and runs fromNode over the nodes. The file functions add NSData
 * reading and writing around these. A finished node tree is owned through a PlistHandle on its
 * root, and the public functions report failure by nullopt or false with the reason in the
 * caller's error.
 */
#include "platform/foundation/NSPropertyListSerialization.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "platform/foundation/FileIO.h"
#include "platform/foundation/FoundationErrors.h"

namespace {
// Seconds from 1970-01-01 to 2001-01-01, the epoch of property-list dates.
constexpr double kReferenceDateOffset = 978307200.0;
// The root is at depth 0, so depth 511 is accepted and 512 refused. toNode and fromNode both
// recurse once per level and must share this limit, or a list could be written that cannot be read
// back.
constexpr int kMaxDepth = 512;

// plist_free releases a node with everything below it, so a handle belongs on a root, not on a
// node already attached to a parent.
struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistHandle = std::unique_ptr<void, PlistFree>;

// Sets the error of a property list that cannot be written for `reason`; answers null.
plist_t refuseToWrite(NSErrorPtr* error, const std::string& reason) {
    NSSetError(error, NSCocoaError(NSPropertyListWriteInvalidError,
                                   "The property list cannot be written: " + reason + "."));
    // Typed as a node so that toNode can refuse and return in one statement.
    return nullptr;
}

// The library keeps texts as C strings: one with NUL would come back cut short.
bool holdsNUL(const std::string& text, NSErrorPtr* error) {
    if (text.find('\0') == std::string::npos)
        return false;
    refuseToWrite(error, "a text holds a NUL character");
    return true;
}

// Builds the node of a value; null (with the error set) for what the format cannot hold,
// or what would not read back (see fromNode and binaryStructureIsSafe: kMaxDepth levels).
plist_t toNode(const PlistValue& value, int depth, NSErrorPtr* error) {
    if (depth >= kMaxDepth)
        return refuseToWrite(error, "the property list is nested too deeply");
    switch (value.type()) {
        case PlistValue::Type::String:
            if (holdsNUL(*value.string(), error))
                return nullptr;
            return plist_new_string(value.string()->c_str());
        case PlistValue::Type::Integer:
            return plist_new_uint(static_cast<uint64_t>(*value.integer()));
        case PlistValue::Type::Real:
            return plist_new_real(*value.number());
        case PlistValue::Type::Boolean:
            return plist_new_bool(*value.boolean() ? 1 : 0);
        case PlistValue::Type::Date: {
            double since = value.date()->timeIntervalSince1970() - kReferenceDateOffset;
            // Floor, not truncation, keeps the microseconds from being negative before 2001: -2.25
            // becomes -3 seconds and 750000 microseconds.
            double seconds = std::floor(since);
            // NaN passes both range comparisons, hence the separate test for finiteness. Signed
            // 32-bit seconds around 2001 reach from late 1932 to early 2069.
            if (!std::isfinite(since) || seconds < std::numeric_limits<int32_t>::min() ||
                seconds > std::numeric_limits<int32_t>::max())
                return refuseToWrite(error, "a date is out of the range a property list can hold");
            auto micros = static_cast<int32_t>(std::lround((since - seconds) * 1e6));
            // Rounding can fill up the second: a fraction of 0.9999997 rounds to 1000000
            // microseconds, which is carried over as one second and 0 microseconds.
            if (micros >= 1000000) {
                micros -= 1000000;
                seconds += 1;
            }
            return plist_new_date(static_cast<int32_t>(seconds), micros);
        }
        case PlistValue::Type::Data: {
            const auto& bytes = value.data()->bytes();
            return plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }
        case PlistValue::Type::Array: {
            // The handle frees the items built so far if a later one fails. An appended node
            // belongs to the array, so it needs no handle of its own, and release passes the whole
            // tree to the caller.
            PlistHandle array(plist_new_array());
            for (const auto& item : *value.array()) {
                plist_t node = toNode(item, depth + 1, error);
                if (!node)
                    return nullptr;
                plist_array_append_item(array.get(), node);
            }
            return array.release();
        }
        case PlistValue::Type::Dictionary: {
            PlistHandle dictionary(plist_new_dict());
            for (const auto& [key, item] : *value.dictionary()) {
                if (holdsNUL(key, error))
                    return nullptr;
                plist_t node = toNode(item, depth + 1, error);
                if (!node)
                    return nullptr;
                plist_dict_set_item(dictionary.get(), key.c_str(), node);
            }
            return dictionary.release();
        }
    }
    return refuseToWrite(error, "unknown value type");
}

// Takes ownership of a string the library allocated: copies it, then frees it. Null gives an empty
// string.
std::string takeString(char* text) {
    std::string result = text ? text : "";
    std::free(text);
    return result;
}

// Reads `width` bytes, most significant first: 01 02 gives 258. The caller must have checked that
// the bytes exist and that width is at most 8, since more would shift the leading bytes out.
uint64_t bigEndian(const uint8_t* bytes, size_t width) {
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) value = value << 8 | bytes[i];
    return value;
}

// The library reads a binary property list by recursion and copies an object once for
// every reference to it, so a crafted file (nesting thousands deep, or a few objects that
// each refer twice to the next) overflows the stack or takes forever. This walks the
// object references first, without recursion and visiting each object once, and refuses
// nesting deeper than kMaxDepth, cycles, and trees far larger than the file. What it
// cannot make sense of it leaves to the library, which refuses malformed files itself.
bool binaryStructureIsSafe(const std::vector<uint8_t>& bytes) {
    constexpr size_t kTrailer = 32;
    // Data too short for a header and trailer, or without the binary header, has no object table
    // to walk.
    if (bytes.size() < 8 + kTrailer || std::memcmp(bytes.data(), "bplist00", 8) != 0)
        return true;
    const size_t objectsEnd = bytes.size() - kTrailer;
    const uint8_t* trailer = bytes.data() + objectsEnd;
    const size_t offsetSize = trailer[6];
    const size_t refSize = trailer[7];
    const uint64_t count = bigEndian(trailer + 8, 8);
    const uint64_t top = bigEndian(trailer + 16, 8);
    const uint64_t tableOffset = bigEndian(trailer + 24, 8);
    // These checks make the later table reads stay in bounds for every index below count. Dividing
    // the space instead of multiplying count avoids overflow, and because each entry takes at
    // least one byte, count, and with it the nodes vector, is limited by the file's size.
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || count == 0 || top >= count ||
        tableOffset > objectsEnd || count > (objectsEnd - tableOffset) / offsetSize) {
        return true;
    }
    // The references of a container; none for anything else (or anything malformed).
    auto children = [&](uint64_t index, std::vector<uint64_t>& out) {
        out.clear();
        uint64_t offset = bigEndian(bytes.data() + tableOffset + index * offsetSize, offsetSize);
        if (offset >= objectsEnd)
            return;
        uint8_t marker = bytes[offset];
        uint8_t type = marker >> 4;
        // The high half of the marker is the kind of object: A an array, C a set, D a dictionary.
        // The low half is the item count, so D2 is a dictionary of two pairs.
        if (type != 0xA && type != 0xC && type != 0xD)
            return;
        uint64_t items = marker & 0xF;
        size_t position = offset + 1;
        // A low half of F means that the count follows as an integer object, whose own low half is
        // the power of two of its width. AF 10 14 is an array: width 1, count 20.
        if (items == 0xF) {
            if (position >= objectsEnd || bytes[position] >> 4 != 0x1)
                return;
            size_t width = size_t{1} << (bytes[position] & 0xF);
            if (width > 8 || position + 1 + width > objectsEnd)
                return;
            items = bigEndian(bytes.data() + position + 1, width);
            position += 1 + width;
        }
        // A dictionary stores a key reference and a value reference per pair. Doubling a huge
        // count can wrap around, which is why the next test limits items itself as well as
        // references.
        uint64_t references = type == 0xD ? items * 2 : items;
        if (items > objectsEnd || references > (objectsEnd - position) / refSize)
            return;
        out.reserve(references);
        for (uint64_t i = 0; i < references; ++i)
            out.push_back(bigEndian(bytes.data() + position + i * refSize, refSize));
    };

    // Limits the tree as it would be with shared objects copied out. If each object refers twice
    // to the next, the sizes go 1, 3, 7 and so on; a 1000-byte file has a limit of 9024, so 8191
    // passes and the next level, 16383, is refused.
    const uint64_t maxNodes = 8 * static_cast<uint64_t>(bytes.size()) + 1024;
    constexpr uint64_t kUnvisited = 0;
    // Neither marker can be mistaken for a size: sizes start at 1, for the object itself, and a
    // stored one is at most maxNodes.
    constexpr uint64_t kInProgress = UINT64_MAX;
    // Per object: kUnvisited, kInProgress, or the size of its expanded tree.
    std::vector<uint64_t> nodes(count, kUnvisited);
    // A container being walked: `next` is the reference to follow next, and `size` adds up the
    // finished children.
    struct Frame {
        uint64_t index;
        std::vector<uint64_t> children;
        size_t next = 0;
        uint64_t size = 1;
    };
    std::vector<Frame> stack;
    stack.push_back({top, {}});
    children(top, stack.back().children);
    nodes[top] = kInProgress;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < frame.children.size()) {
            uint64_t child = frame.children[frame.next++];
            if (child >= count)
                return true;
            // An object still in progress is an ancestor of this one, so the reference closes a
            // cycle.
            if (nodes[child] == kInProgress)
                return false;
            // A finished object is not walked again, but its full size counts at each reference to
            // it.
            if (nodes[child] != kUnvisited) {
                frame.size += nodes[child];
                if (frame.size > maxNodes)
                    return false;
                continue;
            }
            if (stack.size() >= static_cast<size_t>(kMaxDepth))
                return false;
            nodes[child] = kInProgress;
            Frame next{child, {}};
            children(child, next.children);
            // Adding a frame may move the others in memory, so `frame` must not be used after
            // this.
            stack.push_back(std::move(next));
            continue;
        }
        // All children are done: record the size for later references and add it to the parent. It
        // is copied first because pop_back destroys the frame.
        uint64_t size = frame.size;
        nodes[frame.index] = size;
        stack.pop_back();
        if (!stack.empty()) {
            stack.back().size += size;
            if (stack.back().size > maxNodes)
                return false;
        }
    }
    return true;
}

std::optional<PlistValue> fromNode(plist_t node, int depth) {
    // A null node is what a failed parse leaves, so the caller needs no separate test for it.
    if (!node || depth >= kMaxDepth)
        return std::nullopt;
    switch (plist_get_node_type(node)) {
        case PLIST_STRING: {
            char* text = nullptr;
            plist_get_string_val(node, &text);
            return PlistValue(takeString(text));
        }
        case PLIST_UINT: {
            uint64_t value = 0;
            plist_get_uint_val(node, &value);
            // Values from 2^63 up come out negative, which reverses the cast in toNode:
            // 18446744073709551615 is -1.
            return PlistValue(static_cast<int64_t>(value));
        }
        // A UID becomes a plain integer, so writing the value again produces an integer, not a
        // UID.
        case PLIST_UID: {
            uint64_t value = 0;
            plist_get_uid_val(node, &value);
            return PlistValue(static_cast<int64_t>(value));
        }
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(node, &value);
            return PlistValue(value);
        }
        case PLIST_BOOLEAN: {
            uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return PlistValue(value != 0);
        }
        case PLIST_DATE: {
            int32_t seconds = 0, micros = 0;
            plist_get_date_val(node, &seconds, &micros);
            // The library splits a date before the reference date into truncated seconds
            // and the fraction's magnitude; put the sign back on the fraction.
            double fraction = std::abs(micros) / 1e6;
            // For -2.25 the library gives -2 and 250000; subtracting the fraction restores -2.25,
            // where adding it would give -1.75.
            return PlistValue(
                NSDate(kReferenceDateOffset + (seconds < 0 ? seconds - fraction : seconds + fraction)));
        }
        case PLIST_DATA: {
            char* bytes = nullptr;
            uint64_t length = 0;
            plist_get_data_val(node, &bytes, &length);
            NSData data(bytes, bytes ? length : 0);
            std::free(bytes);
            return PlistValue(std::move(data));
        }
        case PLIST_ARRAY: {
            PlistArray array;
            uint32_t count = plist_array_get_size(node);
            array.reserve(count);
            for (uint32_t i = 0; i < count; ++i) {
                // Items are borrowed from the root's tree and not freed here. One unreadable item
                // fails the whole list rather than leaving a gap.
                auto item = fromNode(plist_array_get_item(node, i), depth + 1);
                if (!item)
                    return std::nullopt;
                array.push_back(std::move(*item));
            }
            return PlistValue(std::move(array));
        }
        case PLIST_DICT: {
            PlistDictionary dictionary;
            plist_dict_iter iter = nullptr;
            plist_dict_new_iter(node, &iter);
            if (!iter)
                return PlistValue(std::move(dictionary));
            for (;;) {
                char* key = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, iter, &key, &item);
                // A null item marks the end of the dictionary.
                if (!item) {
                    std::free(key);
                    break;
                }
                auto value = fromNode(item, depth + 1);
                // The key is taken over before the value is tested, so that it is freed on the
                // failure path too.
                std::string name = takeString(key);
                if (!value) {
                    std::free(iter);
                    return std::nullopt;
                }
                // If a key occurs twice, the later value wins.
                dictionary.insert_or_assign(std::move(name), std::move(*value));
            }
            std::free(iter);
            return PlistValue(std::move(dictionary));
        }
        default:
            return std::nullopt;
    }
}
}  // namespace

std::optional<NSData> NSPropertyListSerialization::dataWithPropertyList(const PlistValue& plist,
                                                                        NSPropertyListFormat format,
                                                                        NSErrorPtr* error) {
    // toNode has already set the error when it returns null, so the first return adds none.
    PlistHandle root(toNode(plist, 0, error));
    if (!root)
        return std::nullopt;
    char* bytes = nullptr;
    uint32_t length = 0;
    if (format == NSPropertyListBinaryFormat_v1_0) {
        plist_to_bin(root.get(), &bytes, &length);
    } else {
        plist_to_xml(root.get(), &bytes, &length);
    }
    if (!bytes) {
        NSSetError(error,
                   NSCocoaError(NSPropertyListWriteInvalidError, "The property list cannot be written."));
        return std::nullopt;
    }
    NSData data(bytes, length);
    std::free(bytes);
    return data;
}

std::optional<PlistValue> NSPropertyListSerialization::propertyListWithData(const NSData& data,
                                                                            NSPropertyListFormat* format,
                                                                            NSErrorPtr* error) {
    const auto& bytes = data.bytes();
    plist_t node = nullptr;
    // The library takes a 32-bit length, so larger data must be stopped before the cast cuts its
    // size short. Data that fails a test here leaves node null and ends in the same error as data
    // the library cannot parse.
    if (!bytes.empty() && bytes.size() <= std::numeric_limits<uint32_t>::max() &&
        binaryStructureIsSafe(bytes)) {
        plist_from_memory(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
                          &node);
    }
    PlistHandle root(node);
    auto value = fromNode(root.get(), 0);
    if (!value) {
        const char* why =
            bytes.empty() ? "it is empty" : "it is not in a property-list format that can be read";
        NSSetError(error, NSCocoaError(NSPropertyListReadCorruptError,
                                       std::string("The data couldn\u2019t be read because ") + why + "."));
        return std::nullopt;
    }
    // The format is set only on success, and only if asked for; whatever is not binary is reported
    // as XML.
    if (format) {
        *format =
            plist_is_binary(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(bytes.size()))
                ? NSPropertyListBinaryFormat_v1_0
                : NSPropertyListXMLFormat_v1_0;
    }
    return value;
}

std::optional<PlistValue> NSPropertyListSerialization::propertyListWithContentsOfFile(
    const std::string& path, NSPropertyListFormat* format, NSErrorPtr* error) {
    auto data = NSData::dataWithContentsOfFile(path, error);
    if (!data)
        return std::nullopt;
    NSErrorPtr parseError;
    auto value = propertyListWithData(*data, format, &parseError);
    // The parse error is replaced by one that names the file. A failure to read the file keeps the
    // error NSData set.
    if (!value) {
        NSSetError(error, NSCocoaError(NSFileReadCorruptFileError,
                                       "The file \u201c" + path +
                                           "\u201d couldn\u2019t be read because it isn\u2019t a valid "
                                           "property list" +
                                           (data->empty() ? " (it is empty)." : "."),
                                       path));
    }
    return value;
}

bool NSPropertyListSerialization::writePropertyList(const PlistValue& plist, const std::string& path,
                                                    NSPropertyListFormat format, NSErrorPtr* error) {
    // Encoding comes first, so a value that cannot be encoded leaves an existing file untouched.
    auto data = dataWithPropertyList(plist, format, error);
    if (!data)
        return false;
    return data->writeToFile(path, true, error);
}
