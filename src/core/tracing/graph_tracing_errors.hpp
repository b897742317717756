#pragma once
// Why a tracing ends without a result. The texts are complete messages for the user.

#include <stdexcept>

namespace morphalyst {

// An instruction that cannot be traced at all: it is built from itself through its
// components, or nests components beyond any sensible depth.
class InvalidGraphInstruction : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The estimated number of combinations of a search is too large to examine.
class GraphOverload : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A found cluster cannot be moved into the home cell because its shifted atoms are missing.
class UnwieldyCluster : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace morphalyst
