#pragma once
// Convex hull of a small point set (the atoms of an arrangement, the vertices of a model)
// with its surface area, volume and the edges worth drawing. The set is classified as 0-,
// 1-, 2- or 3-dimensional first; the three-dimensional hull grows from a starting
// tetrahedron by adding the outside point farthest above a face and repairing the surface.

#include <array>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/base/vector_types.hpp"

namespace morphalyst {

// Degenerate input defeated the construction; the message says so. Callers fall back to
// ZERO_HULL.
class ConvexHullError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr int NO_FACE = -1;

struct ConvexFace {
    std::array<int, 3> atom_indices{};  // ordered so that the normal follows the right-hand rule outward
    std::array<Vec3, 3> atom_vecs{};
    Vec3 normal{};                      // unit
    double altitude = 0.0;              // first point . normal
    double surface_area = std::numeric_limits<double>::quiet_NaN();  // set once finished
    // Entry m: the face across the edge from point m-1 to point m (indices modulo 3).
    std::array<int, 3> neighbors{NO_FACE, NO_FACE, NO_FACE};
    std::vector<std::pair<int, Vec3>> satellites;  // outside points assigned to the face
    bool is_live = true;
};

class ConvexHull {
public:
    ConvexHull() = default;  // the hull of no points
    // Throws ConvexHullError when degenerate input defeats the construction.
    explicit ConvexHull(const std::vector<Vec3>& points, bool compute_area_and_volume = false,
                        bool compute_edges = false);

    explicit operator bool() const { return n_dimensions_ == 3; }

    int n_dimensions() const { return n_dimensions_; }
    double surface_area() const { return surface_area_; }  // Å²; a flat polygon counts both sides
    double volume() const { return volume_; }              // Å³
    const std::vector<std::pair<int, int>>& edge_indices() const { return edge_indices_; }
    // The points relative to their centroid (in three dimensions, to the starting tetrahedron's).
    const std::vector<Vec3>& all_vecs() const { return all_vecs_; }
    // Every face ever made, numbered by creation; the hull is made of the live ones.
    const std::vector<ConvexFace>& faces() const { return faces_; }

private:
    void build_three_dimensional();
    int create_face(const std::array<int, 3>& indices);
    void remove_face(int face);
    void redirect(int outside, int old_face, int new_face);
    void offer(int face, const std::pair<int, Vec3>& satellite);
    bool try_offer(int face, const std::pair<int, Vec3>& satellite);
    void augment(int face);
    void check_operations(int face);
    void flip(int f, int g);
    void merge(int f, int second, int third);
    void eliminate(int f, int g);
    void count_operation();
    void compute_area_and_volume();
    void compute_edges();

    std::vector<Vec3> all_vecs_;
    std::vector<ConvexFace> faces_;
    std::vector<int> queue_;
    std::vector<std::pair<int, int>> edge_indices_;
    double surface_area_ = 0.0;
    double volume_ = 0.0;
    int n_dimensions_ = 0;
    long operations_left_ = 0;
    int repair_depth_ = 0;
};

extern const ConvexHull ZERO_HULL;

}  // namespace morphalyst
