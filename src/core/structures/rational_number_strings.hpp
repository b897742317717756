#pragma once
// Truncated decimals of sixths and thirds as CIF files print them, with the exact fraction
// that replaces them, so that symmetry images of special positions coincide exactly.
// Negative keys map to the complement, which is the same value modulo 1.

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace morphalyst {

inline constexpr std::array<std::pair<std::string_view, std::string_view>, 36> DICT_RATIONAL_NUMBER_STRINGS{{
    {"0.167", "1/6"},     {"0.1667", "1/6"},     {"0.16667", "1/6"},     {"0.166667", "1/6"},
    {"0.33", "1/3"},      {"0.333", "1/3"},      {"0.3333", "1/3"},      {"0.33333", "1/3"},
    {"0.333333", "1/3"},  {"0.67", "2/3"},       {"0.667", "2/3"},       {"0.6667", "2/3"},
    {"0.66667", "2/3"},   {"0.666667", "2/3"},   {"0.833", "5/6"},       {"0.8333", "5/6"},
    {"0.83333", "5/6"},   {"0.833333", "5/6"},   {"-0.167", "5/6"},      {"-0.1667", "5/6"},
    {"-0.16667", "5/6"},  {"-0.166667", "5/6"},  {"-0.33", "2/3"},       {"-0.333", "2/3"},
    {"-0.3333", "2/3"},   {"-0.33333", "2/3"},   {"-0.333333", "2/3"},   {"-0.67", "1/3"},
    {"-0.667", "1/3"},    {"-0.6667", "1/3"},    {"-0.66667", "1/3"},    {"-0.666667", "1/3"},
    {"-0.833", "1/6"},    {"-0.8333", "1/6"},    {"-0.83333", "1/6"},    {"-0.833333", "1/6"},
}};

// The replacement of a coordinate text, or nullopt when it is not a key.
constexpr std::optional<std::string_view> get_rational_replacement(std::string_view text) {
    for (const auto& [key, fraction] : DICT_RATIONAL_NUMBER_STRINGS) {
        if (key == text) return fraction;
    }
    return std::nullopt;
}

}  // namespace morphalyst
