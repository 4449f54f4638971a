/*
 * Reads a property list into an immutable PlistValue tree that no longer depends on libplist.
 * readPropertyList first has withinPropertyListBounds examine the raw bytes, then lets libplist
 * parse them, and convert copies the resulting nodes recursively. The bounds check has to come
 * first, because both the parser and convert work on whatever nesting the input has. A fault at
 * any stage gives a message and no partial tree.
 */
#include "foundation/property_list.h"

#include "foundation/file_manager.h"
#include "foundation/property_list_bounds.h"

#include <plist/plist.h>

#include <cstring>
#include <limits>
#include <utility>

namespace platform {

// Arrays and dictionaries are held through shared pointers to const, so copying a PlistValue
// shares its children instead of duplicating them.
PlistValue::PlistValue(PlistArray value) : value_(std::make_shared<const PlistArray>(std::move(value))) {}
PlistValue::PlistValue(PlistDictionary value) : value_(std::make_shared<const PlistDictionary>(std::move(value))) {}

const std::string* PlistValue::string() const { return std::get_if<std::string>(&value_); }

std::optional<std::int64_t> PlistValue::integer() const {
    if (auto p = std::get_if<std::int64_t>(&value_)) return *p;
    return std::nullopt;
}

std::optional<double> PlistValue::number() const {
    if (auto p = std::get_if<std::int64_t>(&value_)) return static_cast<double>(*p);
    if (auto p = std::get_if<double>(&value_)) return *p;
    return std::nullopt;
}

std::optional<bool> PlistValue::boolean() const {
    if (auto p = std::get_if<bool>(&value_)) return *p;
    return std::nullopt;
}

std::optional<PlistDate> PlistValue::date() const {
    if (auto p = std::get_if<PlistDate>(&value_)) return *p;
    return std::nullopt;
}

const std::vector<std::uint8_t>* PlistValue::data() const { return std::get_if<std::vector<std::uint8_t>>(&value_); }

const PlistArray* PlistValue::array() const {
    auto p = std::get_if<std::shared_ptr<const PlistArray>>(&value_);
    return p != nullptr ? p->get() : nullptr;
}

const PlistDictionary* PlistValue::dictionary() const {
    auto p = std::get_if<std::shared_ptr<const PlistDictionary>>(&value_);
    return p != nullptr ? p->get() : nullptr;
}

// The returned pointer leads into the shared dictionary and is valid only while some PlistValue
// keeps that dictionary alive.
const PlistValue* PlistValue::member(std::string_view key) const {
    const PlistDictionary* entries = dictionary();
    if (entries == nullptr) return nullptr;
    auto found = entries->find(key);
    return found == entries->end() ? nullptr : &found->second;
}

namespace {

// Freeing the root frees the whole node tree, so only the root gets an owner; the child nodes that
// convert visits are borrowed.
struct NodeDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

struct CharDeleter {
    void operator()(char* text) const { std::free(text); }
};

std::optional<PlistValue> convert(plist_t node, std::size_t depth) {
    // The root has depth 0, so items inside the innermost permitted container have a depth equal
    // to the limit and still pass.
    if (depth > maxPropertyListDepth) return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
        // By pointer and length: the copying accessor asserts on an embedded NUL.
        std::uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return PlistValue(text != nullptr ? std::string(text, length) : std::string());
    }
    case PLIST_UINT: {
        std::uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // The format's integers are signed 64-bit; libplist hands them over unsigned.
        return PlistValue(static_cast<std::int64_t>(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return PlistValue(value);
    }
    case PLIST_BOOLEAN: {
        std::uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return PlistValue(value != 0);
    }
    case PLIST_DATE: {
        std::int32_t seconds = 0;
        std::int32_t micros = 0;
        plist_get_date_val(node, &seconds, &micros);
        // 10 seconds and 500000 microseconds give 10.5.
        return PlistValue(PlistDate{static_cast<double>(seconds) + static_cast<double>(micros) / 1e6});
    }
    case PLIST_DATA: {
        char* raw = nullptr;
        std::uint64_t length = 0;
        plist_get_data_val(node, &raw, &length);
        // libplist returns a malloc'ed copy of the bytes; owning it at once frees it even if the
        // vector allocation throws.
        std::unique_ptr<char, CharDeleter> bytes(raw);
        std::vector<std::uint8_t> data(length);
        if (length != 0) std::memcpy(data.data(), bytes.get(), length);
        return PlistValue(std::move(data));
    }
    case PLIST_ARRAY: {
        PlistArray items;
        std::uint32_t count = plist_array_get_size(node);
        for (std::uint32_t i = 0; i < count; ++i) {
            auto item = convert(plist_array_get_item(node, i), depth + 1);
            // One unsupported item rejects the whole list, so a caller never gets an array with
            // items silently left out.
            if (!item) return std::nullopt;
            items.push_back(std::move(*item));
        }
        return PlistValue(std::move(items));
    }
    case PLIST_DICT: {
        PlistDictionary entries;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        // The iterator is malloc'ed by libplist and is released on every exit, including the early
        // return for a value that cannot be converted.
        std::unique_ptr<void, decltype(&std::free)> iteratorOwner(iterator, &std::free);
        for (;;) {
            char* rawKey = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, &rawKey, &value);
            // Each key is a fresh allocation. It gets its owner before the end test, so no exit
            // from the loop leaks it.
            std::unique_ptr<char, CharDeleter> key(rawKey);
            // A null value marks the end of the dictionary.
            if (value == nullptr) break;
            auto converted = convert(value, depth + 1);
            if (!converted) return std::nullopt;
            entries.insert_or_assign(std::string(key ? key.get() : ""), std::move(*converted));
        }
        return PlistValue(std::move(entries));
    }
    default:
        return std::nullopt;  // UIDs and keys have no place in the values we read
    }
}

}  // namespace

std::expected<PlistValue, std::string> readPropertyList(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return std::unexpected(std::string("empty property list"));
    // libplist takes a 32-bit length. Without this test the cast below would shorten the input:
    // 4294967297 bytes would be passed as 1.
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
        return std::unexpected(std::string("property list too large"));
    }
    if (!withinPropertyListBounds(bytes)) return std::unexpected(std::string("property list nested or shared too deeply"));
    plist_t raw = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()), &raw);
    Node root(raw);
    // The status of the parse call is not used; a root that is still null is what signals failure.
    if (!root) return std::unexpected(std::string("not a property list"));
    auto value = convert(root.get(), 0);
    if (!value) return std::unexpected(std::string("unsupported property list value"));
    return std::move(*value);
}

std::expected<PlistValue, std::string> readPropertyListFile(std::string_view path) {
    auto bytes = FileManager::contentsAtPath(path);
    // Read errors are turned into text so that callers handle them in the same form as parse
    // faults.
    if (!bytes) return std::unexpected(bytes.error().message());
    return readPropertyList(*bytes);
}

}  // namespace platform
