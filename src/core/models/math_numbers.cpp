/*
 * Writes values into expression text and reads number tokens back. Finite values go through
 * double_literal_text, and non-finite ones become a single mark, which read_number accepts after
 * an optional "-". Decimal text that from_chars finds out of range is still read, as infinity or
 * zero. visible_text turns the marks back into words for messages.
 */
#include "core/models/math_numbers.hpp"

#include "core/base/text_forms.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace morphalyst::math_internal {

std::string value_text(double x) {
    if (std::isnan(x)) return std::string(1, NAN_MARK);
    // NaN is written as the same mark whatever its sign; -inf is "-" followed by the mark, which
    // read_number reads back.
    if (std::isinf(x)) return x > 0 ? std::string(1, INFINITY_MARK) : std::string{'-', INFINITY_MARK};
    return double_literal_text(x);
}

namespace {

// The value of a well-formed decimal text that from_chars found out of range: overflow
// gives infinity, underflow zero. The decimal exponent of the leading nonzero digit decides.
double out_of_range_value(std::string_view text) {
    // Position is the decimal exponent of the leading nonzero digit: in "12.3" it is 1, in "0.001"
    // it is -3. Adding the written exponent, "1e400" gives 0 + 400 > 0, so infinity, and
    // "0.001e-400" gives -403, so zero.
    const std::size_t e = std::min(text.find_first_of("eE"), text.size());
    const std::string_view mantissa = text.substr(0, e);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t lead = mantissa.find_first_of("123456789");
    if (lead == std::string_view::npos) return 0.0;
    const auto p = static_cast<long long>(point), l = static_cast<long long>(lead);
    const long long position = lead < point ? p - l - 1 : p - l;
    long long exponent = 0;
    std::size_t i = e + 1;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // The exponent is capped at 1000000 so a long run of digits cannot overflow long long; the
    // capped value still decides the sign of the sum.
    for (; i < text.size(); ++i) exponent = std::min(exponent * 10 + (text[i] - '0'), 1000000LL);
    if (negative) exponent = -exponent;
    return position + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

bool is_decimal_number(std::string_view text) {
    std::size_t i = 0, n_mantissa_digits = 0;
    while (i < text.size() && is_ascii_digit(text[i])) ++i, ++n_mantissa_digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_ascii_digit(text[i])) ++i, ++n_mantissa_digits;
    }
    // At least one digit before or after the point: "2." and ".5" pass, "." and "e5" fail; an
    // exponent mark needs at least one digit after its optional sign.
    if (n_mantissa_digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t start = i;
        while (i < text.size() && is_ascii_digit(text[i])) ++i;
        if (i == start) return false;
    }
    return i == text.size();
}

}  // namespace

bool read_number(std::string_view text, double& value) {
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    double magnitude = 0.0;
    if (text.size() == 1 && text.front() == INFINITY_MARK) {
        magnitude = std::numeric_limits<double>::infinity();
    } else if (text.size() == 1 && text.front() == NAN_MARK) {
        magnitude = std::numeric_limits<double>::quiet_NaN();
    } else {
        if (!is_decimal_number(text)) return false;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude);
        if (result.ec == std::errc::result_out_of_range) magnitude = out_of_range_value(text);
        else if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) return false;
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

std::string visible_text(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == INFINITY_MARK) out += "inf";
        else if (c == NAN_MARK) out += "nan";
        else out += c;
    }
    return out;
}

}  // namespace morphalyst::math_internal
