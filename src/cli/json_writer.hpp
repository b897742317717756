#pragma once
// A small JSON document type and its text, for the command line's exports.  Objects keep
// the order in which keys are added; arrays of plain values are written on one line.

#include <cstdint>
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

    // The document as text, indented by `indent` spaces per level; ends without a newline.
    // A non-finite number is written as null, since JSON has no spelling for it.
    std::string text(int indent = 2) const;

private:
    void write(std::string& out, int indent, int depth) const;

    std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, Array, Object> data_;
};

// A JSON string literal with the required escapes; valid UTF-8 passes through unchanged and
// every byte that is not part of a valid UTF-8 sequence becomes U+FFFD.
std::string json_quoted(std::string_view text);

}  // namespace morphalyst::cli
