#pragma once
// A small JSON document type and its text, for the command line's exports.  Objects keep
// the order in which keys are added; arrays of plain values are written on one line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace morphalyst::cli {

class Json {
public:
    using Array = std::vector<Json>;
    using Object = std::vector<std::pair<std::string, Json>>;

    Json() : data_(nullptr) {}
    Json(bool b) : data_(b) {}
    Json(int i) : data_(std::int64_t{i}) {}
    Json(std::int64_t i) : data_(i) {}
    Json(double x) : data_(x) {}
    Json(const char* text) : data_(std::string(text)) {}
    Json(std::string text) : data_(std::move(text)) {}
    Json(std::string_view text) : data_(std::string(text)) {}
    Json(Array items) : data_(std::move(items)) {}
    Json(Object members) : data_(std::move(members)) {}

    static Json array() { return Json(Array{}); }
    static Json object() { return Json(Object{}); }

    // Appends to an array; throws std::logic_error on any other kind.
    Json& push_back(Json item);
    // Appends a member to an object (keys are not checked for repeats); throws std::logic_error
    // on any other kind.
    Json& add(std::string key, Json value);

    bool is_container() const { return data_.index() >= 5; }

    // Reading a document back: each returns nullptr (or nothing) for a value of another kind.
    bool is_null() const { return std::holds_alternative<std::nullptr_t>(data_); }
    const bool* as_bool() const { return std::get_if<bool>(&data_); }
    const std::string* as_string() const { return std::get_if<std::string>(&data_); }
    const Array* as_array() const { return std::get_if<Array>(&data_); }
    const Object* as_object() const { return std::get_if<Object>(&data_); }
    // A whole number; a number written with a fraction or exponent is none.
    std::optional<std::int64_t> as_integer() const;
    // Any number.
    std::optional<double> as_number() const;
    // The first member of that name of an object; nullptr when there is none.
    const Json* find(std::string_view key) const;

    // The document as text, indented by `indent` spaces per level; ends without a newline.
    // A non-finite number is written as null, since JSON has no spelling for it.
    std::string text(int indent = 2) const;
    // The document on one line, without spaces: one line of a JSON Lines file.
    std::string line() const;

private:
    void write(std::string& out, int indent, int depth) const;

    std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, Array, Object> data_;
};

// A JSON string literal with the required escapes; valid UTF-8 passes through unchanged and
// every byte that is not part of a valid UTF-8 sequence becomes U+FFFD.
std::string json_quoted(std::string_view text);

}  // namespace morphalyst::cli
