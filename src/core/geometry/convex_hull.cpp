/*
 * Builds the convex hull of a point set after centring it on its centroid. Two points give a
 * single edge, a set within PLANE_TOLERANCE of its best plane goes to the planar builder, and
 * anything else is built in three dimensions. That build starts from a tetrahedron and hands each
 * outside point, a satellite, to the face whose cone from the interior origin holds it. It then
 * splits faces at their farthest satellite and repairs the surface locally by flips, three-face
 * merges and eliminations until the edges are convex. Faces are only marked dead, never erased; an
 * operation budget and a nesting bound turn non-settling repairs into ConvexHullError.
 */
#include "core/geometry/convex_hull.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/geometry/planar_hull.hpp"
#include "core/structures/principal_directions.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst {
namespace {

constexpr double PLANE_TOLERANCE = 1e-04;    // Å off the best plane for a three-dimensional set
constexpr double ABOVE_TOLERANCE = 1e-06;    // Å above a face plane
// Margin a satellite must clear above a face plane for try_offer to keep it; smaller than
// ABOVE_TOLERANCE.
constexpr double STRICTLY_ABOVE = 1e-10;
// Lowest accepted value of a flipped triangle's first corner dotted with its unnormalised normal;
// slightly negative, so a plane passing almost through the origin still counts as facing outward.
constexpr double FLIP_TOLERANCE = -1e-07;
constexpr double EDGE_COPLANARITY = 0.9999;  // cosine between the normals of faces of one polygon
// Bound on how deeply check_operations may nest through flips, merges and eliminations.
constexpr int MAX_REPAIR_DEPTH = 2000;

const char* const DEGENERATE = "The convex hull cannot be built: the points are too degenerate";

// A separator built from parallel vectors becomes NaN, and every comparison against it is false:
// in augment no wedge test through it passes, and in flip every satellite goes to the second new
// face.
Vec3 nan_vec() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {nan, nan, nan};
}

// The position of the point in the face, or -1.
int slot_of_point(const ConvexFace& face, int point) {
    for (int m = 0; m < 3; ++m) {
        if (face.atom_indices[m] == point) return m;
    }
    return -1;
}

int slot_of_neighbor(const ConvexFace& face, int neighbor) {
    for (int m = 0; m < 3; ++m) {
        if (face.neighbors[m] == neighbor) return m;
    }
    return -1;
}

// Maps any slot offset into 0..2, e.g. wrap(-1) = 2 and wrap(-2) = 1; neighbour slot k of a face
// is the edge from corner k-1 to corner k.
int wrap(int m) { return ((m % 3) + 3) % 3; }

}  // namespace

const ConvexHull ZERO_HULL{};

ConvexHull::ConvexHull(const std::vector<Vec3>& points, bool compute_area_and_volume_, bool compute_edges_) {
    const Vec3 centroid = get_centroid(points);
    // all_vecs_ keeps the input order, so the indices in faces and edges refer to the caller's
    // points.
    for (const Vec3& point : points) all_vecs_.push_back(diff(point, centroid));
    if (all_vecs_.size() < 2) return;
    if (all_vecs_.size() == 2) {
        n_dimensions_ = 1;
        edge_indices_.emplace_back(0, 1);
        return;
    }
    try {
        // The first vector from get_covariance_matrix_eigenvectors serves as the normal of the
        // plane through the centroid; if no point lies farther than PLANE_TOLERANCE from it, the
        // planar builder takes over.
        const Vec3 normal = get_covariance_matrix_eigenvectors(all_vecs_)[0];
        const bool spatial = std::any_of(all_vecs_.rbegin(), all_vecs_.rend(),
                                         [&](const Vec3& v) { return std::fabs(dot(v, normal)) > PLANE_TOLERANCE; });
        if (!spatial) {
            PlanarHull planar = build_planar_hull(all_vecs_, normal);
            n_dimensions_ = planar.n_dimensions;
            edge_indices_ = std::move(planar.edge_indices);
            surface_area_ = planar.surface_area;
            return;
        }
        n_dimensions_ = 3;
        build_three_dimensional();
        if (compute_area_and_volume_) compute_area_and_volume();
        if (compute_edges_) compute_edges();
    } catch (const DivisionByZero&) {
        throw ConvexHullError(std::string(DEGENERATE) + " (coinciding or collinear points).");
    }
}

int ConvexHull::create_face(const std::array<int, 3>& indices) {
    ConvexFace face;
    face.atom_indices = indices;
    for (int m = 0; m < 3; ++m) face.atom_vecs[m] = all_vecs_[static_cast<std::size_t>(indices[m])];
    // The normal follows the corner order by the right-hand rule; altitude is the plane's signed
    // distance from the origin, positive when the origin is on the inner side.
    face.normal = unit(cross(diff(face.atom_vecs[1], face.atom_vecs[0]), diff(face.atom_vecs[2], face.atom_vecs[0])));
    face.altitude = dot(face.atom_vecs[0], face.normal);
    // push_back may reallocate faces_, so a reference into it taken before create_face must not be
    // used afterwards; callers copy the faces they still need.
    faces_.push_back(std::move(face));
    return static_cast<int>(faces_.size()) - 1;
}

// Faces are marked dead rather than erased, so face numbers held in neighbour lists and in queue_
// stay valid.
void ConvexHull::remove_face(int face) { faces_[static_cast<std::size_t>(face)].is_live = false; }

void ConvexHull::redirect(int outside, int old_face, int new_face) {
    // Neighbour links are symmetric: when old_face is replaced, the face across that edge must
    // point to new_face; a missing or absent link means the surface is already inconsistent.
    if (outside == NO_FACE) throw ConvexHullError(std::string(DEGENERATE) + " (a face lost its neighbour).");
    ConvexFace& face = faces_[static_cast<std::size_t>(outside)];
    const int slot = slot_of_neighbor(face, old_face);
    if (slot < 0) throw ConvexHullError(std::string(DEGENERATE) + " (faces out of step).");
    face.neighbors[slot] = new_face;
}

bool ConvexHull::try_offer(int face, const std::pair<int, Vec3>& satellite) {
    ConvexFace& target = faces_[static_cast<std::size_t>(face)];
    if (dot(satellite.second, target.normal) - STRICTLY_ABOVE > target.altitude) {
        target.satellites.push_back(satellite);
        return true;
    }
    return false;
}

void ConvexHull::offer(int face, const std::pair<int, Vec3>& satellite) { try_offer(face, satellite); }

void ConvexHull::count_operation() {
    // The budget is 10000 + 1000 n, e.g. 110000 for 100 points; each augment, check, flip, merge
    // and elimination spends one.
    if (--operations_left_ < 0) throw ConvexHullError(std::string(DEGENERATE) + " (the surface repairs do not settle).");
}

void ConvexHull::build_three_dimensional() {
    const std::size_t n = all_vecs_.size();
    operations_left_ = 10000 + 1000 * static_cast<long>(n);
    // Starting points: the largest x, y and z among points not yet chosen (first of equals).
    std::vector<int> start;
    std::vector<bool> chosen(n, false);
    for (int k = 0; k < 3; ++k) {
        int best = -1;
        for (std::size_t i = 0; i < n; ++i) {
            if (!chosen[i] && (best < 0 || all_vecs_[i][k] > all_vecs_[static_cast<std::size_t>(best)][k])) best = static_cast<int>(i);
        }
        chosen[static_cast<std::size_t>(best)] = true;
        start.push_back(best);
    }
    const Vec3& p0 = all_vecs_[static_cast<std::size_t>(start[0])];
    // m is not normalised, so the 1e-05 coplanarity test below scales with the base triangle's
    // size.
    const Vec3 m = cross(diff(all_vecs_[static_cast<std::size_t>(start[1])], p0), diff(all_vecs_[static_cast<std::size_t>(start[2])], p0));
    const double d = dot(m, p0);
    const Vec3 base_centroid = get_centroid(std::array<Vec3, 3>{p0, all_vecs_[static_cast<std::size_t>(start[1])],
                                                                all_vecs_[static_cast<std::size_t>(start[2])]});
    // The fourth corner is the off-plane point least in the direction of the base centroid, i.e.
    // on the far side from the base; if none is off the plane, the first remaining point is used.
    int fourth = -1;
    int first_remaining = -1;
    for (std::size_t i = 0; i < n; ++i) {
        if (chosen[i]) continue;
        if (first_remaining < 0) first_remaining = static_cast<int>(i);
        if (std::fabs(dot(m, all_vecs_[i]) - d) < 1e-05) continue;
        if (fourth < 0 || dot(all_vecs_[i], base_centroid) < dot(all_vecs_[static_cast<std::size_t>(fourth)], base_centroid)) {
            fourth = static_cast<int>(i);
        }
    }
    if (fourth < 0) fourth = first_remaining;
    chosen[static_cast<std::size_t>(fourth)] = true;
    start.push_back(fourth);

    const Vec3 centre = get_centroid(std::array<Vec3, 4>{all_vecs_[static_cast<std::size_t>(start[0])], all_vecs_[static_cast<std::size_t>(start[1])],
                                                         all_vecs_[static_cast<std::size_t>(start[2])], all_vecs_[static_cast<std::size_t>(start[3])]});
    // Shifting every point to the tetrahedron's centre puts the origin inside the hull; the
    // altitudes, the cone test and the separating planes through the origin all rely on that.
    for (Vec3& v : all_vecs_) v = diff(v, centre);

    constexpr std::array<std::array<int, 3>, 4> START_FACES{{{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}}};
    constexpr std::array<int, 4> OPPOSITE{3, 2, 1, 0};
    // A start face whose normal points towards the opposite corner is turned round; swapping
    // corners 0 and 2 makes the corner order match the reversed normal.
    for (int f = 0; f < 4; ++f) {
        const auto& corners = START_FACES[static_cast<std::size_t>(f)];
        const int face = create_face({start[static_cast<std::size_t>(corners[0])], start[static_cast<std::size_t>(corners[1])],
                                      start[static_cast<std::size_t>(corners[2])]});
        ConvexFace& created = faces_[static_cast<std::size_t>(face)];
        const Vec3& opposite = all_vecs_[static_cast<std::size_t>(start[static_cast<std::size_t>(OPPOSITE[static_cast<std::size_t>(f)])])];
        if (created.altitude < ABOVE_TOLERANCE && dot(opposite, created.normal) > 0.0) {
            created.normal = invert(created.normal);
            created.altitude = -created.altitude;
            std::swap(created.atom_indices[0], created.atom_indices[2]);
            std::swap(created.atom_vecs[0], created.atom_vecs[2]);
        }
    }
    // Each other point goes to the first start face it lies above and whose cone from the origin
    // contains it; a point above no face is inside the tetrahedron and is dropped.
    for (std::size_t i = 0; i < n; ++i) {
        if (chosen[i]) continue;
        const Vec3& p = all_vecs_[i];
        for (int f = 0; f < 4; ++f) {
            const ConvexFace& face = faces_[static_cast<std::size_t>(f)];
            if (dot(p, face.normal) < face.altitude + ABOVE_TOLERANCE) continue;
            bool in_cone = true;
            for (int k = 0; k < 3 && in_cone; ++k) {
                in_cone = dot(p, cross(face.atom_vecs[static_cast<std::size_t>(wrap(k - 1))], face.atom_vecs[static_cast<std::size_t>(k)])) >= 0.0;
            }
            if (!in_cone) continue;
            faces_[static_cast<std::size_t>(f)].satellites.emplace_back(static_cast<int>(i), p);
            break;
        }
    }
    // Neighbour k is the other start face holding both corners of edge k; every two faces of a
    // tetrahedron share one edge, so each slot is filled.
    for (int f = 0; f < 4; ++f) {
        ConvexFace& face = faces_[static_cast<std::size_t>(f)];
        for (int k = 0; k < 3; ++k) {
            const int a = face.atom_indices[static_cast<std::size_t>(wrap(k - 1))];
            const int b = face.atom_indices[static_cast<std::size_t>(k)];
            for (int g = 0; g < 4; ++g) {
                if (g != f && slot_of_point(faces_[static_cast<std::size_t>(g)], a) >= 0 &&
                    slot_of_point(faces_[static_cast<std::size_t>(g)], b) >= 0) {
                    face.neighbors[static_cast<std::size_t>(k)] = g;
                }
            }
        }
        if (!face.satellites.empty()) queue_.push_back(f);
    }
    // queue_ grows while it is being read, as augment and check_operations add faces that still
    // hold satellites; entries for dead faces are skipped.
    for (std::size_t q = 0; q < queue_.size(); ++q) {
        if (faces_[static_cast<std::size_t>(queue_[q])].is_live) augment(queue_[q]);
    }
    queue_.clear();
}

void ConvexHull::augment(int f) {
    count_operation();
    ConvexFace& face = faces_[static_cast<std::size_t>(f)];
    if (face.satellites.empty()) return;
    // The satellite farthest above the face becomes a hull vertex; it is erased first, so it is
    // never offered again, even when the split below is abandoned.
    std::size_t farthest = 0;
    for (std::size_t s = 1; s < face.satellites.size(); ++s) {
        if (dot(face.satellites[s].second, face.normal) > dot(face.satellites[farthest].second, face.normal)) farthest = s;
    }
    const auto [point, p] = face.satellites[farthest];
    face.satellites.erase(face.satellites.begin() + static_cast<std::ptrdiff_t>(farthest));
    const std::array<int, 3> i = face.atom_indices;
    // Corner set k joins the point to old edge k, namely (i2, i0), (i0, i1) or (i1, i2), so new
    // face k inherits old neighbour k.
    const std::array<std::array<int, 3>, 3> corners{{{point, i[2], i[0]}, {point, i[0], i[1]}, {point, i[1], i[2]}}};
    for (const auto& c : corners) {
        const Vec3 b = all_vecs_[static_cast<std::size_t>(c[1])];
        const Vec3 cc = all_vecs_[static_cast<std::size_t>(c[2])];
        // A zero cross product means the point is collinear with an old edge.
        if (get_length(cross(diff(b, p), diff(cc, p))) == 0.0) {
            // A degenerate new face: the satellite is dropped; the others get another turn.
            if (!face.satellites.empty()) queue_.push_back(f);
            return;
        }
    }
    // A copy, because create_face below may reallocate faces_ and invalidate `face`.
    const ConvexFace old = face;
    remove_face(f);
    std::array<int, 3> created{};
    for (int k = 0; k < 3; ++k) created[static_cast<std::size_t>(k)] = create_face(corners[static_cast<std::size_t>(k)]);
    for (int k = 0; k < 3; ++k) {
        ConvexFace& n = faces_[static_cast<std::size_t>(created[static_cast<std::size_t>(k)])];
        // New face k is (point, i[k-1], i[k]); slot 0, the edge (i[k], point), is shared with new
        // face k+1, and slot 1, the edge (point, i[k-1]), with new face k-1.
        n.neighbors = {created[static_cast<std::size_t>(wrap(k - 2))], created[static_cast<std::size_t>(wrap(k - 1))],
                       old.neighbors[static_cast<std::size_t>(k)]};
        redirect(old.neighbors[static_cast<std::size_t>(k)], f, created[static_cast<std::size_t>(k)]);
    }
    // Separating planes through the origin and each new edge from the point.
    std::array<Vec3, 3> separators{};
    for (int m = 0; m < 3; ++m) {
        const Vec3 c = cross(old.atom_vecs[static_cast<std::size_t>(m)], p);
        separators[static_cast<std::size_t>(m)] = get_length(c) == 0.0 ? nan_vec() : unit(c);
    }
    // Each old satellite tries the new face whose wedge between the origin planes through p and
    // that face's two old corners holds it; the tolerances let a point on a shared plane try both
    // faces, and one that no face takes is dropped as inside.
    for (const auto& satellite : old.satellites) {
        const Vec3& q = satellite.second;
        for (int k = 0; k < 3; ++k) {
            const double here = dot(q, separators[static_cast<std::size_t>(k)]);
            const double before = dot(q, separators[static_cast<std::size_t>(wrap(k - 1))]);
            if (here > -ABOVE_TOLERANCE && before < ABOVE_TOLERANCE && (here > ABOVE_TOLERANCE || before < -ABOVE_TOLERANCE)) {
                if (try_offer(created[static_cast<std::size_t>(k)], satellite)) break;
            }
        }
    }
    // A new face may already have been removed by repairs started from an earlier one.
    for (const int face_number : created) {
        if (faces_[static_cast<std::size_t>(face_number)].is_live) check_operations(face_number);
    }
}

void ConvexHull::check_operations(int f) {
    // Counts nesting, not calls; the guard below decrements the count on every exit, including a
    // throw.
    if (++repair_depth_ > MAX_REPAIR_DEPTH) throw ConvexHullError(std::string(DEGENERATE) + " (the surface repairs do not settle).");
    count_operation();
    struct DepthGuard {
        int& depth;
        ~DepthGuard() { --depth; }
    } guard{repair_depth_};
    for (int k = 0; k < 3; ++k) {
        const ConvexFace& face = faces_[static_cast<std::size_t>(f)];
        const int g = face.neighbors[static_cast<std::size_t>(k)];
        if (g == NO_FACE) throw ConvexHullError(std::string(DEGENERATE) + " (a face lost its neighbour).");
        const ConvexFace& other = faces_[static_cast<std::size_t>(g)];
        // The apex is the neighbour's corner off the shared edge; if there is none, both faces
        // have the same three corners and are eliminated.
        int apex = -1;
        for (const int point : other.atom_indices) {
            if (slot_of_point(face, point) < 0) {
                apex = point;
                break;
            }
        }
        if (apex < 0) {
            eliminate(f, g);
            return;
        }
        const Vec3& x = all_vecs_[static_cast<std::size_t>(apex)];
        if (dot(x, face.normal) < face.altitude + ABOVE_TOLERANCE) continue;  // convex edge
        const auto& v = face.atom_vecs;
        // A flip replaces edge (v[k-1], v[k]) with the diagonal from f's third corner v[k-2] to
        // the apex; both resulting triangles must face away from the origin, within
        // FLIP_TOLERANCE.
        const std::array<std::array<Vec3, 3>, 2> flipped{{{v[static_cast<std::size_t>(k)], v[static_cast<std::size_t>(wrap(k - 2))], x},
                                                          {v[static_cast<std::size_t>(wrap(k - 1))], x, v[static_cast<std::size_t>(wrap(k - 2))]}}};
        bool acceptable = true;
        for (const auto& triangle : flipped) {
            const Vec3 m = cross(diff(triangle[1], triangle[0]), diff(triangle[2], triangle[0]));
            if (dot(triangle[0], m) > FLIP_TOLERANCE) continue;
            acceptable = false;
            break;
        }
        if (acceptable) {
            flip(f, g);
            return;
        }
        // When a flip would fold the surface, and the neighbour across edge k-1 or k-2 also
        // borders g, the three faces meet at one corner of f and are merged into one triangle.
        const int before = face.neighbors[static_cast<std::size_t>(wrap(k - 1))];
        const int after = face.neighbors[static_cast<std::size_t>(wrap(k - 2))];
        if (slot_of_neighbor(other, before) >= 0) {
            merge(f, before, g);
            return;
        }
        if (slot_of_neighbor(other, after) >= 0) {
            merge(f, g, after);
            return;
        }
    }
    // Reached only when every edge is convex; a face still holding satellites is queued for
    // another augment.
    if (!faces_[static_cast<std::size_t>(f)].satellites.empty()) queue_.push_back(f);
}

void ConvexHull::flip(int f, int g) {
    count_operation();
    // Copies, since create_face below may reallocate faces_; the new faces are (g[s_g], x_g, x_f)
    // and (f[s_f], x_f, x_g), sharing the edge x_f to x_g.
    const ConvexFace old_f = faces_[static_cast<std::size_t>(f)];
    const ConvexFace old_g = faces_[static_cast<std::size_t>(g)];
    const int s_f = slot_of_neighbor(old_f, g);
    const int s_g = slot_of_neighbor(old_g, f);
    const auto third_point = [](const ConvexFace& of, const ConvexFace& other) {
        for (const int point : of.atom_indices) {
            if (slot_of_point(other, point) < 0) return point;
        }
        return -1;
    };
    const int x_f = third_point(old_f, old_g);
    const int x_g = third_point(old_g, old_f);
    if (s_f < 0 || s_g < 0 || x_f < 0 || x_g < 0) throw ConvexHullError(std::string(DEGENERATE) + " (faces out of step).");
    remove_face(f);
    remove_face(g);
    const int n0 = create_face({old_g.atom_indices[static_cast<std::size_t>(s_g)], old_g.atom_indices[static_cast<std::size_t>(wrap(s_g - 2))], x_f});
    const int n1 = create_face({old_f.atom_indices[static_cast<std::size_t>(s_f)], old_f.atom_indices[static_cast<std::size_t>(wrap(s_f - 2))], x_g});
    const int f_side_0 = old_f.neighbors[static_cast<std::size_t>(wrap(s_f - 1))];
    const int g_side_0 = old_g.neighbors[static_cast<std::size_t>(wrap(s_g - 2))];
    const int g_side_1 = old_g.neighbors[static_cast<std::size_t>(wrap(s_g - 1))];
    const int f_side_1 = old_f.neighbors[static_cast<std::size_t>(wrap(s_f - 2))];
    faces_[static_cast<std::size_t>(n0)].neighbors = {f_side_0, g_side_0, n1};
    faces_[static_cast<std::size_t>(n1)].neighbors = {g_side_1, f_side_1, n0};
    redirect(f_side_0, f, n0);
    redirect(g_side_0, g, n0);
    redirect(g_side_1, g, n1);
    redirect(f_side_1, f, n1);
    // Satellites go to the side of the new edge's plane through the origin they lie on.
    const ConvexFace& first = faces_[static_cast<std::size_t>(n0)];
    const Vec3 separator_direction = cross(first.atom_vecs[2], first.atom_vecs[1]);
    const Vec3 separator = get_length(separator_direction) == 0.0 ? nan_vec() : unit(separator_direction);
    for (const ConvexFace* old : {&old_f, &old_g}) {
        for (const auto& satellite : old->satellites) offer(dot(satellite.second, separator) < 0.0 ? n0 : n1, satellite);
    }
    for (const int face : {n0, n1}) {
        if (faces_[static_cast<std::size_t>(face)].is_live) check_operations(face);
    }
}

void ConvexHull::merge(int f, int second, int third) {
    count_operation();
    const ConvexFace old_f = faces_[static_cast<std::size_t>(f)];
    const int h = slot_of_neighbor(old_f, third);
    const ConvexFace& second_face = faces_[static_cast<std::size_t>(second)];
    int apex = -1;
    for (const int point : second_face.atom_indices) {
        // There is no break, so the last corner of second that is not in f is taken.
        if (slot_of_point(old_f, point) < 0) apex = point;
    }
    if (h < 0 || apex < 0) throw ConvexHullError(std::string(DEGENERATE) + " (faces out of step).");
    const std::array<int, 3> group{f, second, third};
    std::array<int, 3> outside{NO_FACE, NO_FACE, NO_FACE};
    for (int k = 0; k < 3; ++k) {
        for (const int neighbor : faces_[static_cast<std::size_t>(group[static_cast<std::size_t>(k)])].neighbors) {
            // Each face in the group supplies its first neighbour outside the group; if it has
            // none, outside[k] stays NO_FACE and redirect below throws.
            if (std::find(group.begin(), group.end(), neighbor) == group.end()) {
                outside[static_cast<std::size_t>(k)] = neighbor;
                break;
            }
        }
    }
    for (const int face : group) remove_face(face);
    // The common corner old_f[h - 1] leaves the hull.
    const int merged = create_face({old_f.atom_indices[static_cast<std::size_t>(wrap(h - 2))], apex,
                                    old_f.atom_indices[static_cast<std::size_t>(h)]});
    faces_[static_cast<std::size_t>(merged)].neighbors = outside;
    for (int k = 0; k < 3; ++k) redirect(outside[static_cast<std::size_t>(k)], group[static_cast<std::size_t>(k)], merged);
    // Satellites of the three removed faces move to the merged face only if they lie above it; the
    // rest are inside and dropped.
    for (const int face : group) {
        const auto satellites = faces_[static_cast<std::size_t>(face)].satellites;
        for (const auto& satellite : satellites) offer(merged, satellite);
    }
    check_operations(merged);
}

void ConvexHull::eliminate(int f, int g) {
    count_operation();
    const auto first_other = [&](int of, int except) {
        for (const int neighbor : faces_[static_cast<std::size_t>(of)].neighbors) {
            if (neighbor != except) return neighbor;
        }
        return NO_FACE;
    };
    // f and g share all corners; the first other neighbour of each is linked to the first other
    // neighbour of the partner, closing the surface over the pair, and repairs continue from
    // beside_f.
    const int beside_f = first_other(f, g);
    const int beside_g = first_other(g, f);
    if (beside_f == NO_FACE || beside_g == NO_FACE) throw ConvexHullError(std::string(DEGENERATE) + " (a face lost its neighbour).");
    redirect(beside_f, f, beside_g);
    redirect(beside_g, g, beside_f);
    remove_face(f);
    remove_face(g);
    check_operations(beside_f);
}

void ConvexHull::compute_area_and_volume() {
    // Pyramids from the interior origin over every face.
    double pyramids = 0.0;
    for (ConvexFace& face : faces_) {
        if (!face.is_live) continue;
        face.surface_area = get_triangle_area(face.atom_vecs[0], face.atom_vecs[1], face.atom_vecs[2]);
        surface_area_ += face.surface_area;
        pyramids += face.surface_area * face.altitude;
    }
    volume_ = pyramids / 3.0;
}

void ConvexHull::compute_edges() {
    // Each undirected edge is counted once as (smaller, larger) index, found by linear search, so
    // the cost is quadratic in the number of edges.
    std::vector<std::pair<int, int>> seen;
    for (const ConvexFace& face : faces_) {
        if (!face.is_live) continue;
        for (int m = 0; m < 3; ++m) {
            const int a = face.atom_indices[static_cast<std::size_t>(wrap(m - 1))];
            const int b = face.atom_indices[static_cast<std::size_t>(m)];
            const std::pair<int, int> edge{std::min(a, b), std::max(a, b)};
            if (std::find(seen.begin(), seen.end(), edge) != seen.end()) continue;
            seen.push_back(edge);
            const int neighbor = face.neighbors[static_cast<std::size_t>(m)];
            if (neighbor == NO_FACE) continue;
            // An edge whose two faces have normals with cosine 0.9999 or more lies inside one flat
            // polygon, a diagonal, and is left out.
            if (dot(face.normal, faces_[static_cast<std::size_t>(neighbor)].normal) < EDGE_COPLANARITY) edge_indices_.push_back(edge);
        }
    }
}

}  // namespace morphalyst
