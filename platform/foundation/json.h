#pragma once
// JSON reading without options: the top level must be an object or an array,
// the text strict RFC 8259 in UTF-8 (a leading byte order mark is allowed),
// nesting at most 512 deep. Of duplicate keys the last one wins.
// Self-contained (nlohmann-json only) so fuzz targets can compile it directly.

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

class JsonValue;
using JsonArray = std::vector<JsonValue>;
using JsonObject = std::map<std::string, JsonValue, std::less<>>;

class JsonValue {
public:
    enum class Kind { Null, Bool, Integer, Real, String, Array, Object };

    JsonValue() = default;  // null
    explicit JsonValue(bool value) : value_(value) {}
    explicit JsonValue(std::int64_t value) : value_(value) {}
    explicit JsonValue(double value) : value_(value) {}
    explicit JsonValue(std::string value) : value_(std::move(value)) {}
    // Without this a literal would pick the bool constructor.
    explicit JsonValue(const char* value) : value_(std::string(value)) {}
    explicit JsonValue(JsonArray value);
    explicit JsonValue(JsonObject value);

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isObject() const { return kind() == Kind::Object; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isString() const { return kind() == Kind::String; }
    // Integer or Real.
    bool isNumber() const { return kind() == Kind::Integer || kind() == Kind::Real; }

    // Each accessor gives nullptr / none when the value is of another kind.
    const JsonObject* object() const;
    const JsonArray* array() const;
    const std::string* string() const;
    std::optional<bool> boolean() const;
    std::optional<double> number() const;
    // An Integer (written without fraction or exponent and within 64 bits), or a
    // Real whose value is a whole number representable in 64 bits, as a number
    // object of the platform converts exactly.
    std::optional<std::int64_t> integer() const;
    // The member KEY of an object; nullptr when absent or not an object.
    const JsonValue* member(std::string_view key) const;

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string,
                 std::shared_ptr<const JsonArray>, std::shared_ptr<const JsonObject>>
        value_;
};

// Failure carries a short description of the fault.
std::expected<JsonValue, std::string> parseJson(std::span<const std::uint8_t> bytes);

}  // namespace platform
