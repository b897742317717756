/*
 * Reads symmetry operators written as text, such as "-y+1/2, x, z", into 3x4 matrices, and writes
 * matrices back as text. read_symmetry_operator cuts the operator out of a file line (the quoted
 * part, or the fields after an id), requires a coordinate letter in every comma-separated row,
 * then parse_symmetry_operator hands each of the three rows to get_entry_for_symmetry_matrix. That
 * parser sums terms into integer coefficients for x, y and z and an exact Fraction translation,
 * which becomes a double only at the end, after whole cells are dropped.
 * get_symmetry_operator_text writes the reverse form, with fractions over divisors of 24.
 */
#include "core/structures/symmetry_instructions.hpp"

#include <cmath>
#include <cstdint>
#include <numeric>
#include <sstream>
#include <vector>

#include "core/structures/text_lines.hpp"

namespace morphalyst {
namespace {

// Exact fractions for translations: sums of thirds and quarters must stay exact for the
// group check and for positions on special sites.
struct Fraction {
    std::int64_t numerator = 0;
    std::int64_t denominator = 1;
};

// Bounds numerator and denominator so both fit an int64 and the cross products in add stay within
// __int128 (at most about 2e36).
constexpr std::int64_t MAX_DENOMINATOR = 1'000'000'000'000'000;

// Moves the sign into the numerator and reduces by the greatest common divisor from Euclid's
// algorithm; a zero numerator reduces to 0/1, and a zero denominator or a reduced part beyond
// MAX_DENOMINATOR fails.
std::optional<Fraction> make_fraction(__int128 numerator, __int128 denominator) {
    if (denominator == 0) return std::nullopt;
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    __int128 a = numerator < 0 ? -numerator : numerator;
    __int128 b = denominator;
    while (b != 0) {
        const __int128 r = a % b;
        a = b;
        b = r;
    }
    if (a > 1) {
        numerator /= a;
        denominator /= a;
    }
    if (denominator > MAX_DENOMINATOR || numerator > MAX_DENOMINATOR || numerator < -MAX_DENOMINATOR) {
        return std::nullopt;
    }
    return Fraction{static_cast<std::int64_t>(numerator), static_cast<std::int64_t>(denominator)};
}

std::optional<Fraction> add(const Fraction& a, const Fraction& b) {
    return make_fraction(static_cast<__int128>(a.numerator) * b.denominator +
                             static_cast<__int128>(b.numerator) * a.denominator,
                         static_cast<__int128>(a.denominator) * b.denominator);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Digits with an optional decimal point at `i`; advances `i`. Decimals are snapped to the
// nearest 1/24 when within 0.004 of it; further digits beyond the twelfth are ignored.
std::optional<Fraction> read_number(std::string_view text, std::size_t& i) {
    __int128 numerator = 0;
    __int128 denominator = 1;
    std::size_t n_digits = 0;
    bool decimal = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !decimal) {
            decimal = true;
            continue;
        }
        if (!is_digit(c)) break;
        ++n_digits;
        // More than 18 digits in all fails; fractional digits past the twelfth still count here
        // but are not added to the value.
        if (n_digits > 18) return std::nullopt;
        if (decimal && denominator >= 1'000'000'000'000) continue;
        numerator = numerator * 10 + (c - '0');
        if (decimal) denominator *= 10;
    }
    if (n_digits == 0) return std::nullopt;
    // E.g. "0.333" is 7.992 twenty-fourths, 0.008 from 8, so it becomes exactly 1/3; "0.1" is 2.4
    // and stays 1/10. The 0.096 in 24ths is the 0.004 in fractions.
    if (decimal) {
        const double value = static_cast<double>(numerator) / static_cast<double>(denominator) * 24.0;
        const double nearest = std::round(value);
        if (std::fabs(value - nearest) < 0.096) return make_fraction(static_cast<__int128>(nearest), 24);
    }
    return make_fraction(numerator, denominator);
}

bool is_coordinate_letter(char c) { return c == 'x' || c == 'y' || c == 'z'; }

std::string without_blanks_in_lower_case(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (is_blank_char(c)) continue;
        // Only X, Y and Z are lowered; any other upper-case letter stays and later makes parsing
        // fail.
        if (c == 'X' || c == 'Y' || c == 'Z') c = static_cast<char>(c - 'A' + 'a');
        result.push_back(c);
    }
    return result;
}

bool has_coordinate_letter(std::string_view text) { return text.find_first_of("xyzXYZ") != std::string_view::npos; }

// A leading serial number or id ("1", "12", "a3") separated from the operator by a blank.
bool is_id_field(std::string_view field) {
    for (const char c : field) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) return false;
    }
    // A field such as "x1" is rejected, so a leading operator is never taken for an id.
    return !field.empty() && !has_coordinate_letter(field);
}

bool is_operator_char(char c) { return c == ',' || c == '+' || c == '-' || c == '*' || c == '/'; }

// The operator text of a line: the quoted part when there is one, otherwise the fields
// after an id, joined where blanks stand next to an operator sign; only fields holding a
// coordinate letter are kept, so a trailing serial number drops out.
std::string extract_operator_text(std::string_view line) {
    // With no closing quote the rest of the line is taken; a coordinate letter after the closing
    // quote yields an empty string, which read_symmetry_operator then rejects.
    const std::size_t open = line.find('\'');
    if (open != std::string_view::npos) {
        const std::size_t close = line.find('\'', open + 1);
        // A second operator after the quoted one would otherwise be lost without a word.
        if (close != std::string_view::npos && has_coordinate_letter(line.substr(close + 1))) return "";
        return std::string(line.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
    }
    std::vector<std::string_view> fields;
    split_fields(line, fields);
    std::size_t first = 0;
    // The first field is dropped as an id only when another field follows it.
    if (fields.size() > 1 && is_id_field(fields[0])) first = 1;
    std::string glued;
    for (std::size_t i = first; i < fields.size(); ++i) {
        // A blank is kept only between two fields where neither side is an operator sign, so "1 x,
        // y + 1/2, z" glues to "x,y+1/2,z", while "x,y,z 5" keeps the blank before 5.
        if (i > first && !is_operator_char(glued.back()) && !is_operator_char(fields[i].front())) glued.push_back(' ');
        glued.append(fields[i]);
    }
    // Splitting the glued text again and keeping only fields with a coordinate letter drops the 5
    // of that second example, giving "x,y,z".
    split_fields(glued, fields);
    std::string result;
    for (const auto field : fields) {
        if (!has_coordinate_letter(field)) continue;
        if (!result.empty()) result.push_back(',');
        result.append(field);
    }
    return result;
}

// A translation as text: a fraction over a divisor of 24 where it is one, else a decimal.
std::string translation_text(double t) {
    const double twentyfourths = t * 24.0;
    // E.g. 0.5 is 12 twenty-fourths and gives "1/2", 0.25 gives "1/4", and 1 or 2 give "1" or "2"
    // (the divisor is then 24); other values fall back to 12 significant digits.
    if (std::fabs(twentyfourths - std::round(twentyfourths)) < 1e-9) {
        const long numerator = std::lround(twentyfourths);
        const long divisor = std::gcd(numerator, 24L);
        if (divisor == 24) return std::to_string(numerator / 24);
        return std::to_string(numerator / divisor) + "/" + std::to_string(24 / divisor);
    }
    std::ostringstream text;
    text.precision(12);
    text << t;
    return text.str();
}

}  // namespace

std::optional<std::array<double, 4>> get_entry_for_symmetry_matrix(std::string_view expression) {
    const std::string text = without_blanks_in_lower_case(expression);
    if (text.empty()) return std::nullopt;
    std::array<std::int64_t, 3> coefficients{0, 0, 0};
    Fraction translation;
    std::size_t i = 0;
    bool first_term = true;
    // Each term is an optional sign (required after the first term), an optional number or
    // fraction, an optional '*', then either a coordinate letter (a coefficient) or nothing (a
    // translation); a bare sign fails.
    while (i < text.size()) {
        std::int64_t sign = 1;
        if (text[i] == '+' || text[i] == '-') {
            sign = text[i] == '-' ? -1 : 1;
            ++i;
        } else if (!first_term) {
            return std::nullopt;
        }
        first_term = false;
        std::optional<Fraction> number;
        if (i < text.size() && (is_digit(text[i]) || text[i] == '.')) {
            number = read_number(text, i);
            if (!number) return std::nullopt;
            if (i < text.size() && text[i] == '/') {
                ++i;
                const std::size_t start = i;
                const auto divisor = read_number(text, i);
                // The divisor must be whole and written without a point: "1/2.0" is refused even
                // though 2.0 reads as 2/1, and "1/0" fails in make_fraction.
                if (!divisor || divisor->denominator != 1 || text.substr(start, i - start).find('.') != std::string::npos) {
                    return std::nullopt;
                }
                number = make_fraction(number->numerator, static_cast<__int128>(number->denominator) * divisor->numerator);
                if (!number) return std::nullopt;
            }
            if (i < text.size() && text[i] == '*') {
                ++i;
                if (i == text.size() || !is_coordinate_letter(text[i])) return std::nullopt;
            }
        }
        if (i < text.size() && is_coordinate_letter(text[i])) {
            // Coefficients of a lattice operator are whole numbers.
            const std::int64_t factor = number ? number->numerator : 1;
            // Repeated letters add up, so "x+x" gives x the coefficient 2; a fractional factor
            // such as "1/2x", or one above 1000, fails.
            if (number && (number->denominator != 1 || factor > 1000)) return std::nullopt;
            coefficients[static_cast<std::size_t>(text[i] - 'x')] += sign * factor;
            ++i;
        } else if (number) {
            number->numerator *= sign;
            // Several numbers sum exactly: "1/3+1/3" gives 2/3.
            const auto sum = add(translation, *number);
            if (!sum) return std::nullopt;
            translation = *sum;
        } else {
            return std::nullopt;
        }
    }
    // Whole cells drop out; the sign stays as written (C++ remainder truncates towards zero).
    const std::int64_t remainder = translation.numerator % translation.denominator;
    // E.g. 3/2 leaves 1/2 and gives 0.5, -3/2 leaves -1/2 and gives -0.5, and 1 or -2 give 0.
    const double t = remainder == 0 ? 0.0 : static_cast<double>(remainder) / static_cast<double>(translation.denominator);
    return std::array<double, 4>{static_cast<double>(coefficients[0]), static_cast<double>(coefficients[1]),
                                 static_cast<double>(coefficients[2]), t};
}

std::optional<SymmetryMatrix> parse_symmetry_operator(std::string_view text) {
    SymmetryMatrix matrix{};
    std::size_t row_count = 0;
    std::size_t start = 0;
    // The `<=` reads a field after a trailing comma, so "x,y," fails on its empty third row; a
    // fourth field fails at the row-count check.
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string_view::npos) end = text.size();
        if (row_count == 3) return std::nullopt;
        const auto row = get_entry_for_symmetry_matrix(text.substr(start, end - start));
        if (!row) return std::nullopt;
        matrix[row_count++] = *row;
        start = end + 1;
    }
    if (row_count != 3) return std::nullopt;
    return matrix;
}

std::optional<SymmetryMatrix> read_symmetry_operator(std::string_view line) {
    const std::string text = extract_operator_text(line);
    // Every row needs a coordinate: "x, 1/2, z" is a typing slip, not an operator.
    std::size_t start = 0;
    // An empty text, as extract_operator_text returns for a second quoted operator, fails here on
    // its single empty row.
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        if (!has_coordinate_letter(std::string_view(text).substr(start, end - start))) return std::nullopt;
        start = end + 1;
    }
    return parse_symmetry_operator(text);
}

std::string get_symmetry_operator_text(const SymmetryMatrix& matrix) {
    std::string text;
    for (std::size_t row = 0; row < 3; ++row) {
        if (row > 0) text += ",";
        std::string expression;
        for (std::size_t k = 0; k < 3; ++k) {
            const double c = matrix[row][k];
            if (c == 0.0) continue;
            // The first term of a row gets no '+'; a coefficient other than ±1 is written by its
            // magnitude, so 2 gives "2x".
            std::string term = c < 0 ? "-" : (expression.empty() ? "" : "+");
            if (std::fabs(c) != 1.0) term += translation_text(std::fabs(c));
            expression += term + "xyz"[k];
        }
        const double t = matrix[row][3];
        // A translation keeps its sign, since get_entry_for_symmetry_matrix can return -1/2,
        // giving e.g. "x-1/2"; a row with no terms and no translation is written "0".
        if (t != 0.0) expression += (t < 0 ? "-" : (expression.empty() ? "" : "+")) + translation_text(std::fabs(t));
        text += expression.empty() ? "0" : expression;
    }
    return text;
}

}  // namespace morphalyst
