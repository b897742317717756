#pragma once
// Incremental Delaunay tetrahedralisation by point insertion and local flips inside an
// auxiliary outer tetrahedron. Geometric decisions run in doubles and are decided again
// in 28-digit decimals inside a tolerance band, because crystal structures are full of
// exactly cospherical and coplanar atoms.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry/decimal_vector.hpp"
#include "core/geometry/delaunay_tetrahedron.hpp"
#include "core/base/vector_types.hpp"

namespace morphalyst {

// Corners of the auxiliary tetrahedron that encloses every atom (Å).
inline constexpr std::array<Vec3, 4> OUTER_TETRAHEDRON_VECS{
    Vec3{1000.0, 1000.0, 1000.0}, Vec3{1000.0, -1000.0, -1000.0}, Vec3{-1000.0, 1000.0, -1000.0},
    Vec3{-1000.0, -1000.0, 1000.0}};

// How the geometric decisions were taken: in doubles outside the tolerance bands; inside
// them by the certified double filter where it is sure, else in decimals.
struct PredicateStatistics {
    std::int64_t n_double = 0;
    std::int64_t n_filtered = 0;
    std::int64_t n_decimal = 0;
    std::int64_t n_walks_from_oldest = 0;  // point locations the short walk could not settle
    std::int64_t n_located_by_search = 0;  // walks from the oldest that stopped beside the point
    bool rebuilt_exactly = false;  // the flips left defects and exact insertion built the diagram
};

class DelaunayTetrahedralisation {
public:
    // Points 0-3 are the corners of the outer tetrahedron, given points follow from 4 on.
    // How points are located: by the short walk where it is certain to agree with the
    // reference walk from the oldest tetrahedron, or always by the reference walk.
    enum class PointLocation { SHORT_WALK, REFERENCE_WALK };
    explicit DelaunayTetrahedralisation(const std::vector<Vec3>& points,
                                        PointLocation location = PointLocation::SHORT_WALK);

    // Inserts the given point (position in the point list, 4 or above).
    void insert(int point);
    // Removes every tetrahedron with a corner of the outer tetrahedron and returns the live
    // tetrahedra in creation order, neighbours renumbered to positions in that list.
    std::vector<DelaunayTetrahedron> finish();

    const PredicateStatistics& statistics() const { return statistics_; }

private:
    int create(const std::array<int, 4>& atoms);
    void remove(int slot);
    void release_removed_slots();
    bool is_live(int number) const { return slot_of_number_[static_cast<std::size_t>(number)] >= 0; }
    void redirect(int outside, int old_slot, int new_slot);

    int locate(int point);
    int walk(int slot, int point, bool shortcut);
    bool is_clearly_inside(int slot, int point);
    int search_containing(int point);
    bool is_beyond_face_in_walk(int slot, int face, int point);
    bool is_certainly_beyond_face(int slot, int face, int point) const;
    bool is_beyond_face_for_convexity(int slot, int face, int point);
    bool decide_beyond_near_plane(int slot, int face, int point);
    bool decide_beyond_in_decimal(int slot, int face, int point);
    bool passes_delaunay_test(int slot, int point);
    bool passes_convexity_test(int slot, int other_slot, int apex);

    void flip14(int slot, int point);
    void check_flip(int a, int b);
    void flip23(int a, int b, int apex_a, int apex_b);
    void flip32(int t1, int t2, int t3);
    void push_cascade(std::initializer_list<int> slots);
    void run_cascade();

    const DecimalVec3& decimal_point(int point);
    std::array<const DecimalVec3*, 4> decimal_corners(int slot);

    struct CascadeFrame {
        std::array<int, 4> numbers{};
        int size = 0;
        int position = 0;
        int slot = 0;
    };

    std::vector<Vec3> points_;
    PointLocation location_ = PointLocation::SHORT_WALK;
    std::vector<std::unique_ptr<DecimalVec3>> decimal_points_;
    std::vector<DelaunayTetrahedron> pool_;  // slots, reused once freed
    // Per slot, filled on first use: the decimal circumcentre and its squared radius.
    struct DecimalSphere {
        DecimalVec3 centre;
        Decimal squared_radius;
    };
    std::vector<std::unique_ptr<DecimalSphere>> decimal_spheres_;
    std::vector<char> decimal_sphere_failed_;
    std::vector<int> slot_of_number_;  // creation number -> slot, -1 once removed
    std::vector<int> free_slots_;
    std::vector<int> removed_slots_;  // freed only after the current flip has relinked
    std::vector<std::uint32_t> visit_marks_;
    std::uint32_t visit_mark_ = 0;
    int oldest_number_ = 0;
    int last_walk_end_ = 0;
    int n_live_ = 0;
    int n_flat_live_ = 0;
    std::vector<CascadeFrame> cascade_;
    std::int64_t flips_left_ = 0;
    PredicateStatistics statistics_;
};

}  // namespace morphalyst
