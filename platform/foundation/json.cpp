/*
 * Parses JSON bytes into an immutable tree of JsonValue. parseJson feeds the nlohmann event
 * parser, whose callbacks drive TreeBuilder: scalars go straight to add, containers are opened on
 * a stack and passed to add once closed. add puts a value into the innermost open container, or
 * into result when none is open. Arrays and objects sit behind shared pointers to const, so copies
 * of a value share one subtree.
 */
#include "foundation/json.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <utility>

namespace platform {

JsonValue::JsonValue(JsonArray value) : value_(std::make_shared<const JsonArray>(std::move(value))) {}
JsonValue::JsonValue(JsonObject value) : value_(std::make_shared<const JsonObject>(std::move(value))) {}

// The pointer refers into the shared tree and stays valid only while some JsonValue still holds
// this object.
const JsonObject* JsonValue::object() const {
    auto p = std::get_if<std::shared_ptr<const JsonObject>>(&value_);
    return p != nullptr ? p->get() : nullptr;
}

const JsonArray* JsonValue::array() const {
    auto p = std::get_if<std::shared_ptr<const JsonArray>>(&value_);
    return p != nullptr ? p->get() : nullptr;
}

const std::string* JsonValue::string() const { return std::get_if<std::string>(&value_); }

std::optional<bool> JsonValue::boolean() const {
    if (auto p = std::get_if<bool>(&value_)) return *p;
    return std::nullopt;
}

std::optional<double> JsonValue::number() const {
    // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992. Callers that
    // need the exact value use integer().
    if (auto p = std::get_if<std::int64_t>(&value_)) return static_cast<double>(*p);
    if (auto p = std::get_if<double>(&value_)) return *p;
    return std::nullopt;
}

std::optional<std::int64_t> JsonValue::integer() const {
    if (auto p = std::get_if<std::int64_t>(&value_)) return *p;
    if (auto p = std::get_if<double>(&value_)) {
        // [-2^63, 2^63): both bounds are exact doubles, so the cast below is defined.
        if (std::trunc(*p) == *p && *p >= -9223372036854775808.0 && *p < 9223372036854775808.0) {
            return static_cast<std::int64_t>(*p);
        }
    }
    return std::nullopt;
}

const JsonValue* JsonValue::member(std::string_view key) const {
    const JsonObject* members = object();
    if (members == nullptr) return nullptr;
    auto found = members->find(key);
    return found == members->end() ? nullptr : &found->second;
}

namespace {

// Destroying a tree does recurse through its nested containers, so this limit also bounds that
// stack use. The message in open repeats the number and has to change with it.
constexpr std::size_t maxDepth = 512;

// Builds JsonValue trees straight from the parser's events with an explicit
// stack, so neither parsing nor building recurses on the input's nesting.
class TreeBuilder final : public nlohmann::json_sax<nlohmann::json> {
public:
    std::optional<JsonValue> result;
    std::string error;

    bool null() override { return add(JsonValue()); }
    bool boolean(bool value) override { return add(JsonValue(value)); }
    bool number_integer(number_integer_t value) override { return add(JsonValue(static_cast<std::int64_t>(value))); }
    bool number_unsigned(number_unsigned_t value) override {
        // Non-negative integers arrive here. 9223372036854775807 stays an Integer, while
        // 9223372036854775808 becomes a Real, for which integer() gives none.
        if (value <= static_cast<number_unsigned_t>(INT64_MAX)) return add(JsonValue(static_cast<std::int64_t>(value)));
        return add(JsonValue(static_cast<double>(value)));
    }
    bool number_float(number_float_t value, const string_t&) override { return add(JsonValue(value)); }
    bool string(string_t& value) override { return add(JsonValue(std::move(value))); }
    bool binary(binary_t&) override { return fail("binary value"); }

    bool start_object(std::size_t) override { return open(true); }
    bool key(string_t& value) override {
        // The key waits in its object's own frame, so it survives while a nested container is
        // built as the member's value.
        stack_.back().key = std::move(value);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& fault) override {
        return fail(fault.what());
    }

private:
    struct Open {
        bool isObject;
        JsonObject object;
        JsonArray array;
        std::string key;
    };
    std::vector<Open> stack_;

    bool fail(std::string text) {
        // The first message is kept; the false returned here makes the parser stop.
        if (error.empty()) error = std::move(text);
        return false;
    }

    bool open(bool isObject) {
        // Checked before the push, so 512 open containers are accepted and the 513th is refused.
        if (stack_.size() >= maxDepth) return fail("nesting deeper than 512");
        stack_.push_back(Open{isObject, {}, {}, {}});
        return true;
    }

    bool close() {
        // The frame is popped before add runs, so add sees the parent. In {"a":[1]} the closed
        // array lands in the object under "a", and the closed object then becomes result.
        Open top = std::move(stack_.back());
        stack_.pop_back();
        return add(top.isObject ? JsonValue(std::move(top.object)) : JsonValue(std::move(top.array)));
    }

    bool add(JsonValue value) {
        if (stack_.empty()) {
            if (!value.isObject() && !value.isArray()) return fail("top level is neither an object nor an array");
            result = std::move(value);
            return true;
        }
        Open& top = stack_.back();
        if (top.isObject) {
            top.object.insert_or_assign(std::move(top.key), std::move(value));
            // insert_or_assign may leave the key unmoved when it already exists, so it is cleared
            // explicitly.
            top.key.clear();
        } else {
            top.array.push_back(std::move(value));
        }
        return true;
    }
};

}  // namespace

std::expected<JsonValue, std::string> parseJson(std::span<const std::uint8_t> bytes) {
    TreeBuilder builder;
    bool parsed = false;
    try {
        // The last two arguments make text after the document an error and refuse comments.
        parsed = nlohmann::json::sax_parse(bytes.begin(), bytes.end(), &builder, nlohmann::json::input_format_t::json,
                                           true, false);
    } catch (const nlohmann::json::exception& fault) {
        return std::unexpected(std::string(fault.what()));
    }
    // Both tests matter: with trailing text, result is already filled when the parser reports the
    // fault.
    if (!parsed || !builder.result) {
        return std::unexpected(builder.error.empty() ? std::string("not JSON") : builder.error);
    }
    return std::move(*builder.result);
}

}  // namespace platform
