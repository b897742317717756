#include "core/geometry/delaunay_tetrahedralisation.hpp"

#include <algorithm>
#include <stdexcept>

#include "core/geometry/delaunay_filters.hpp"

namespace morphalyst {
namespace {

// Bands around the tie values inside which a double decision is taken again in decimals.
constexpr double WALK_BAND = 0.1;           // Å, point against face plane during the walk
constexpr double CONVEXITY_BAND = 0.01;     // Å, apex against face plane in the convexity test
constexpr double SPHERE_BAND_LOW = 0.999;   // relative to the squared circumradius
constexpr double SPHERE_BAND_HIGH = 1.001;
// A point this far (Å) inside every face plane of a tetrahedron lies in no other one.
constexpr double CLEARLY_INSIDE_MARGIN = 1e-06;
// A point within this much of a circumsphere (in Å², decimal) counts as on it.
constexpr double SPHERE_TOLERANCE = -1e-08;

int position_of(const DelaunayTetrahedron& tetrahedron, int atom) {
    for (int k = 0; k < 4; ++k) {
        if (tetrahedron.atoms[k] == atom) return k;
    }
    return -1;
}

bool contains(const DelaunayTetrahedron& tetrahedron, int atom) { return position_of(tetrahedron, atom) >= 0; }

bool is_neighbor(const DelaunayTetrahedron& tetrahedron, int slot) {
    return std::find(tetrahedron.neighbors.begin(), tetrahedron.neighbors.end(), slot) != tetrahedron.neighbors.end();
}

// The single atom of `of` that `other` lacks; -1 unless exactly one (the two share a face).
int get_apex(const DelaunayTetrahedron& of, const DelaunayTetrahedron& other) {
    int apex = -1;
    for (int atom : of.atoms) {
        if (contains(other, atom)) continue;
        if (apex >= 0) return -1;
        apex = atom;
    }
    return apex;
}

}  // namespace

DelaunayTetrahedralisation::DelaunayTetrahedralisation(const std::vector<Vec3>& points, PointLocation location)
    : points_(points), location_(location) {
    decimal_points_.resize(points_.size());
    create({0, 1, 2, 3});
}

const DecimalVec3& DelaunayTetrahedralisation::decimal_point(int point) {
    auto& cached = decimal_points_[static_cast<std::size_t>(point)];
    if (!cached) cached = std::make_unique<DecimalVec3>(to_decimal(points_[static_cast<std::size_t>(point)]));
    return *cached;
}

std::array<const DecimalVec3*, 4> DelaunayTetrahedralisation::decimal_corners(int slot) {
    const auto atoms = pool_[static_cast<std::size_t>(slot)].atoms;
    return {&decimal_point(atoms[0]), &decimal_point(atoms[1]), &decimal_point(atoms[2]), &decimal_point(atoms[3])};
}

int DelaunayTetrahedralisation::create(const std::array<int, 4>& atoms) {
    const int number = static_cast<int>(slot_of_number_.size());
    int slot = 0;
    if (free_slots_.empty()) {
        slot = static_cast<int>(pool_.size());
        pool_.emplace_back();
        decimal_spheres_.emplace_back();
        decimal_sphere_failed_.push_back(0);
        visit_marks_.push_back(0);
    } else {
        slot = free_slots_.back();
        free_slots_.pop_back();
        decimal_spheres_[static_cast<std::size_t>(slot)].reset();
        decimal_sphere_failed_[static_cast<std::size_t>(slot)] = 0;
        visit_marks_[static_cast<std::size_t>(slot)] = 0;
    }
    const std::array<Vec3, 4> vecs{points_[static_cast<std::size_t>(atoms[0])], points_[static_cast<std::size_t>(atoms[1])],
                                   points_[static_cast<std::size_t>(atoms[2])], points_[static_cast<std::size_t>(atoms[3])]};
    pool_[static_cast<std::size_t>(slot)] = make_delaunay_tetrahedron(number, atoms, vecs);
    slot_of_number_.push_back(slot);
    ++n_live_;
    if (pool_[static_cast<std::size_t>(slot)].is_flat) ++n_flat_live_;
    return slot;
}

void DelaunayTetrahedralisation::remove(int slot) {
    slot_of_number_[static_cast<std::size_t>(pool_[static_cast<std::size_t>(slot)].index)] = -1;
    removed_slots_.push_back(slot);
    --n_live_;
    if (pool_[static_cast<std::size_t>(slot)].is_flat) --n_flat_live_;
}

void DelaunayTetrahedralisation::release_removed_slots() {
    free_slots_.insert(free_slots_.end(), removed_slots_.begin(), removed_slots_.end());
    removed_slots_.clear();
}

void DelaunayTetrahedralisation::redirect(int outside, int old_slot, int new_slot) {
    if (outside == NO_TETRAHEDRON) return;
    auto& neighbors = pool_[static_cast<std::size_t>(outside)].neighbors;
    const auto found = std::find(neighbors.begin(), neighbors.end(), old_slot);
    if (found != neighbors.end()) *found = new_slot;
}

void DelaunayTetrahedralisation::insert(int point) {
    // A generous bound on the flips one insertion may cause: tolerance-based decisions on
    // degenerate input must not be able to flip back and forth for ever.
    flips_left_ = 10000 + 20 * static_cast<std::int64_t>(n_live_);
    flip14(locate(point), point);
    run_cascade();
}

// Point location. The reference is a walk from the oldest live tetrahedron; when the
// point lies on a face or edge, several tetrahedra contain it and the walk's path decides
// which one is split. A walk from the newest tetrahedron, which has the previous atom as
// a corner, is much shorter (atoms come in from the centre outward), and its result is
// the reference result whenever the point lies clearly inside it: then no other
// tetrahedron contains it. Otherwise, or while flat tetrahedra are live, the reference
// walk runs; if that one stops beside the point, every tetrahedron is tested.
int DelaunayTetrahedralisation::locate(int point) {
    if (location_ == PointLocation::SHORT_WALK && n_flat_live_ == 0) {
        int newest = static_cast<int>(slot_of_number_.size()) - 1;
        while (!is_live(newest)) --newest;
        const int found = walk(slot_of_number_[static_cast<std::size_t>(newest)], point, true);
        if (found != NO_TETRAHEDRON && is_clearly_inside(found, point)) return found;
    }
    ++statistics_.n_walks_from_oldest;
    while (!is_live(oldest_number_)) ++oldest_number_;
    const int found = walk(slot_of_number_[static_cast<std::size_t>(oldest_number_)], point, false);
    if (found != NO_TETRAHEDRON) return found;
    const int searched = search_containing(point);
    return searched == NO_TETRAHEDRON ? last_walk_end_ : searched;
}

bool DelaunayTetrahedralisation::is_clearly_inside(int slot, int point) {
    const DelaunayTetrahedron& tetrahedron = pool_[static_cast<std::size_t>(slot)];
    if (tetrahedron.is_flat) return false;
    for (int face = 0; face < 4; ++face) {
        std::array<int, 3> corners{};
        for (int k = 0, j = 0; k < 4; ++k) {
            if (k != face) corners[static_cast<std::size_t>(j++)] = tetrahedron.atoms[k];
        }
        if (!is_certainly_inside_face(tetrahedron.normals[face], points_[static_cast<std::size_t>(corners[0])],
                                      points_[static_cast<std::size_t>(corners[1])],
                                      points_[static_cast<std::size_t>(corners[2])],
                                      points_[static_cast<std::size_t>(point)], CLEARLY_INSIDE_MARGIN)) {
            return false;
        }
    }
    return true;
}

// Walks across any face the point lies beyond; returns where it stops, or NO_TETRAHEDRON
// when it stopped beside the point (beyond a face towards a visited tetrahedron). A
// shortcut walk only has to end where the point lies clearly inside, so it treats faces
// too close to call in doubles as not crossed instead of asking the decimals.
int DelaunayTetrahedralisation::walk(int slot, int point, bool shortcut) {
    const auto is_beyond = [&](int from, int face) {
        return shortcut ? is_certainly_beyond_face(from, face, point) : is_beyond_face_in_walk(from, face, point);
    };
    if (++visit_mark_ == 0) {
        std::fill(visit_marks_.begin(), visit_marks_.end(), 0);
        visit_mark_ = 1;
    }
    // Every step enters an unvisited tetrahedron, so the walk ends within n_live steps.
    for (int steps = 0; steps <= n_live_; ++steps) {
        visit_marks_[static_cast<std::size_t>(slot)] = visit_mark_;
        const DelaunayTetrahedron& tetrahedron = pool_[static_cast<std::size_t>(slot)];
        int next = NO_TETRAHEDRON;
        for (int face = 0; face < tetrahedron.n_normals; ++face) {
            const int neighbor = tetrahedron.neighbors[face];
            if (neighbor == NO_TETRAHEDRON || visit_marks_[static_cast<std::size_t>(neighbor)] == visit_mark_) continue;
            if (is_beyond(slot, face)) {
                next = neighbor;
                break;
            }
        }
        if (next == NO_TETRAHEDRON) break;
        slot = next;
    }
    last_walk_end_ = slot;
    const DelaunayTetrahedron& end = pool_[static_cast<std::size_t>(slot)];
    for (int face = 0; face < end.n_normals; ++face) {
        const int neighbor = end.neighbors[face];
        if (neighbor == NO_TETRAHEDRON || visit_marks_[static_cast<std::size_t>(neighbor)] != visit_mark_) continue;
        if (is_beyond(slot, face)) return NO_TETRAHEDRON;
    }
    return slot;
}

int DelaunayTetrahedralisation::search_containing(int point) {
    ++statistics_.n_located_by_search;
    while (!is_live(oldest_number_)) ++oldest_number_;
    for (std::size_t number = static_cast<std::size_t>(oldest_number_); number < slot_of_number_.size(); ++number) {
        const int slot = slot_of_number_[number];
        if (slot < 0 || pool_[static_cast<std::size_t>(slot)].is_flat) continue;
        bool inside = true;
        for (int face = 0; face < 4 && inside; ++face) inside = !is_beyond_face_in_walk(slot, face, point);
        if (inside) return slot;
    }
    return NO_TETRAHEDRON;
}

bool DelaunayTetrahedralisation::is_certainly_beyond_face(int slot, int face, int point) const {
    const DelaunayTetrahedron& tetrahedron = pool_[static_cast<std::size_t>(slot)];
    const double d = dot(tetrahedron.normals[face], points_[static_cast<std::size_t>(point)]) - tetrahedron.altitudes[face];
    if (d < -WALK_BAND || d > WALK_BAND) return d > WALK_BAND;
    std::array<int, 3> corners{};
    for (int k = 0, j = 0; k < 4; ++k) {
        if (k != face) corners[static_cast<std::size_t>(j++)] = tetrahedron.atoms[k];
    }
    return filter_beyond_face(tetrahedron.normals[face], points_[static_cast<std::size_t>(corners[0])],
                              points_[static_cast<std::size_t>(corners[1])], points_[static_cast<std::size_t>(corners[2])],
                              points_[static_cast<std::size_t>(point)])
        .value_or(false);
}

bool DelaunayTetrahedralisation::is_beyond_face_in_walk(int slot, int face, int point) {
    const DelaunayTetrahedron& tetrahedron = pool_[static_cast<std::size_t>(slot)];
    const double d = dot(tetrahedron.normals[face], points_[static_cast<std::size_t>(point)]) - tetrahedron.altitudes[face];
    if (d < -WALK_BAND || d > WALK_BAND) {
        ++statistics_.n_double;
        return d > WALK_BAND;
    }
    return decide_beyond_near_plane(slot, face, point);
}

bool DelaunayTetrahedralisation::is_beyond_face_for_convexity(int slot, int face, int point) {
    const DelaunayTetrahedron& tetrahedron = pool_[static_cast<std::size_t>(slot)];
    const double d = dot(points_[static_cast<std::size_t>(point)], tetrahedron.normals[face]);
    const double h = tetrahedron.altitudes[face];
    if (d < h - CONVEXITY_BAND || d > h + CONVEXITY_BAND) {
        ++statistics_.n_double;
        return d > h + CONVEXITY_BAND;
    }
    return decide_beyond_near_plane(slot, face, point);
}

// Near the plane the decimal test decides; the certified filter answers for it whenever
// the answer is beyond doubt.
bool DelaunayTetrahedralisation::decide_beyond_near_plane(int slot, int face, int point) {
    const DelaunayTetrahedron& tetrahedron = pool_[static_cast<std::size_t>(slot)];
    std::array<int, 3> corners{};
    for (int k = 0, j = 0; k < 4; ++k) {
        if (k != face) corners[static_cast<std::size_t>(j++)] = tetrahedron.atoms[k];
    }
    const auto decided = filter_beyond_face(tetrahedron.normals[face], points_[static_cast<std::size_t>(corners[0])],
                                            points_[static_cast<std::size_t>(corners[1])],
                                            points_[static_cast<std::size_t>(corners[2])],
                                            points_[static_cast<std::size_t>(point)]);
    if (decided) {
        ++statistics_.n_filtered;
        return *decided;
    }
    ++statistics_.n_decimal;
    return decide_beyond_in_decimal(slot, face, point);
}

bool DelaunayTetrahedralisation::decide_beyond_in_decimal(int slot, int face, int point) {
    const DecimalPlane plane = get_decimal_face_plane(pool_[static_cast<std::size_t>(slot)], face, decimal_corners(slot));
    return dot(decimal_point(point), plane.normal) > plane.offset;
}

// Points on the circumsphere pass: only a point clearly inside it fails.
bool DelaunayTetrahedralisation::passes_delaunay_test(int slot, int point) {
    const DelaunayTetrahedron& tetrahedron = pool_[static_cast<std::size_t>(slot)];
    const double s = get_squared_distance(points_[static_cast<std::size_t>(point)], tetrahedron.circumcenter);
    const double r2 = tetrahedron.squared_circumradius;
    if (s > SPHERE_BAND_HIGH * r2 || !(s > SPHERE_BAND_LOW * r2)) {
        ++statistics_.n_double;
        return s > SPHERE_BAND_HIGH * r2;
    }
    const auto& atoms = tetrahedron.atoms;
    const auto decided = filter_sphere_test(
        {points_[static_cast<std::size_t>(atoms[0])], points_[static_cast<std::size_t>(atoms[1])],
         points_[static_cast<std::size_t>(atoms[2])], points_[static_cast<std::size_t>(atoms[3])]},
        points_[static_cast<std::size_t>(point)], SPHERE_TOLERANCE);
    if (decided) {
        ++statistics_.n_filtered;
        return *decided;
    }
    ++statistics_.n_decimal;
    const auto index = static_cast<std::size_t>(slot);
    if (!decimal_spheres_[index] && !decimal_sphere_failed_[index]) {
        auto centre = get_decimal_circumcenter(decimal_corners(slot));
        if (centre) {
            const DecimalVec3 to_first = diff(*centre, decimal_point(tetrahedron.atoms[0]));
            Decimal squared_radius = dot(to_first, to_first);
            decimal_spheres_[index] = std::make_unique<DecimalSphere>(DecimalSphere{std::move(*centre), std::move(squared_radius)});
        } else {
            decimal_sphere_failed_[index] = 1;
        }
    }
    // Coplanar in decimals although not flat in doubles: the double comparison decides.
    if (!decimal_spheres_[index]) return s >= r2;
    const DecimalSphere& sphere = *decimal_spheres_[index];
    const DecimalVec3 to_point = diff(decimal_point(point), sphere.centre);
    static const Decimal tolerance(SPHERE_TOLERANCE);
    return dot(to_point, to_point) - sphere.squared_radius >= tolerance;
}

// True when `apex` lies on the inner side of (or on) every face plane of the tetrahedron
// except the one it shares with `other_slot`.
bool DelaunayTetrahedralisation::passes_convexity_test(int slot, int other_slot, int apex) {
    const DelaunayTetrahedron& tetrahedron = pool_[static_cast<std::size_t>(slot)];
    for (int face = 0; face < 4; ++face) {
        if (tetrahedron.neighbors[face] == other_slot) continue;
        if (is_beyond_face_for_convexity(slot, face, apex)) return false;
    }
    return true;
}

void DelaunayTetrahedralisation::flip14(int slot, int point) {
    --flips_left_;
    const DelaunayTetrahedron old = pool_[static_cast<std::size_t>(slot)];
    remove(slot);
    std::array<int, 4> created{};
    for (int k = 0; k < 4; ++k) {
        created[k] = create({point, old.atoms[(k + 3) % 4], old.atoms[(k + 2) % 4], old.atoms[(k + 1) % 4]});
    }
    for (int k = 0; k < 4; ++k) {
        DelaunayTetrahedron& tetrahedron = pool_[static_cast<std::size_t>(created[k])];
        tetrahedron.neighbors[0] = old.neighbors[k];
        redirect(old.neighbors[k], slot, created[k]);
        // The new tetrahedron j lacks old atom j; it lies across the face opposite that atom.
        for (int j = 0; j < 4; ++j) {
            if (j != k) tetrahedron.neighbors[position_of(tetrahedron, old.atoms[j])] = created[j];
        }
    }
    release_removed_slots();
    push_cascade({created[0], created[1], created[2], created[3]});
}

void DelaunayTetrahedralisation::check_flip(int a, int b) {
    const DelaunayTetrahedron& ta = pool_[static_cast<std::size_t>(a)];
    const DelaunayTetrahedron& tb = pool_[static_cast<std::size_t>(b)];
    const int apex_a = get_apex(ta, tb);
    const int apex_b = get_apex(tb, ta);
    if (apex_a < 0 || apex_b < 0) return;  // not two tetrahedra sharing a face
    const bool acceptable =
        (ta.is_flat || passes_delaunay_test(a, apex_b)) && (tb.is_flat || passes_delaunay_test(b, apex_a));
    if (acceptable) return;
    for (const int third : ta.neighbors) {
        if (third != NO_TETRAHEDRON && is_neighbor(tb, third)) {
            flip32(a, b, third);
            return;
        }
    }
    const bool convex = (!ta.is_flat && passes_convexity_test(a, b, apex_b)) ||
                        (!tb.is_flat && passes_convexity_test(b, a, apex_a));
    if (convex) flip23(a, b, apex_a, apex_b);
}

void DelaunayTetrahedralisation::flip23(int a, int b, int apex_a, int apex_b) {
    if (--flips_left_ < 0) {
        throw std::runtime_error(
            "The Voronoi diagram cannot be built: the atom positions are too degenerate for the Delaunay flips to "
            "settle.");
    }
    const DelaunayTetrahedron old_a = pool_[static_cast<std::size_t>(a)];
    const DelaunayTetrahedron old_b = pool_[static_cast<std::size_t>(b)];
    std::array<int, 3> shared{};
    for (int k = 0, j = 0; k < 4; ++k) {
        if (old_a.atoms[k] != apex_a) shared[j++] = old_a.atoms[k];
    }
    remove(a);
    remove(b);
    // N_k lacks shared atom lacking[k]: N0 = (pA, pB, s2, s0) lacks s1, and so on.
    const std::array<int, 3> lacking{shared[1], shared[2], shared[0]};
    const std::array<int, 3> created{create({apex_a, apex_b, shared[2], shared[0]}),
                                     create({apex_a, apex_b, shared[0], shared[1]}),
                                     create({apex_a, apex_b, shared[1], shared[2]})};
    for (int k = 0; k < 3; ++k) {
        const int outside_b = old_b.neighbors[position_of(old_b, lacking[k])];
        const int outside_a = old_a.neighbors[position_of(old_a, lacking[k])];
        pool_[static_cast<std::size_t>(created[k])].neighbors = {outside_b, outside_a, created[(k + 1) % 3],
                                                                  created[(k + 2) % 3]};
        redirect(outside_b, b, created[k]);
        redirect(outside_a, a, created[k]);
    }
    release_removed_slots();
    push_cascade({created[0], created[1], created[2]});
    // A point on the shared face leaves a flat tetrahedron; with its two outside
    // neighbours adjacent, a 3-2 flip replaces the three (its cascade runs first).
    for (const int slot : created) {
        const DelaunayTetrahedron& tetrahedron = pool_[static_cast<std::size_t>(slot)];
        if (!tetrahedron.is_flat) continue;
        const int first = tetrahedron.neighbors[0];
        const int second = tetrahedron.neighbors[1];
        if (first != NO_TETRAHEDRON && second != NO_TETRAHEDRON &&
            is_neighbor(pool_[static_cast<std::size_t>(first)], second)) {
            flip32(slot, first, second);
        }
        break;
    }
}

void DelaunayTetrahedralisation::flip32(int t1, int t2, int t3) {
    const std::array<DelaunayTetrahedron, 3> old{pool_[static_cast<std::size_t>(t1)], pool_[static_cast<std::size_t>(t2)],
                                                 pool_[static_cast<std::size_t>(t3)]};
    std::array<int, 2> edge{};
    int n_edge = 0;
    for (const int atom : old[0].atoms) {
        if (contains(old[1], atom) && contains(old[2], atom)) {
            if (n_edge == 2) return;
            edge[n_edge++] = atom;
        }
    }
    if (n_edge != 2) return;
    const auto off_edge_in = [&](const DelaunayTetrahedron& from, const DelaunayTetrahedron& in) {
        for (const int atom : from.atoms) {
            if (atom != edge[0] && atom != edge[1] && contains(in, atom)) return atom;
        }
        return -1;
    };
    const int q1 = off_edge_in(old[1], old[2]);
    const int q2 = off_edge_in(old[0], old[2]);
    const int q3 = off_edge_in(old[0], old[1]);
    if (q1 < 0 || q2 < 0 || q3 < 0 || q1 == q2 || q1 == q3 || q2 == q3) return;  // not three around one edge
    if (--flips_left_ < 0) {
        throw std::runtime_error(
            "The Voronoi diagram cannot be built: the atom positions are too degenerate for the Delaunay flips to "
            "settle.");
    }
    const std::array<int, 3> slots{t1, t2, t3};
    for (const int slot : slots) remove(slot);
    const std::array<int, 2> created{create({edge[0], q1, q2, q3}), create({edge[1], q1, q2, q3})};
    for (int k = 0; k < 2; ++k) {
        const int other_edge_atom = edge[1 - k];
        DelaunayTetrahedron& tetrahedron = pool_[static_cast<std::size_t>(created[k])];
        tetrahedron.neighbors[0] = created[1 - k];
        for (int j = 0; j < 3; ++j) {
            const int outside = old[j].neighbors[position_of(old[j], other_edge_atom)];
            tetrahedron.neighbors[j + 1] = outside;
            redirect(outside, slots[j], created[k]);
        }
    }
    release_removed_slots();
    push_cascade({created[0], created[1]});
}

void DelaunayTetrahedralisation::push_cascade(std::initializer_list<int> slots) {
    CascadeFrame frame;
    for (const int slot : slots) frame.numbers[frame.size++] = pool_[static_cast<std::size_t>(slot)].index;
    cascade_.push_back(frame);
}

// Depth first: a flip's own cascade (pushed on top) runs before the interrupted one resumes.
void DelaunayTetrahedralisation::run_cascade() {
    while (!cascade_.empty()) {
        CascadeFrame& frame = cascade_.back();
        if (frame.position >= frame.size) {
            cascade_.pop_back();
            continue;
        }
        const int a = slot_of_number_[static_cast<std::size_t>(frame.numbers[frame.position])];
        if (a < 0 || frame.slot >= 4) {
            ++frame.position;
            frame.slot = 0;
            continue;
        }
        const int b = pool_[static_cast<std::size_t>(a)].neighbors[frame.slot++];
        if (b == NO_TETRAHEDRON) continue;
        const int b_number = pool_[static_cast<std::size_t>(b)].index;
        if (slot_of_number_[static_cast<std::size_t>(b_number)] != b) continue;
        if (std::find(frame.numbers.begin(), frame.numbers.begin() + frame.size, b_number) !=
            frame.numbers.begin() + frame.size) {
            continue;
        }
        check_flip(a, b);  // may push frames: `frame` is not used after this
    }
}

std::vector<DelaunayTetrahedron> DelaunayTetrahedralisation::finish() {
    std::vector<int> position_of_slot(pool_.size(), NO_TETRAHEDRON);
    std::vector<DelaunayTetrahedron> live;
    live.reserve(static_cast<std::size_t>(n_live_));
    for (const int slot : slot_of_number_) {
        if (slot < 0) continue;
        const DelaunayTetrahedron& tetrahedron = pool_[static_cast<std::size_t>(slot)];
        const bool auxiliary = std::any_of(tetrahedron.atoms.begin(), tetrahedron.atoms.end(),
                                           [](int atom) { return atom < 4; });
        if (auxiliary) continue;
        position_of_slot[static_cast<std::size_t>(slot)] = static_cast<int>(live.size());
        live.push_back(tetrahedron);
    }
    for (DelaunayTetrahedron& tetrahedron : live) {
        for (int& neighbor : tetrahedron.neighbors) {
            if (neighbor != NO_TETRAHEDRON) neighbor = position_of_slot[static_cast<std::size_t>(neighbor)];
        }
    }
    return live;
}

}  // namespace morphalyst
