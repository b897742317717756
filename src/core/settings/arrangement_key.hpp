#pragma once
// What makes two atom arrangements the same one: the file, the identifier and the exact
// total squared distance of the fitted atoms from their centroid. An arrangement rebuilt
// by a later preview therefore matches the one the user excluded.

#include <compare>
#include <string>

namespace morphalyst {

struct ArrangementKey {
    std::string filename;
    std::string identifier;
    double total_squared_distances_from_centroid = 0.0;

    friend auto operator<=>(const ArrangementKey&, const ArrangementKey&) = default;
    friend bool operator==(const ArrangementKey&, const ArrangementKey&) = default;
};

}  // namespace morphalyst
