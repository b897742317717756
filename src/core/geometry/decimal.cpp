#include "core/geometry/decimal.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <gmpxx.h>

#include "core/base/vector_types.hpp"

namespace morphalyst {
namespace {

// A natural number as GMP limbs, least significant first; n == 0 is zero, otherwise the
// top limb is non-zero.
struct Natural {
    const mp_limb_t* p = nullptr;
    mp_size_t n = 0;
};

Natural normalized(const mp_limb_t* p, mp_size_t n) {
    while (n > 0 && p[n - 1] == 0) --n;
    return {p, n};
}

// Scratch limbs: on the stack for the sizes the geometry meets, on the heap beyond.
class Buffer {
public:
    mp_limb_t* get(mp_size_t n) {
        if (n <= INLINE_LIMBS) return inline_.data();
        heap_.resize(static_cast<std::size_t>(n));
        return heap_.data();
    }

private:
    static constexpr mp_size_t INLINE_LIMBS = 48;
    std::array<mp_limb_t, INLINE_LIMBS> inline_;
    std::vector<mp_limb_t> heap_;
};

// Exact expansions of doubles have at most ~770 digits; aligning two of them for an
// addition needs a little more. Larger powers are computed when asked for.
constexpr unsigned long CACHED_POWERS = 1200;

// The powers of ten as limb views into one block, built once.
class PowerTable {
public:
    PowerTable() {
        mpz_class power = 1;
        std::vector<std::pair<std::size_t, mp_size_t>> places;
        for (unsigned long k = 0; k < CACHED_POWERS; ++k) {
            const mp_size_t n = static_cast<mp_size_t>(mpz_size(power.get_mpz_t()));
            places.emplace_back(limbs_.size(), n);
            const mp_limb_t* p = mpz_limbs_read(power.get_mpz_t());
            limbs_.insert(limbs_.end(), p, p + n);
            power *= 10;
        }
        for (const auto& [offset, n] : places) views_.push_back({limbs_.data() + offset, n});
    }
    Natural operator[](unsigned long k) const { return views_[k]; }

private:
    std::vector<mp_limb_t> limbs_;
    std::vector<Natural> views_;
};

// Built on first use (thread-safe), so that a process that needs no exact arithmetic never
// pays for it: the table touches some 300 KB.
const PowerTable& powers_of_ten() {
    static const PowerTable table;
    return table;
}

// 10^k, from the table when possible; `scratch` holds larger powers.
Natural power_of_ten(unsigned long k, mpz_class& scratch) {
    if (k < CACHED_POWERS) return powers_of_ten()[k];
    mpz_ui_pow_ui(scratch.get_mpz_t(), 10, k);
    return {mpz_limbs_read(scratch.get_mpz_t()), static_cast<mp_size_t>(mpz_size(scratch.get_mpz_t()))};
}

int compare(Natural a, Natural b) {
    if (a.n != b.n) return a.n < b.n ? -1 : 1;
    for (mp_size_t i = a.n - 1; i >= 0; --i) {
        if (a.p[i] != b.p[i]) return a.p[i] < b.p[i] ? -1 : 1;
    }
    return 0;
}

// Number of decimal digits (1 for zero).
long count_digits(Natural value) {
    if (value.n == 0) return 1;
    const PowerTable& powers = powers_of_ten();
    // floor(bits * log10(2)) is at most one below the count; step up to the first power above.
    const long bits = static_cast<long>(value.n) * 64 - std::countl_zero(value.p[value.n - 1]);
    long digits = std::max(1L, (bits * 1233) >> 12);
    if (static_cast<unsigned long>(digits) + 2 >= CACHED_POWERS) {
        digits = static_cast<long>(mpn_sizeinbase(value.p, value.n, 10));  // exact or one too many
        mpz_class scratch;
        if (compare(value, power_of_ten(static_cast<unsigned long>(digits - 1), scratch)) < 0) --digits;
        return digits;
    }
    if (compare(value, powers[static_cast<unsigned long>(digits - 1)]) < 0) return digits - 1;
    while (compare(value, powers[static_cast<unsigned long>(digits)]) >= 0) ++digits;
    return digits;
}

// Division by the powers of five below 2^64 with precomputed reciprocals (Moller and
// Granlund, "Improved division by invariant integers", 2011): two multiplications per
// limb in place of a hardware division.
struct InvariantDivisor {
    std::uint64_t divisor = 1;      // 5^k
    std::uint64_t normalized = 0;   // divisor shifted so that its top bit is set
    std::uint64_t reciprocal = 0;   // floor((2^128 - 1) / normalized) - 2^64
    int shift = 0;
};

constexpr std::array<InvariantDivisor, 28> FIVE_POWER_DIVISORS = [] {
    std::array<InvariantDivisor, 28> divisors{};
    std::uint64_t power = 1;
    for (std::size_t k = 0; k < divisors.size(); ++k) {
        InvariantDivisor& d = divisors[k];
        d.divisor = power;
        d.shift = std::countl_zero(power);
        d.normalized = power << d.shift;
        const unsigned __int128 numerator = (static_cast<unsigned __int128>(~d.normalized) << 64) | ~std::uint64_t{0};
        d.reciprocal = static_cast<std::uint64_t>(numerator / d.normalized);
        power *= 5;
    }
    return divisors;
}();

// (high:low) / d for high < d.normalized; returns the quotient, sets the remainder.
inline std::uint64_t divide_2_by_1(std::uint64_t high, std::uint64_t low, const InvariantDivisor& d,
                                   std::uint64_t& remainder) {
    const unsigned __int128 q = static_cast<unsigned __int128>(d.reciprocal) * high +
                                ((static_cast<unsigned __int128>(high) << 64) | low);
    std::uint64_t q1 = static_cast<std::uint64_t>(q >> 64) + 1;
    const std::uint64_t q0 = static_cast<std::uint64_t>(q);
    std::uint64_t r = low - q1 * d.normalized;
    if (r > q0) {
        --q1;
        r += d.normalized;
    }
    if (r >= d.normalized) {
        ++q1;
        r -= d.normalized;
    }
    remainder = r;
    return q1;
}

// In place: value /= 5^k over n limbs; returns the remainder.
inline std::uint64_t divide_in_place(std::uint64_t* value, int n, const InvariantDivisor& d) {
    if (d.divisor == 1) return 0;
    // Divide value * 2^shift by the normalized divisor; the remainder shifts back.
    std::uint64_t remainder = d.shift == 0 ? 0 : value[n - 1] >> (64 - d.shift);
    for (int i = n - 1; i >= 0; --i) {
        const std::uint64_t limb = (value[i] << d.shift) | (i > 0 && d.shift != 0 ? value[i - 1] >> (64 - d.shift) : 0);
        value[i] = divide_2_by_1(remainder, limb, d, remainder);
    }
    return remainder >> d.shift;
}

// Rounds a value of at most four limbs by 10^drop (1 <= drop <= 38), half to even, without
// general division: shift out 2^drop, divide by 5^drop in two single-limb steps, and
// decide the rounding from the two remainders. Returns false when the quotient does not
// fit two limbs (not the case for the callers' ranges, but checked).
bool round_small(Natural value, unsigned drop, std::array<mp_limb_t, 4>& quotient) {
    std::array<std::uint64_t, 4> q{};
    std::copy(value.p, value.p + value.n, q.begin());
    const std::uint64_t low_bits = q[0] & ((std::uint64_t{1} << drop) - 1);
    for (int i = 0; i < 4; ++i) q[i] = (q[i] >> drop) | (i < 3 && drop > 0 ? q[i + 1] << (64 - drop) : 0);
    const unsigned first = std::min(drop, 27u);
    const unsigned second = drop - first;
    int n = static_cast<int>(value.n);
    while (n > 1 && q[static_cast<std::size_t>(n - 1)] == 0) --n;
    const std::uint64_t r2 = divide_in_place(q.data(), n, FIVE_POWER_DIVISORS[first]);
    while (n > 1 && q[static_cast<std::size_t>(n - 1)] == 0) --n;
    const std::uint64_t r3 = divide_in_place(q.data(), n, FIVE_POWER_DIVISORS[second]);
    if (q[2] != 0 || q[3] != 0) return false;
    // remainder of the shifted value by 5^drop, and the rounding test 2R vs 10^drop
    // reduced to 2M vs 5^drop (5^drop is odd) with the shifted-out bits breaking ties.
    const unsigned __int128 m = static_cast<unsigned __int128>(FIVE_POWER_DIVISORS[first].divisor) * r3 + r2;
    const unsigned __int128 five_power = static_cast<unsigned __int128>(FIVE_POWER_DIVISORS[first].divisor) * FIVE_POWER_DIVISORS[second].divisor;
    bool round_up = false;
    if (2 * m > five_power) {
        round_up = true;
    } else if (five_power - 2 * m == 1) {
        const std::uint64_t half = std::uint64_t{1} << (drop - 1);
        round_up = low_bits > half || (low_bits == half && (q[0] & 1u) != 0);
    }
    quotient = {q[0], q[1], 0, 0};
    if (round_up) {
        quotient[0] += 1;
        if (quotient[0] == 0) quotient[1] += 1;
    }
    return true;
}

Natural multiply(Natural a, Natural b, Buffer& out) {
    if (a.n == 0 || b.n == 0) return {};
    if (a.n < b.n) std::swap(a, b);
    mp_limb_t* product = out.get(a.n + b.n);
    mpn_mul(product, a.p, a.n, b.p, b.n);
    return normalized(product, a.n + b.n);
}

Natural multiply_by_power_of_ten(Natural value, unsigned long k, Buffer& out) {
    if (k == 0) return value;
    mpz_class scratch;
    return multiply(value, power_of_ten(k, scratch), out);
}

Natural from_mpz(const mpz_class& value) {
    return {mpz_limbs_read(value.get_mpz_t()), static_cast<mp_size_t>(mpz_size(value.get_mpz_t()))};
}

}  // namespace

// The arithmetic works on limb views and rounds once at the end, as Python's decimal does.
struct DecimalArithmetic {
    static Natural coefficient(const Decimal& d) { return {d.limbs(), d.size_}; }

    static Decimal make(bool negative, Natural value, long exponent) {
        Decimal result;
        result.negative_ = negative;
        result.exponent_ = exponent;
        result.assign(value.p, static_cast<int>(value.n));
        return result;
    }

    // value * 10^exponent rounded to 28 significant digits, half to even.
    static Decimal make_rounded(bool negative, Natural value, long exponent) {
        const long digits = count_digits(value);
        if (value.n == 0 || digits <= Decimal::PRECISION) return make(negative, value, exponent);
        unsigned long drop = static_cast<unsigned long>(digits - Decimal::PRECISION);
        mpz_class scratch;
        std::array<mp_limb_t, 4> small_quotient{};
        if (value.n <= 4 && drop <= 38 && round_small(value, static_cast<unsigned>(drop), small_quotient)) {
            const Natural rounded = normalized(small_quotient.data(), 2);
            // 999...9 rounded up to 10^28 keeps 28 digits with the next exponent.
            if (compare(rounded, power_of_ten(Decimal::PRECISION, scratch)) == 0) {
                return make(negative, power_of_ten(Decimal::PRECISION - 1, scratch),
                            exponent + static_cast<long>(drop) + 1);
            }
            return make(negative, rounded, exponent + static_cast<long>(drop));
        }
        const Natural divisor = power_of_ten(drop, scratch);
        Buffer quotient_buffer;
        Buffer remainder_buffer;
        Buffer twice_buffer;
        mp_limb_t* quotient = quotient_buffer.get(value.n - divisor.n + 2);
        mp_limb_t* remainder = remainder_buffer.get(divisor.n);
        mpn_tdiv_qr(quotient, remainder, 0, value.p, value.n, divisor.p, divisor.n);
        mp_size_t quotient_size = value.n - divisor.n + 1;
        mp_limb_t* twice = twice_buffer.get(divisor.n + 1);
        twice[divisor.n] = mpn_lshift(twice, remainder, divisor.n, 1);
        const int half = compare(normalized(twice, divisor.n + 1), divisor);
        quotient_size = normalized(quotient, quotient_size).n;
        if (half > 0 || (half == 0 && (quotient[0] & 1u) != 0)) {
            const mp_limb_t carry = quotient_size == 0 ? 1 : mpn_add_1(quotient, quotient, quotient_size, 1);
            if (quotient_size == 0) {
                quotient[0] = 1;
                quotient_size = 1;
            } else if (carry != 0) {
                quotient[quotient_size++] = carry;
            }
            // 999...9 rounded up to 10^28 keeps 28 digits with the next exponent.
            if (compare({quotient, quotient_size}, power_of_ten(Decimal::PRECISION, scratch)) == 0) {
                const Natural lower = power_of_ten(Decimal::PRECISION - 1, scratch);
                return make(negative, lower, exponent + static_cast<long>(drop) + 1);
            }
        }
        return make(negative, {quotient, quotient_size}, exponent + static_cast<long>(drop));
    }

    static Decimal add(const Decimal& a, const Decimal& b, bool negate_b) {
        const bool b_negative = b.negative_ != negate_b;
        const long low_exponent = std::min(a.exponent_, b.exponent_);
        if (a.is_zero() && b.is_zero()) return make(a.negative_ && b_negative, {}, low_exponent);
        Buffer shifted_buffer;
        if (a.is_zero() || b.is_zero()) {
            // x + 0 keeps x, padded to the zero's exponent but to no more than 29 extra digits.
            const Decimal& x = a.is_zero() ? b : a;
            const bool x_negative = a.is_zero() ? b_negative : a.negative_;
            const long exponent = std::max(low_exponent, x.exponent_ - Decimal::PRECISION - 1);
            const Natural shifted = multiply_by_power_of_ten(
                coefficient(x), static_cast<unsigned long>(x.exponent_ - exponent), shifted_buffer);
            return make_rounded(x_negative, shifted, exponent);
        }
        // high: the operand with the larger exponent. A low operand far below the rounding
        // position of the sum acts exactly like one unit just below it.
        const bool a_high = a.exponent_ >= b.exponent_;
        const Decimal& high = a_high ? a : b;
        const Decimal& low = a_high ? b : a;
        const bool high_negative = a_high ? a.negative_ : b_negative;
        const bool low_negative = a_high ? b_negative : a.negative_;
        const long sticky_exponent =
            high.exponent_ + std::min(-1L, count_digits(coefficient(high)) - Decimal::PRECISION - 2);
        static const mp_limb_t ONE = 1;
        Natural low_value = coefficient(low);
        long exponent = low.exponent_;
        if (count_digits(low_value) + low.exponent_ - 1 < sticky_exponent) {
            low_value = {&ONE, 1};
            exponent = sticky_exponent;
        }
        const Natural high_value = multiply_by_power_of_ten(
            coefficient(high), static_cast<unsigned long>(high.exponent_ - exponent), shifted_buffer);
        Buffer sum_buffer;
        if (high_negative == low_negative) {
            const Natural& longer = high_value.n >= low_value.n ? high_value : low_value;
            const Natural& shorter = high_value.n >= low_value.n ? low_value : high_value;
            mp_limb_t* sum = sum_buffer.get(longer.n + 1);
            sum[longer.n] = mpn_add(sum, longer.p, longer.n, shorter.p, shorter.n);
            return make_rounded(high_negative, normalized(sum, longer.n + 1), exponent);
        }
        const int order = compare(high_value, low_value);
        if (order == 0) return make(false, {}, exponent);
        const Natural& larger = order > 0 ? high_value : low_value;
        const Natural& smaller = order > 0 ? low_value : high_value;
        mp_limb_t* difference = sum_buffer.get(larger.n);
        mpn_sub(difference, larger.p, larger.n, smaller.p, smaller.n);
        return make_rounded(order > 0 ? high_negative : low_negative, normalized(difference, larger.n), exponent);
    }

    static Decimal multiply_decimals(const Decimal& a, const Decimal& b) {
        Buffer product_buffer;
        const Natural product = multiply(coefficient(a), coefficient(b), product_buffer);
        return make_rounded(a.negative_ != b.negative_, product, a.exponent_ + b.exponent_);
    }

    static Decimal divide(const Decimal& a, const Decimal& b) {
        if (b.is_zero()) throw DivisionByZero("decimal division by zero");
        const bool negative = a.negative_ != b.negative_;
        if (a.is_zero()) return make(negative, {}, a.exponent_ - b.exponent_);
        // Enough quotient digits for a correct rounding to 28 digits, plus a sticky unit.
        const long shift = count_digits(coefficient(b)) - count_digits(coefficient(a)) + Decimal::PRECISION + 1;
        long exponent = a.exponent_ - b.exponent_ - shift;
        Buffer numerator_buffer;
        Buffer denominator_buffer;
        Natural numerator = coefficient(a);
        Natural denominator = coefficient(b);
        if (shift >= 0) {
            numerator = multiply_by_power_of_ten(numerator, static_cast<unsigned long>(shift), numerator_buffer);
        } else {
            denominator = multiply_by_power_of_ten(denominator, static_cast<unsigned long>(-shift), denominator_buffer);
        }
        Buffer quotient_buffer;
        Buffer remainder_buffer;
        mp_limb_t* quotient = quotient_buffer.get(numerator.n - denominator.n + 2);
        mp_limb_t* remainder = remainder_buffer.get(denominator.n);
        mpn_tdiv_qr(quotient, remainder, 0, numerator.p, numerator.n, denominator.p, denominator.n);
        mp_size_t quotient_size = normalized(quotient, numerator.n - denominator.n + 1).n;
        if (!mpn_zero_p(remainder, denominator.n)) {
            if (mpn_mod_1(quotient, quotient_size, 5) == 0) {
                const mp_limb_t carry = mpn_add_1(quotient, quotient, quotient_size, 1);
                if (carry != 0) quotient[quotient_size++] = carry;
            }
        } else {
            // An exact quotient keeps an exponent as close to a.exp - b.exp as it can.
            const long ideal_exponent = a.exponent_ - b.exponent_;
            while (exponent < ideal_exponent && mpn_mod_1(quotient, quotient_size, 10) == 0) {
                mpn_divexact_1(quotient, quotient, quotient_size, 10);
                quotient_size = normalized(quotient, quotient_size).n;
                ++exponent;
            }
        }
        return make_rounded(negative, {quotient, quotient_size}, exponent);
    }

    static std::strong_ordering compare_decimals(const Decimal& a, const Decimal& b) {
        const int a_sign = a.is_zero() ? 0 : (a.negative_ ? -1 : 1);
        const int b_sign = b.is_zero() ? 0 : (b.negative_ ? -1 : 1);
        if (a_sign != b_sign) return a_sign <=> b_sign;
        if (a_sign == 0) return std::strong_ordering::equal;
        // Same sign, both non-zero: compare magnitudes, then flip for negatives.
        int magnitude = 0;
        const long a_adjusted = count_digits(coefficient(a)) + a.exponent_;
        const long b_adjusted = count_digits(coefficient(b)) + b.exponent_;
        if (a_adjusted != b_adjusted) {
            magnitude = a_adjusted < b_adjusted ? -1 : 1;
        } else {
            Buffer aligned_buffer;
            Natural a_value = coefficient(a);
            Natural b_value = coefficient(b);
            if (a.exponent_ > b.exponent_) {
                a_value = multiply_by_power_of_ten(a_value, static_cast<unsigned long>(a.exponent_ - b.exponent_),
                                                   aligned_buffer);
            } else {
                b_value = multiply_by_power_of_ten(b_value, static_cast<unsigned long>(b.exponent_ - a.exponent_),
                                                   aligned_buffer);
            }
            magnitude = compare(a_value, b_value);
        }
        if (a_sign < 0) magnitude = -magnitude;
        return magnitude <=> 0;
    }
};

void Decimal::assign(const mp_limb_t* limbs, int size) {
    size_ = size;
    if (size <= 2) {
        large_.clear();
        small_ = {0, 0};
        std::copy(limbs, limbs + size, small_.begin());
    } else {
        large_.assign(limbs, limbs + size);
    }
}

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
    mpz_class coefficient;
    mpz_set_ui(coefficient.get_mpz_t(), mantissa);
    if (shift >= 0) {
        mpz_mul_2exp(coefficient.get_mpz_t(), coefficient.get_mpz_t(), static_cast<unsigned long>(shift));
    } else {
        // m / 2^k = m * 5^k / 10^k
        mpz_class five_power;
        mpz_ui_pow_ui(five_power.get_mpz_t(), 5, static_cast<unsigned long>(-shift));
        coefficient *= five_power;
        exponent_ = shift;
    }
    const Natural limbs = from_mpz(coefficient);
    assign(limbs.p, static_cast<int>(limbs.n));
}

Decimal::Decimal(long value) : negative_(value < 0) {
    mpz_class coefficient(value);
    mpz_abs(coefficient.get_mpz_t(), coefficient.get_mpz_t());
    const Natural limbs = from_mpz(coefficient);
    assign(limbs.p, static_cast<int>(limbs.n));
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
        if (exponent_text.empty() || exponent_text.find_first_of(" \t\n") != std::string::npos) throw fail();
        std::size_t used = 0;
        long written = 0;
        try {
            written = std::stol(exponent_text, &used);
        } catch (const std::exception&) {
            throw fail();
        }
        if (used != exponent_text.size()) throw fail();
        exponent += written;
    }
    const mpz_class coefficient(digits, 10);
    return DecimalArithmetic::make(negative, from_mpz(coefficient), exponent);
}

Decimal operator+(const Decimal& a, const Decimal& b) { return DecimalArithmetic::add(a, b, false); }
Decimal operator-(const Decimal& a, const Decimal& b) { return DecimalArithmetic::add(a, b, true); }
Decimal operator*(const Decimal& a, const Decimal& b) { return DecimalArithmetic::multiply_decimals(a, b); }
Decimal operator/(const Decimal& a, const Decimal& b) { return DecimalArithmetic::divide(a, b); }

Decimal Decimal::operator-() const {
    return DecimalArithmetic::make_rounded(is_zero() ? false : !negative_, DecimalArithmetic::coefficient(*this),
                                           exponent_);
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    return DecimalArithmetic::compare_decimals(a, b);
}

std::string Decimal::to_string() const {
    mpz_t view;
    mpz_roinit_n(view, limbs(), size_);
    std::string digits(mpz_sizeinbase(view, 10) + 2, '\0');
    mpz_get_str(digits.data(), 10, view);
    digits.resize(std::strlen(digits.c_str()));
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

double Decimal::to_approximate_double() const {
    if (size_ == 0) return negative_ ? -0.0 : 0.0;
    mpz_t view;
    mpz_roinit_n(view, limbs(), size_);
    long binary_exponent = 0;
    const double mantissa = mpz_get_d_2exp(&binary_exponent, view);
    const double magnitude = std::ldexp(mantissa, static_cast<int>(binary_exponent)) *
                             std::pow(10.0, static_cast<double>(exponent_));
    return negative_ ? -magnitude : magnitude;
}

double Decimal::to_double() const {
    // strtod rounds the decimal text correctly to the nearest double.
    return std::strtod(to_string().c_str(), nullptr);
}

}  // namespace morphalyst
