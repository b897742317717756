#include "cli/json_writer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "core/base/text_forms.hpp"

namespace morphalyst::cli {

Json& Json::push_back(Json item) {
    auto* items = std::get_if<Array>(&data_);
    if (items == nullptr) throw std::logic_error("JSON value is not an array");
    items->push_back(std::move(item));
    // The returned reference points into a vector, so the next append to the same container can
    // invalidate it.
    return items->back();
}

Json& Json::add(std::string key, Json value) {
    auto* members = std::get_if<Object>(&data_);
    if (members == nullptr) throw std::logic_error("JSON value is not an object");
    members->emplace_back(std::move(key), std::move(value));
    return members->back().second;
}

namespace {

// Length of the valid UTF-8 sequence starting at text[i], or 0 when the bytes there are none:
// JSON text must be UTF-8, and structure files may hold Latin-1 or broken bytes.
std::size_t utf8_sequence_length(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    // For example, C3 A9 gives length 2 because A9 lies in 80–BF. For E0 80 80, the second byte is
    // below A0, so the result is 0 (an overlong form). Leads C0, C1, F5 to FF and lone
    // continuation bytes also give 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    // The length is checked against the text's size before any byte after the lead is read.
    if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    }
    return length;
}

}  // namespace

std::string json_quoted(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            // Valid UTF-8 passes through; a stray byte becomes the replacement character.
            const std::size_t length = utf8_sequence_length(text, i);
            if (length == 0) {
                out += "\\ufffd";
            } else {
                out.append(text.substr(i, length));
                // The minus one allows for the loop's own ++i.
                i += length - 1;
            }
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                    out += buffer;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

std::optional<std::int64_t> Json::as_integer() const {
    if (const std::int64_t* i = std::get_if<std::int64_t>(&data_)) return *i;
    return std::nullopt;
}

std::optional<double> Json::as_number() const {
    if (const std::int64_t* i = std::get_if<std::int64_t>(&data_)) return static_cast<double>(*i);
    if (const double* x = std::get_if<double>(&data_)) return *x;
    return std::nullopt;
}

const Json* Json::find(std::string_view key) const {
    const Object* members = as_object();
    if (members == nullptr) return nullptr;
    for (const auto& [name, value] : *members) {
        if (name == key) return &value;
    }
    return nullptr;
}

// A negative indent writes everything on one line without spaces.
void Json::write(std::string& out, int indent, int depth) const {
    const auto newline = [&](int level) {
        // With a negative indent no line breaks are written, which is how line() stays on one
        // line.
        if (indent < 0) return;
        out += '\n';
        out.append(static_cast<std::size_t>(indent * level), ' ');
    };
    if (std::holds_alternative<std::nullptr_t>(data_)) {
        out += "null";
    } else if (const bool* b = std::get_if<bool>(&data_)) {
        out += *b ? "true" : "false";
    } else if (const std::int64_t* i = std::get_if<std::int64_t>(&data_)) {
        out += std::to_string(*i);
    } else if (const double* x = std::get_if<double>(&data_)) {
        out += std::isfinite(*x) ? double_literal_text(*x) : "null";
    } else if (const std::string* s = std::get_if<std::string>(&data_)) {
        out += json_quoted(*s);
    } else if (const Array* items = std::get_if<Array>(&data_)) {
        bool flat = true;
        // is_container is true for Array and Object. An array is flat when none of its items is a
        // container, and an empty array prints as "[]".
        for (const Json& item : *items) flat = flat && !item.is_container();
        out += '[';
        for (std::size_t k = 0; k < items->size(); ++k) {
            // Flat arrays are separated by ", " in indented output and by "," in line mode.
            if (k > 0) out += flat && indent >= 0 ? ", " : ",";
            if (!flat) newline(depth + 1);
            (*items)[k].write(out, indent, depth + 1);
        }
        if (!flat && !items->empty()) newline(depth);
        out += ']';
    } else if (const Object* members = std::get_if<Object>(&data_)) {
        out += '{';
        for (std::size_t k = 0; k < members->size(); ++k) {
            if (k > 0) out += ',';
            newline(depth + 1);
            out += json_quoted((*members)[k].first);
            out += indent >= 0 ? ": " : ":";
            (*members)[k].second.write(out, indent, depth + 1);
        }
        // An empty object prints as "{}" with no line break.
        if (!members->empty()) newline(depth);
        out += '}';
    }
}

std::string Json::text(int indent) const {
    std::string out;
    // A negative indent is clamped to 0, so text() still breaks lines, just without indentation.
    // Only line() gives a single line.
    write(out, std::max(indent, 0), 0);
    return out;
}

std::string Json::line() const {
    std::string out;
    write(out, -1, 0);
    return out;
}

}  // namespace morphalyst::cli
