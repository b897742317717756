#include "core/geometry/decimal.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "core/structures/vector_types.hpp"

namespace morphalyst {
namespace {

// Exact expansions of doubles have at most ~770 digits; aligning two of them for an
// addition needs a little more. Larger powers are computed when asked for.
constexpr unsigned long CACHED_POWERS = 1200;

const std::vector<mpz_class>& cached_powers_of_ten() {
    static std::vector<mpz_class> powers;
    static std::once_flag once;
    std::call_once(once, [] {
        powers.resize(CACHED_POWERS);
        powers[0] = 1;
        for (unsigned long k = 1; k < CACHED_POWERS; ++k) powers[k] = powers[k - 1] * 10;
    });
    return powers;
}

// 10^k, from the table when possible; `scratch` holds larger powers.
mpz_srcptr power_of_ten(unsigned long k, mpz_class& scratch) {
    if (k < CACHED_POWERS) return cached_powers_of_ten()[k].get_mpz_t();
    mpz_ui_pow_ui(scratch.get_mpz_t(), 10, k);
    return scratch.get_mpz_t();
}

// Number of decimal digits of a non-negative integer (1 for zero).
long count_digits(const mpz_class& value) {
    if (sgn(value) == 0) return 1;
    long n = static_cast<long>(mpz_sizeinbase(value.get_mpz_t(), 10));  // exact or one too many
    mpz_class scratch;
    if (mpz_cmp(value.get_mpz_t(), power_of_ten(static_cast<unsigned long>(n - 1), scratch)) < 0) --n;
    return n;
}

void multiply_by_power_of_ten(mpz_class& value, unsigned long k) {
    if (k == 0) return;
    mpz_class scratch;
    mpz_mul(value.get_mpz_t(), value.get_mpz_t(), power_of_ten(k, scratch));
}

}  // namespace

Decimal::Decimal(double value) {
    if (!std::isfinite(value)) throw std::domain_error("a decimal cannot hold a NaN or an infinity");
    negative_ = std::signbit(value);
    if (value == 0.0) return;
    int binary_exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &binary_exponent);
    // |value| = mantissa * 2^shift with an integral mantissa of at most 53 bits.
    std::uint64_t mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    long shift = binary_exponent - 53L;
    while ((mantissa & 1u) == 0 && shift < 0) {
        mantissa >>= 1;
        ++shift;
    }
    mpz_set_ui(coefficient_.get_mpz_t(), mantissa);
    if (shift >= 0) {
        mpz_mul_2exp(coefficient_.get_mpz_t(), coefficient_.get_mpz_t(), static_cast<unsigned long>(shift));
        return;
    }
    // m / 2^k = m * 5^k / 10^k
    mpz_class five_power;
    mpz_ui_pow_ui(five_power.get_mpz_t(), 5, static_cast<unsigned long>(-shift));
    coefficient_ *= five_power;
    exponent_ = shift;
}

Decimal::Decimal(long value) : negative_(value < 0) {
    mpz_set_si(coefficient_.get_mpz_t(), value);
    mpz_abs(coefficient_.get_mpz_t(), coefficient_.get_mpz_t());
}

Decimal Decimal::from_string(std::string_view text) {
    const auto fail = [&] { return std::invalid_argument("not a decimal number: \"" + std::string(text) + "\""); };
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    std::string digits;
    long exponent = 0;
    bool seen_point = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c >= '0' && c <= '9') {
            digits += c;
            if (seen_point) --exponent;
        } else if (c == '.' && !seen_point) {
            seen_point = true;
        } else {
            break;
        }
    }
    if (digits.empty()) throw fail();
    if (pos < text.size()) {
        if (text[pos] != 'e' && text[pos] != 'E') throw fail();
        const std::string exponent_text(text.substr(pos + 1));
        if (exponent_text.empty()) throw fail();
        std::size_t used = 0;
        long written = 0;
        try {
            written = std::stol(exponent_text, &used);
        } catch (const std::exception&) {
            throw fail();
        }
        if (used != exponent_text.size() || exponent_text.find_first_of(" \t") != std::string::npos) throw fail();
        exponent += written;
    }
    return Decimal(negative, mpz_class(digits, 10), exponent);
}

void Decimal::round_to_precision() {
    const long digits = count_digits(coefficient_);
    if (digits <= PRECISION) return;
    unsigned long drop = static_cast<unsigned long>(digits - PRECISION);
    mpz_class scratch;
    mpz_srcptr divisor = power_of_ten(drop, scratch);
    mpz_class quotient;
    mpz_class remainder;
    mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), coefficient_.get_mpz_t(), divisor);
    mpz_mul_2exp(remainder.get_mpz_t(), remainder.get_mpz_t(), 1);
    const int half = mpz_cmp(remainder.get_mpz_t(), divisor);
    if (half > 0 || (half == 0 && mpz_odd_p(quotient.get_mpz_t()))) {
        quotient += 1;
        // 999...9 rounded up to 10^28 keeps 28 digits with the next exponent.
        if (mpz_cmp(quotient.get_mpz_t(), cached_powers_of_ten()[PRECISION].get_mpz_t()) == 0) {
            quotient = cached_powers_of_ten()[PRECISION - 1];
            ++drop;
        }
    }
    coefficient_ = std::move(quotient);
    exponent_ += static_cast<long>(drop);
}

Decimal Decimal::add(const Decimal& a, const Decimal& b, bool negate_b) {
    const bool b_negative = b.negative_ != negate_b;
    const long low_exponent = std::min(a.exponent_, b.exponent_);
    if (a.is_zero() && b.is_zero()) return Decimal(a.negative_ && b_negative, mpz_class(0), low_exponent);
    if (a.is_zero() || b.is_zero()) {
        // x + 0 keeps x, padded to the zero's exponent but to no more than 29 extra digits.
        const Decimal& x = a.is_zero() ? b : a;
        const bool x_negative = a.is_zero() ? b_negative : a.negative_;
        const long exponent = std::max(low_exponent, x.exponent_ - PRECISION - 1);
        Decimal result(x_negative, x.coefficient_, exponent);
        multiply_by_power_of_ten(result.coefficient_, static_cast<unsigned long>(x.exponent_ - exponent));
        result.round_to_precision();
        return result;
    }
    // high: the operand with the larger exponent. A low operand far below the rounding
    // position of the sum acts exactly like one unit just below it.
    const bool a_high = a.exponent_ >= b.exponent_;
    const Decimal& high = a_high ? a : b;
    const Decimal& low = a_high ? b : a;
    const bool high_negative = a_high ? a.negative_ : b_negative;
    const bool low_negative = a_high ? b_negative : a.negative_;
    const long sticky_exponent = high.exponent_ + std::min(-1L, count_digits(high.coefficient_) - PRECISION - 2);
    mpz_class low_coefficient = low.coefficient_;
    long low_exp = low.exponent_;
    if (count_digits(low.coefficient_) + low.exponent_ - 1 < sticky_exponent) {
        low_coefficient = 1;
        low_exp = sticky_exponent;
    }
    mpz_class high_coefficient = high.coefficient_;
    multiply_by_power_of_ten(high_coefficient, static_cast<unsigned long>(high.exponent_ - low_exp));
    if (high_negative) high_coefficient = -high_coefficient;
    if (low_negative) low_coefficient = -low_coefficient;
    mpz_class sum = high_coefficient + low_coefficient;
    if (sgn(sum) == 0) return Decimal(false, mpz_class(0), low_exp);
    const bool negative = sgn(sum) < 0;
    mpz_abs(sum.get_mpz_t(), sum.get_mpz_t());
    Decimal result(negative, std::move(sum), low_exp);
    result.round_to_precision();
    return result;
}

Decimal operator+(const Decimal& a, const Decimal& b) { return Decimal::add(a, b, false); }
Decimal operator-(const Decimal& a, const Decimal& b) { return Decimal::add(a, b, true); }

Decimal operator*(const Decimal& a, const Decimal& b) {
    Decimal result(a.negative_ != b.negative_, mpz_class(), a.exponent_ + b.exponent_);
    mpz_mul(result.coefficient_.get_mpz_t(), a.coefficient_.get_mpz_t(), b.coefficient_.get_mpz_t());
    result.round_to_precision();
    return result;
}

Decimal operator/(const Decimal& a, const Decimal& b) {
    if (b.is_zero()) throw DivisionByZero("decimal division by zero");
    const bool negative = a.negative_ != b.negative_;
    if (a.is_zero()) return Decimal(negative, mpz_class(0), a.exponent_ - b.exponent_);
    // Enough quotient digits for a correct rounding to 28 digits, plus a sticky unit.
    const long shift = count_digits(b.coefficient_) - count_digits(a.coefficient_) + Decimal::PRECISION + 1;
    long exponent = a.exponent_ - b.exponent_ - shift;
    mpz_class numerator = a.coefficient_;
    mpz_class denominator = b.coefficient_;
    if (shift >= 0) {
        multiply_by_power_of_ten(numerator, static_cast<unsigned long>(shift));
    } else {
        multiply_by_power_of_ten(denominator, static_cast<unsigned long>(-shift));
    }
    mpz_class quotient;
    mpz_class remainder;
    mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), numerator.get_mpz_t(), denominator.get_mpz_t());
    if (sgn(remainder) != 0) {
        if (mpz_divisible_ui_p(quotient.get_mpz_t(), 5)) quotient += 1;
    } else {
        // An exact quotient keeps an exponent as close to a.exp - b.exp as it can.
        const long ideal_exponent = a.exponent_ - b.exponent_;
        while (exponent < ideal_exponent && mpz_divisible_ui_p(quotient.get_mpz_t(), 10)) {
            mpz_divexact_ui(quotient.get_mpz_t(), quotient.get_mpz_t(), 10);
            ++exponent;
        }
    }
    Decimal result(negative, std::move(quotient), exponent);
    result.round_to_precision();
    return result;
}

Decimal Decimal::operator-() const {
    Decimal result(is_zero() ? false : !negative_, coefficient_, exponent_);
    result.round_to_precision();
    return result;
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    const bool a_zero = a.is_zero();
    const bool b_zero = b.is_zero();
    if (a_zero && b_zero) return std::strong_ordering::equal;
    const int a_sign = a_zero ? 0 : (a.negative_ ? -1 : 1);
    const int b_sign = b_zero ? 0 : (b.negative_ ? -1 : 1);
    if (a_sign != b_sign) return a_sign <=> b_sign;
    // Same sign, both non-zero: compare magnitudes, then flip for negatives.
    std::strong_ordering magnitude = std::strong_ordering::equal;
    const long a_adjusted = count_digits(a.coefficient_) + a.exponent_;
    const long b_adjusted = count_digits(b.coefficient_) + b.exponent_;
    if (a_adjusted != b_adjusted) {
        magnitude = a_adjusted <=> b_adjusted;
    } else {
        mpz_class a_coefficient = a.coefficient_;
        mpz_class b_coefficient = b.coefficient_;
        if (a.exponent_ > b.exponent_) {
            multiply_by_power_of_ten(a_coefficient, static_cast<unsigned long>(a.exponent_ - b.exponent_));
        } else {
            multiply_by_power_of_ten(b_coefficient, static_cast<unsigned long>(b.exponent_ - a.exponent_));
        }
        magnitude = cmp(a_coefficient, b_coefficient) <=> 0;
    }
    if (a_sign < 0) return 0 <=> magnitude;
    return magnitude;
}

std::string Decimal::to_string() const {
    const std::string digits = coefficient_.get_str(10);
    const long length = static_cast<long>(digits.size());
    const long left_digits = exponent_ + length;
    const long dot_place = (exponent_ <= 0 && left_digits > -6) ? left_digits : 1;
    std::string text = negative_ ? "-" : "";
    if (dot_place <= 0) {
        text += "0." + std::string(static_cast<std::size_t>(-dot_place), '0') + digits;
    } else if (dot_place >= length) {
        text += digits + std::string(static_cast<std::size_t>(dot_place - length), '0');
    } else {
        text += digits.substr(0, static_cast<std::size_t>(dot_place)) + "." +
                digits.substr(static_cast<std::size_t>(dot_place));
    }
    if (left_digits != dot_place) {
        const long shown = left_digits - dot_place;
        text += (shown >= 0 ? "E+" : "E") + std::to_string(shown);
    }
    return text;
}

double Decimal::to_double() const {
    // strtod rounds the decimal text correctly to the nearest double.
    return std::strtod(to_string().c_str(), nullptr);
}

}  // namespace morphalyst
