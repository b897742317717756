#pragma once
// Exact binomial coefficients, as GMP integers so that no size overflows.

#include <gmpxx.h>

namespace morphalyst {

// n! / ((n - k)! k!); 0 when n, k or n - k is negative.
mpz_class binomial_coefficient(long n, long k);

}  // namespace morphalyst
