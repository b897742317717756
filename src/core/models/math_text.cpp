/*
 * Prepares formula text for evaluation: it refuses control characters, rewrites the text with
 * replace_all and finds matching brackets by counting depth.
 */
#include "core/models/math_text.hpp"

namespace morphalyst::math_internal {

namespace {
bool is_control(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}
}  // namespace

std::string normalise_math_text(std::string_view text) {
    // Control characters are refused before any rewriting, which keeps the internal marks, all
    // below 0x20, out of user text.
    for (char c : text)
        if (is_control(c)) throw MathSyntaxError(text, "it holds a control character");
    std::string out(text);
    replace_all(out, "**", "^");
    replace_all(out, " ", "");
    replace_all(out, "pi", "3.141592653589793");
    if (out.empty()) throw MathSyntaxError(text, "there is nothing to evaluate");
    return out;
}

bool is_substitutable_name(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name)
        if (is_control(c)) return false;
    return true;
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
    if (from.empty()) return;
    std::size_t pos = text.find(from);
    if (pos == std::string::npos) return;
    std::string out;
    out.reserve(text.size());
    std::size_t done = 0;
    // The search resumes after the replaced match, so replacing "aa" with "a" in "aaa" gives "aa",
    // not "a".
    for (; pos != std::string::npos; pos = text.find(from, done)) {
        out.append(text, done, pos - done).append(to);
        done = pos + from.size();
    }
    out.append(text, done);
    text = std::move(out);
}

std::size_t find_closing_bracket(std::string_view text, std::size_t open) {
    int depth = 0;
    // Depth counts the "(" at open itself, so the match is the first ")" that brings depth back to
    // zero; in "(a(b))" from 0 that is index 5.
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == '(') {
            ++depth;
        } else if (text[i] == ')') {
            if (--depth == 0) return i;
        }
    }
    return std::string_view::npos;
}

}  // namespace morphalyst::math_internal
