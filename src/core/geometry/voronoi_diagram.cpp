/*
 * Builds the Voronoi diagram of a set of atoms as the dual of a Delaunay tetrahedralisation and
 * answers per-atom, per-pair and wireframe queries from it. The constructor checks and shifts the
 * atoms, sorts them outward from their centroid, inserts their distinct positions after the four
 * outer corners and hands the tetrahedra to derive_faces; if that reports a defect, or the
 * flip-based build throws a runtime_error, it rebuilds exactly and throws when a defect remains.
 * create_dict_voronoi_faces walks the ring of tetrahedra around each atom pair, turning their
 * circumcentres into a face. Faces are keyed by the rounded fractional midpoint of their pair,
 * which lets get_voronoi_face find the face of any periodic image in the home cell.
 */
#include "core/geometry/voronoi_diagram.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <unordered_set>

#include "core/geometry/exact_delaunay.hpp"
#include "core/geometry/voronoi_consistency.hpp"
#include "core/structures/cell_transformation.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst {
namespace {

// Atoms must keep this distance (Å) from the faces of the outer tetrahedron.
constexpr double OUTER_MARGIN = 1.0;
// Fractional window of the tetrahedra drawn around the home cell.
constexpr double CELL_WINDOW_LOW = -1e-05;
constexpr double CELL_WINDOW_HIGH = 1.00001;

// The diagram is built around the atoms' own centre, rounded per axis to a multiple of this
// (Å): atoms near the origin (every crystal's block of cells) are not moved at all, and a
// compact group far away moves by a round amount that leaves its coordinates exact.
constexpr double SHIFT_GRID = 64.0;

std::string describe_position(const Vec3& position) {
    char text[160];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", position[0], position[1], position[2]);
    return text;
}

// The shift that brings the middle of the atoms' bounding box near the origin.
Vec3 get_construction_shift(const std::vector<VoronoiAtom>& atoms) {
    Vec3 shift{};
    for (std::size_t k = 0; k < 3; ++k) {
        double low = atoms.front().vec_cart[k];
        double high = low;
        for (const VoronoiAtom& atom : atoms) {
            low = std::min(low, atom.vec_cart[k]);
            high = std::max(high, atom.vec_cart[k]);
        }
        // Halving each end before adding keeps the sum finite for finite bounds; a non-finite
        // middle leaves the axis unshifted so check_atoms reports the coordinate. Example: a
        // middle of 100 Å gives 1.5625, rounded to 2, a shift of 128 Å; a middle of 30 Å rounds to
        // 0.
        const double middle = low / 2.0 + high / 2.0;
        shift[k] = std::isfinite(middle) ? SHIFT_GRID * std::nearbyint(middle / SHIFT_GRID) : 0.0;
    }
    return shift;
}

void check_atoms(const std::vector<VoronoiAtom>& atoms, const Vec3& shift) {
    std::unordered_set<int> indices;
    for (const VoronoiAtom& atom : atoms) {
        // Atoms are checked one by one, the repeated index first, so the first problem met is the
        // one reported.
        if (!indices.insert(atom.index).second) {
            throw std::invalid_argument("The Voronoi diagram needs distinct atoms: the atom index " +
                                        std::to_string(atom.index) + " appears twice.");
        }
        if (!std::isfinite(atom.vec_cart[0]) || !std::isfinite(atom.vec_cart[1]) || !std::isfinite(atom.vec_cart[2])) {
            throw std::invalid_argument("The Voronoi diagram cannot include the atom with index " +
                                        std::to_string(atom.index) + " at " + describe_position(atom.vec_cart) +
                                        ": its position is not a finite number.");
        }
        const Vec3 shifted = diff(atom.vec_cart, shift);
        bool inside = true;
        // The face opposite corner c passes through -c/3: the plane c.x = -|c|²/3.
        for (const Vec3& corner : OUTER_TETRAHEDRON_VECS) {
            const double squared_length = get_squared_length(corner);
            // Signed distance of the shifted atom from the face opposite this corner, positive on
            // the corner's side; all four must reach OUTER_MARGIN.
            const double height = (dot(corner, shifted) + squared_length / 3.0) / std::sqrt(squared_length);
            inside = inside && height >= OUTER_MARGIN;
        }
        if (!inside) {
            throw std::invalid_argument("The Voronoi diagram cannot include the atom with index " +
                                        std::to_string(atom.index) + " at " + describe_position(atom.vec_cart) +
                                        " Å: the atoms spread too far (every atom must lie within about 500 Å of "
                                        "the middle of them all, " + describe_position(shift) + " Å).");
        }
    }
}

std::uint64_t pair_key(int a, int b) {
    // Casting through uint32 stops a negative value from sign-extending into the high half, so
    // each ordered pair of ints gets its own key.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}

}  // namespace

const VoronoiDiagram ZERO_VORONOI_DIAGRAM{};

VoronoiDiagram::VoronoiDiagram(std::vector<VoronoiAtom> atoms) : atoms_(std::move(atoms)) {
    // An empty diagram keeps no tetrahedra or faces; returning here also keeps
    // get_construction_shift from reading front() of an empty vector.
    if (atoms_.empty()) return;
    const Vec3 shift = get_construction_shift(atoms_);
    check_atoms(atoms_, shift);
    // Inserting from the centre outward keeps the walks short.
    const Vec3 centroid = get_centroid(atoms_, &VoronoiAtom::vec_cart);
    // This reorders atoms_; every tetrahedron corner and face list below refers to positions in
    // this order.
    std::stable_sort(atoms_.begin(), atoms_.end(), [&](const VoronoiAtom& a, const VoronoiAtom& b) {
        return get_squared_distance(a.vec_cart, centroid) < get_squared_distance(b.vec_cart, centroid);
    });
    // The tetrahedralisation works on shifted positions; circumcentres are shifted back.
    std::vector<Vec3> points(OUTER_TETRAHEDRON_VECS.begin(), OUTER_TETRAHEDRON_VECS.end());
    for (const VoronoiAtom& atom : atoms_) points.push_back(diff(atom.vec_cart, shift));
    std::vector<int> insertion_order;
    std::unordered_set<PositionKey, PositionKeyHash> inserted;
    for (std::size_t i = 0; i < atoms_.size(); ++i) {
        // A second atom at an occupied position would only leave flat tetrahedra behind.
        if (inserted.insert(quantize(atoms_[i].vec_cart)).second) insertion_order.push_back(static_cast<int>(i) + 4);
    }
    std::string defect;
    try {
        DelaunayTetrahedralisation tetrahedralisation(points);
        for (const int point : insertion_order) tetrahedralisation.insert(point);
        statistics_ = tetrahedralisation.statistics();
        defect = derive_faces(tetrahedralisation.finish(), shift);
    } catch (const std::runtime_error& error) {
        defect = error.what();
    }
    if (defect.empty()) return;
    // The flips cannot settle some degenerate groups (four coplanar atoms on one circle,
    // atoms coplanar only up to rounding): build the tetrahedralisation again by exact
    // insertion, which settles every one of them.
    statistics_.rebuilt_exactly = true;
    // derive_faces replaces the tetrahedra and clears every face container, so nothing from the
    // first attempt remains; errors from the exact build are not caught here.
    defect = derive_faces(build_exact_delaunay(points, insertion_order), shift);
    if (!defect.empty()) {
        throw std::runtime_error("The Voronoi diagram cannot be built: the atom positions are too degenerate, " + defect +
                                 ", so cell volumes and faces would be wrong.");
    }
}

std::string VoronoiDiagram::derive_faces(std::vector<DelaunayTetrahedron> tetrahedra, const Vec3& shift) {
    tetrahedra_ = std::move(tetrahedra);
    const bool is_shifted = shift != Vec3{};
    for (DelaunayTetrahedron& tetrahedron : tetrahedra_) {
        // Subtracting 4 turns point numbers back into positions in atoms_, and circumcentres move
        // back to the input frame.
        for (int& atom : tetrahedron.atoms) atom -= 4;
        if (is_shifted) tetrahedron.circumcenter = add_vec(tetrahedron.circumcenter, shift);
    }
    voronoi_faces_.clear();
    face_positions_.clear();
    faces_of_atom_.clear();
    first_open_inner_atom_ = -1;
    const std::vector<char> inner = find_inner_atoms(atoms_.size(), tetrahedra_);
    create_dict_voronoi_faces(inner);
    return describe_cell_defect(atoms_, tetrahedra_, inner, voronoi_faces_, first_open_inner_atom_);
}

void VoronoiDiagram::store_face(VoronoiFace face) {
    // The same key get_voronoi_face builds after moving a midpoint into the home cell.
    const PositionKey key = quantize(midpoint(face.axis_atoms[0].vec_fract, face.axis_atoms[1].vec_fract));
    const auto [found, is_new] = face_positions_.try_emplace(key, voronoi_faces_.size());
    // Replacing in place keeps the face's slot, so the index already in face_positions_ still
    // points to it.
    if (is_new) {
        voronoi_faces_.push_back(std::move(face));
    } else {
        voronoi_faces_[found->second] = std::move(face);  // a later pair replaces the earlier one in place
    }
}

void VoronoiDiagram::create_dict_voronoi_faces(const std::vector<char>& inner) {
    // Every tetrahedron joins the groups of its six atom pairs (atoms sorted by index);
    // groups come in order of first appearance and list their tetrahedra in creation order.
    struct Entry {
        std::uint64_t pair;
        std::size_t sequence;
        int tetrahedron;
        int atom_a;
        int atom_b;
    };
    std::vector<Entry> entries;
    entries.reserve(tetrahedra_.size() * 6);
    for (std::size_t t = 0; t < tetrahedra_.size(); ++t) {
        std::array<int, 4> sorted = tetrahedra_[t].atoms;
        std::sort(sorted.begin(), sorted.end(), [&](int a, int b) {
            return atoms_[static_cast<std::size_t>(a)].index < atoms_[static_cast<std::size_t>(b)].index;
        });
        std::size_t pair_number = 0;
        for (int i = 0; i < 4; ++i) {
            for (int j = i + 1; j < 4; ++j) {
                // sequence = t * 6 + pair number orders entries by tetrahedron creation, then
                // pair; tetrahedron 2's third pair gets 14.
                entries.push_back({pair_key(sorted[i], sorted[j]), t * 6 + pair_number++, static_cast<int>(t),
                                   sorted[i], sorted[j]});
            }
        }
    }
    // Each pair's entries form one run, earliest tetrahedron first; sequences are unique, so the
    // order is fully determined.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.pair != b.pair ? a.pair < b.pair : a.sequence < b.sequence;
    });
    std::vector<std::pair<std::size_t, std::size_t>> groups;  // (begin, end) in entries
    for (std::size_t begin = 0; begin < entries.size();) {
        std::size_t end = begin + 1;
        while (end < entries.size() && entries[end].pair == entries[begin].pair) ++end;
        groups.emplace_back(begin, end);
        begin = end;
    }
    // A run begins with its earliest entry, so ordering by that sequence gives order of first
    // appearance.
    std::sort(groups.begin(), groups.end(),
              [&](const auto& a, const auto& b) { return entries[a.first].sequence < entries[b.first].sequence; });

    std::vector<PositionKey> rounded_centres;
    rounded_centres.reserve(tetrahedra_.size());
    // Rounding each circumcentre once gives a vertex shared by several faces the same value in
    // each, which get_data_single_atom needs to number it once.
    for (const DelaunayTetrahedron& tetrahedron : tetrahedra_) rounded_centres.push_back(quantize(tetrahedron.circumcenter));

    std::vector<int> members;
    std::vector<Vec3> ring;
    for (const auto& [begin, end] : groups) {
        members.clear();
        for (std::size_t e = begin; e < end; ++e) members.push_back(entries[e].tetrahedron);
        const auto take = [&](int tetrahedron) {
            const auto found = std::find(members.begin(), members.end(), tetrahedron);
            if (found == members.end()) return false;
            members.erase(found);
            return true;
        };
        const auto is_member = [&](int tetrahedron) {
            return std::find(members.begin(), members.end(), tetrahedron) != members.end();
        };
        // Around the pair's edge: start, step to "right", follow the ring until "left".
        const int start = members.front();
        int left = NO_TETRAHEDRON;
        int right = NO_TETRAHEDRON;
        // Of start's neighbours that also contain the edge, the first becomes left and the second
        // right; with fewer than two the ring cannot close.
        for (const int neighbor : tetrahedra_[static_cast<std::size_t>(start)].neighbors) {
            if (neighbor == NO_TETRAHEDRON || !is_member(neighbor)) continue;
            if (left == NO_TETRAHEDRON) {
                left = neighbor;
            } else if (right == NO_TETRAHEDRON) {
                right = neighbor;
            }
        }
        const int atom_a = entries[begin].atom_a;
        const int atom_b = entries[begin].atom_b;
        // Around an edge from an inner atom the ring must close.
        const auto note_open_ring = [&] {
            if (first_open_inner_atom_ >= 0) return;
            if (inner[static_cast<std::size_t>(atom_a)]) {
                first_open_inner_atom_ = atom_a;
            } else if (inner[static_cast<std::size_t>(atom_b)]) {
                first_open_inner_atom_ = atom_b;
            }
        };
        if (right == NO_TETRAHEDRON) {
            note_open_ring();
            continue;
        }
        // start and right leave members so the walk cannot turn back, while left stays so the walk
        // can reach it and close.
        take(start);
        take(right);
        ring.assign({rounded_centres[static_cast<std::size_t>(start)], rounded_centres[static_cast<std::size_t>(right)]});
        int current = right;
        bool closed = false;
        // Example: four tetrahedra t0 (start), left t1, right t3 around the edge; the walk visits
        // t3, t2, t1 and closes with centres of t0, t3, t2, t1.
        while (!closed) {
            int next = NO_TETRAHEDRON;
            // The first neighbour still in members is the next tetrahedron round the edge.
            for (const int neighbor : tetrahedra_[static_cast<std::size_t>(current)].neighbors) {
                if (neighbor != NO_TETRAHEDRON && is_member(neighbor)) {
                    next = neighbor;
                    break;
                }
            }
            if (next == NO_TETRAHEDRON) break;  // open ring: the pair lies on the boundary
            take(next);
            ring.push_back(rounded_centres[static_cast<std::size_t>(next)]);
            closed = next == left;
            current = next;
        }
        if (!closed) {
            note_open_ring();
            continue;
        }
        const VoronoiAtom& a = atoms_[static_cast<std::size_t>(atom_a)];
        const VoronoiAtom& b = atoms_[static_cast<std::size_t>(atom_b)];
        store_face(VoronoiFace({a, b}, ring));
    }

    // Each atom's faces, ordered by the partner's place in the atom list.
    std::unordered_map<int, std::size_t> position_of_index;
    // Indices are distinct, as check_atoms requires, so each maps to exactly one position.
    for (std::size_t i = 0; i < atoms_.size(); ++i) position_of_index.emplace(atoms_[i].index, i);
    for (std::size_t f = 0; f < voronoi_faces_.size(); ++f) {
        faces_of_atom_[voronoi_faces_[f].axis_atoms[0].index].push_back(f);
        faces_of_atom_[voronoi_faces_[f].axis_atoms[1].index].push_back(f);
    }
    for (auto& [index, faces] : faces_of_atom_) {
        // The index is copied into the capture because C++17 lambdas cannot capture structured
        // bindings.
        const auto partner_position = [&, index = index](std::size_t f) {
            const auto& axis = voronoi_faces_[f].axis_atoms;
            return position_of_index.at(axis[0].index == index ? axis[1].index : axis[0].index);
        };
        std::sort(faces.begin(), faces.end(),
                  [&](std::size_t a, std::size_t b) { return partner_position(a) < partner_position(b); });
    }
}

const VoronoiFace* VoronoiDiagram::find_voronoi_face(const PositionKey& key) const {
    const auto found = face_positions_.find(key);
    return found == face_positions_.end() ? nullptr : &voronoi_faces_[found->second];
}

VoronoiCellData VoronoiDiagram::get_data_single_atom(const VoronoiAtom& atom) const {
    VoronoiCellData data;
    const auto found = faces_of_atom_.find(atom.index);
    // An index with no stored face yields zero volume and area and no vertices.
    if (found == faces_of_atom_.end()) return data;
    std::unordered_map<PositionKey, int, PositionKeyHash> vertex_numbers;
    std::unordered_set<std::uint64_t> edge_keys;
    for (const std::size_t f : found->second) {
        const VoronoiFace& face = voronoi_faces_[f];
        data.volume += face.pyramid_volume;
        data.surface_area += face.surface_area;
        std::vector<int> numbers;
        numbers.reserve(face.voronoi_vertices.size());
        for (const Vec3& vertex : face.voronoi_vertices) {
            // Vertices are numbered by first appearance; an exact match of a rounded circumcentre
            // reuses its number.
            const auto [entry, is_new] = vertex_numbers.try_emplace(vertex, static_cast<int>(data.voronoi_vertices.size()));
            if (is_new) data.voronoi_vertices.push_back(vertex);
            numbers.push_back(entry->second);
        }
        // Consecutive vertices form the face's edges, the last joined to the first, so numbers [0,
        // 1, 2] give (0, 2), (0, 1), (1, 2); each edge is stored low-high and once, since two
        // faces of the cell share it; an empty face never enters the loop.
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            const int a = numbers[(i + numbers.size() - 1) % numbers.size()];
            const int b = numbers[i];
            const IndexPair edge{std::min(a, b), std::max(a, b)};
            if (edge_keys.insert(pair_key(edge.first, edge.second)).second) data.edges.push_back(edge);
        }
    }
    return data;
}

VoronoiFace VoronoiDiagram::get_voronoi_face(const VoronoiAtom& atom1, const VoronoiAtom& atom2,
                                             const Mat3& matrix_to_cart) const {
    const Vec3 middle = midpoint(atom1.vec_fract, atom2.vec_fract);
    // The midpoint's cell indices give the whole-cell shift that moves it onto the stored copy in
    // the home cell, and later move the stored vertices to the requested image.
    const std::array<int, 3> cell = get_cell_indices(middle);
    const Vec3 shift_fract{static_cast<double>(cell[0]), static_cast<double>(cell[1]), static_cast<double>(cell[2])};
    const VoronoiFace* stored = find_voronoi_face(quantize(diff(middle, shift_fract)));
    if (stored == nullptr) return ZERO_VORONOI_FACE;
    const Vec3 stored_axis = diff(stored->axis_atoms[0].vec_cart, stored->axis_atoms[1].vec_cart);
    const Vec3 axis = diff(atom1.vec_cart, atom2.vec_cart);
    if (get_length(stored_axis) == 0.0 || get_length(axis) == 0.0) return ZERO_VORONOI_FACE;
    // A different pair can round to the same midpoint key, so the stored pair must be parallel to
    // the requested one (|cos| at least 0.9999) or the zero face is returned.
    if (std::fabs(dot(unit(stored_axis), unit(axis))) < 0.9999) return ZERO_VORONOI_FACE;
    const Vec3 shift = coordinate_transformation(shift_fract, matrix_to_cart);
    std::vector<Vec3> vertices;
    vertices.reserve(stored->voronoi_vertices.size());
    for (const Vec3& vertex : stored->voronoi_vertices) vertices.push_back(add_vec(vertex, shift));
    return VoronoiFace({atom1, atom2}, std::move(vertices));
}

VoronoiWireframe VoronoiDiagram::get_voronoi_vertices_and_edges_around_cell() const {
    // The window reaches 1e-5 past each cell face, so atoms on the cell boundary count.
    const auto in_window = [](const Vec3& v) {
        return v[0] > CELL_WINDOW_LOW && v[0] < CELL_WINDOW_HIGH && v[1] > CELL_WINDOW_LOW && v[1] < CELL_WINDOW_HIGH &&
               v[2] > CELL_WINDOW_LOW && v[2] < CELL_WINDOW_HIGH;
    };
    VoronoiWireframe wireframe;
    std::vector<int> position_in_list(tetrahedra_.size(), -1);
    for (std::size_t t = 0; t < tetrahedra_.size(); ++t) {
        const auto& atoms = tetrahedra_[t].atoms;
        // A tetrahedron is kept when any of its atoms lies in the window; its circumcentre becomes
        // a vertex numbered by its place in the list.
        const bool valid = std::any_of(atoms.begin(), atoms.end(), [&](int atom) {
            return in_window(atoms_[static_cast<std::size_t>(atom)].vec_fract);
        });
        if (!valid) continue;
        position_in_list[t] = static_cast<int>(wireframe.vertices.size());
        wireframe.vertices.push_back(tetrahedra_[t].circumcenter);
    }
    for (std::size_t t = 0; t < tetrahedra_.size(); ++t) {
        if (position_in_list[t] < 0) continue;
        // Each adjacent pair of kept tetrahedra is seen from both sides; keeping only the view
        // from the lower number records each edge once.
        for (const int neighbor : tetrahedra_[t].neighbors) {
            // Tetrahedra are listed in creation order, so a later position is a larger number.
            if (neighbor == NO_TETRAHEDRON || position_in_list[static_cast<std::size_t>(neighbor)] < 0 ||
                static_cast<std::size_t>(neighbor) < t) {
                continue;
            }
            wireframe.edges.emplace_back(position_in_list[t], position_in_list[static_cast<std::size_t>(neighbor)]);
        }
    }
    return wireframe;
}

}  // namespace morphalyst
