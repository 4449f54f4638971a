#pragma once
// Property lists (XML or binary) read with libplist into an immutable value tree.

#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

class PlistValue;
using PlistArray = std::vector<PlistValue>;
using PlistDictionary = std::map<std::string, PlistValue, std::less<>>;

// A date: seconds since 2001-01-01 00:00:00 UTC, as the format stores it.
struct PlistDate {
    double secondsSinceReferenceDate;
    friend bool operator==(const PlistDate&, const PlistDate&) = default;
};

class PlistValue {
public:
    enum class Kind { String, Integer, Real, Bool, Date, Data, Array, Dictionary };

    explicit PlistValue(std::string value) : value_(std::move(value)) {}
    // Without this a literal would pick the bool constructor.
    explicit PlistValue(const char* value) : value_(std::string(value)) {}
    explicit PlistValue(std::int64_t value) : value_(value) {}
    explicit PlistValue(double value) : value_(value) {}
    explicit PlistValue(bool value) : value_(value) {}
    explicit PlistValue(PlistDate value) : value_(value) {}
    explicit PlistValue(std::vector<std::uint8_t> value) : value_(std::move(value)) {}
    explicit PlistValue(PlistArray value);
    explicit PlistValue(PlistDictionary value);

    Kind kind() const { return static_cast<Kind>(value_.index()); }

    // Each accessor gives nullptr / none when the value is of another kind.
    const std::string* string() const;
    std::optional<std::int64_t> integer() const;
    // Integer or Real.
    std::optional<double> number() const;
    std::optional<bool> boolean() const;
    std::optional<PlistDate> date() const;
    const std::vector<std::uint8_t>* data() const;
    const PlistArray* array() const;
    const PlistDictionary* dictionary() const;
    // The entry KEY of a dictionary; nullptr when absent or not a dictionary.
    const PlistValue* member(std::string_view key) const;

private:
    std::variant<std::string, std::int64_t, double, bool, PlistDate, std::vector<std::uint8_t>,
                 std::shared_ptr<const PlistArray>, std::shared_ptr<const PlistDictionary>>
        value_;
};

// Reads an XML or binary property list. Integers are 64-bit signed (the
// format's unsigned values above 2^63 - 1 read as their two's-complement value).
std::expected<PlistValue, std::string> readPropertyList(std::span<const std::uint8_t> bytes);
std::expected<PlistValue, std::string> readPropertyListFile(std::string_view path);

}  // namespace platform
