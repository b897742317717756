/*
 * Wraps GMP's mpz_bin_uiui, returning zero when n or k is negative or k exceeds n.
 */
#include "core/structures/binomial_coefficient.hpp"

namespace morphalyst {

mpz_class binomial_coefficient(long n, long k) {
    mpz_class result = 0;
    if (n < 0 || k < 0 || k > n) return result;
    mpz_bin_uiui(result.get_mpz_t(), static_cast<unsigned long>(n), static_cast<unsigned long>(k));
    return result;
}

}  // namespace morphalyst
