/*
 * Builds the expected vertices of a model straight from its belt records, so tests can compare
 * them with the library's own prototypes. build_prototype walks the belts in order and spaces each
 * ring of n vertices 2π/n apart in azimuth, starting from the offset that resolve_phi_init picks.
 * belt_number fills any absent key from the belt defaults, and fixed modulations are added per
 * vertex on top of the initial radius, height and azimuth.
 */
#pragma once
// Prototype vertices of a belt list, built independently of the model code so that the
// library checks do not trust what they check: staggered azimuths from the belt sizes,
// defaults for missing keys, and every fixed modulation (any number of leading "~").

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/base/vector_types.hpp"
#include "library/belt_defaults.hpp"
#include "library/model_record.hpp"

namespace morphalyst::testing_support {

inline double belt_number(const BeltRecord& belt, const std::string& key) {
    if (const BeltValue* value = belt.find(key)) return value->as_number();
    return get_belt_default(key).value().as_number();
}

// Any text value means staggered. If this ring (n) and the first ring (m) differ in parity, the
// offset is π over the even size; otherwise it is π over the larger. For two three-rings this
// gives π/3, which puts the vertices at 60°, 180° and 300°, between 0°, 120° and 240°.
inline double resolve_phi_init(const BeltRecord& belt, int first_ring_size) {
    const BeltValue* value = belt.find("phi_init");
    if (value == nullptr) return 0.0;
    if (!value->is_text()) return value->as_number();
    const int n = belt.n(), m = first_ring_size;
    if (n % 2 == 1 && m % 2 == 0) return std::numbers::pi / m;
    if (m % 2 == 1 && n % 2 == 0) return std::numbers::pi / n;
    return std::numbers::pi / std::max(m, n);
}

// Per belt, its vertices.
inline std::vector<std::vector<Vec3>> build_prototype(const BeltRecords& belts) {
    // One-vertex caps are skipped, so for the octahedron's belts of 1, 4 and 1 every belt is
    // staggered against the four-ring.
    int first_ring_size = 1;
    for (const BeltRecord& belt : belts) {
        if (belt.n() > 1) {
            first_ring_size = belt.n();
            break;
        }
    }
    std::vector<std::vector<Vec3>> prototype;
    for (const BeltRecord& belt : belts) {
        const int n = belt.n();
        const double phi0 = resolve_phi_init(belt, first_ring_size);
        std::vector<Vec3> ring;
        for (int k = 0; k < n; ++k) {
            double phi = phi0 + 2.0 * std::numbers::pi * k / n;
            double r = belt_number(belt, "w_init");
            double z = belt_number(belt, "h_init");
            for (const auto& [key, value] : belt) {
                if (!key.starts_with("~") || !key.ends_with("_init")) continue;
                const std::string base = key.substr(0, key.size() - 5);
                const double amplitude = value.as_number();
                const double off = belt_number(belt, base + "_off");
                const double frq = belt_number(belt, base + "_frq");
                // The key ~~w_init has base ~~w, whose _off and _frq keys set the phase. With n 4,
                // off 0 and frq 2 the angles are 0, π, 2π and 3π, so the radius alternates +a and
                // −a.
                const double angle = (k + off) * frq * 2.0 * std::numbers::pi / n;
                if (base.ends_with("~h")) z += amplitude * std::cos(angle);
                else if (base.ends_with("~w")) r += amplitude * std::cos(angle);
                else if (base.ends_with("~phi")) phi += amplitude * std::sin(angle);
            }
            ring.push_back({r * std::cos(phi), r * std::sin(phi), z});
        }
        prototype.push_back(ring);
    }
    return prototype;
}

}  // namespace morphalyst::testing_support
