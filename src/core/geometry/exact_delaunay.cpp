/*
 * Builds the Delaunay tetrahedralisation by Bowyer-Watson insertion, with every orientation and
 * in-sphere decision taken by ExactPointSet. ExactInsertion keeps its cells in reusable slots with
 * a free list. Each insert walks from the last new cell to a cell holding the point, grows the
 * cavity of cells whose circumsphere strictly holds it, and refills that cavity with cells joining
 * the point to the cavity's boundary faces. finish keeps the cells free of outer corners, orders
 * them by creation number and substitutes the exact circumcentre for thin ones.
 */
#include "core/geometry/exact_delaunay.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "core/geometry/exact_predicates.hpp"

namespace morphalyst {
namespace {

// Below this volume relative to the product of its edge lengths a tetrahedron's double
// circumcentre is not trusted and the exact one is rounded instead.
constexpr double THIN_TETRAHEDRON = 1e-06;

// Slots are reused, so `number`, which only increases, orders cells independently of the slot they
// occupy.
struct Cell {
    std::array<int, 4> atoms{};      // positively oriented
    std::array<int, 4> neighbors{};  // slot i: across the face opposite atoms[i]
    std::int64_t number = 0;         // creation number
    bool alive = false;
};

// Face of the cavity's boundary: the cavity cell, the slot of the face, the cell outside.
struct BoundaryFace {
    int cell;
    int slot;
    int outside;
};

// A face of a new cell through the inserted point, keyed by its other two atoms.
struct OpenFace {
    std::uint64_t key;
    int cell;
    int slot;
};

[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string("The Voronoi diagram cannot be built: ") + what + ".");
}

class ExactInsertion {
public:
    explicit ExactInsertion(const std::vector<Vec3>& points) : exact_(points) {
        std::array<int, 4> outer{0, 1, 2, 3};
        // Swapping two corners reverses the orientation, so the first cell is positive. New cells
        // copy a cell's atom order with one corner replaced, and side() reads a negative result as
        // "beyond" only under this convention.
        if (exact_.orientation(0, 1, 2, 3) < 0) std::swap(outer[0], outer[1]);
        last_ = create(outer);
    }

    void insert(int point) {
        // The order matters: collect_cavity reads neighbour links that fill_cavity rewrites, and
        // fill_cavity frees the cavity cells.
        const int start = locate(point);
        collect_cavity(start, point);
        fill_cavity(point);
    }

    std::vector<DelaunayTetrahedron> finish() const;

private:
    int create(const std::array<int, 4>& atoms) {
        int cell = 0;
        // A reused slot starts unmarked. next_number_ still advances, so creation numbers never
        // repeat.
        if (free_.empty()) {
            cell = static_cast<int>(cells_.size());
            cells_.emplace_back();
            marks_.push_back(0);
        } else {
            cell = free_.back();
            free_.pop_back();
            marks_[static_cast<std::size_t>(cell)] = 0;
        }
        cells_[static_cast<std::size_t>(cell)] = {atoms, {NO_TETRAHEDRON, NO_TETRAHEDRON, NO_TETRAHEDRON, NO_TETRAHEDRON},
                                                  next_number_++, true};
        ++n_alive_;
        return cell;
    }

    // Orientation of the cell with its corner `slot` replaced by the point: negative when
    // the point lies beyond that face.
    int side(int cell, int slot, int point) const {
        // A negative orientation puts the point and the replaced atom on opposite sides of the
        // face's plane.
        std::array<int, 4> atoms = cells_[static_cast<std::size_t>(cell)].atoms;
        atoms[static_cast<std::size_t>(slot)] = point;
        return exact_.orientation(atoms[0], atoms[1], atoms[2], atoms[3]);
    }

    bool contains(int cell, int point) const {
        for (int slot = 0; slot < 4; ++slot) {
            // Zero results do not exclude, so a point on a face, edge or corner counts as
            // contained.
            if (side(cell, slot, point) < 0) return false;
        }
        return true;
    }

    // Visibility walk from the newest cell; in a Delaunay tetrahedralisation it cannot
    // cycle, but it is bounded all the same, and a scan of every cell stands behind it.
    int locate(int point) {
        int cell = last_;
        for (int step = 0; step <= n_alive_; ++step) {
            int next = NO_TETRAHEDRON;
            for (int k = 0; k < 4 && next == NO_TETRAHEDRON; ++k) {
                // The face test starts at a different slot on each step, which varies the crossing
                // taken when several faces lie beyond the point.
                const int slot = (k + step) % 4;
                if (side(cell, slot, point) < 0) {
                    next = cells_[static_cast<std::size_t>(cell)].neighbors[static_cast<std::size_t>(slot)];
                    // A face without a neighbour belongs to the outer tetrahedron, so crossing it
                    // means the point lies outside.
                    if (next == NO_TETRAHEDRON) fail("an atom lies outside the outer tetrahedron");
                }
            }
            if (next == NO_TETRAHEDRON) return cell;
            cell = next;
        }
        for (std::size_t other = 0; other < cells_.size(); ++other) {
            if (cells_[other].alive && contains(static_cast<int>(other), point)) return static_cast<int>(other);
        }
        fail("no tetrahedron contains an atom");
    }

    // Every cell whose circumsphere holds the point strictly inside, grown from the cell
    // that contains it; with exact decisions this set is star-shaped around the point.
    void collect_cavity(int start, int point) {
        // Two marks are taken per insertion. Clearing before the counter nears its limit keeps the
        // increments from wrapping to 0, the value that cleared and new cells hold.
        if (mark_ > UINT32_MAX - 2) {
            std::fill(marks_.begin(), marks_.end(), 0);
            mark_ = 0;
        }
        // Each call uses fresh values, so marks left from earlier insertions never match and need
        // no clearing.
        const std::uint32_t inside = ++mark_;
        const std::uint32_t outside = ++mark_;
        // The start cell contains the point, so it joins the cavity without an in-sphere test.
        cavity_.assign(1, start);
        boundary_.clear();
        marks_[static_cast<std::size_t>(start)] = inside;
        for (std::size_t k = 0; k < cavity_.size(); ++k) {
            const int cell = cavity_[k];
            for (int slot = 0; slot < 4; ++slot) {
                const int neighbor = cells_[static_cast<std::size_t>(cell)].neighbors[static_cast<std::size_t>(slot)];
                if (neighbor != NO_TETRAHEDRON) {
                    std::uint32_t& mark = marks_[static_cast<std::size_t>(neighbor)];
                    if (mark == inside) continue;
                    if (mark != outside) {
                        const auto& atoms = cells_[static_cast<std::size_t>(neighbor)].atoms;
                        // Only a strictly positive result conflicts: a cell whose sphere passes
                        // through the point stays outside, so cospherical ties never enlarge the
                        // cavity.
                        const bool conflicts = exact_.in_sphere(atoms[0], atoms[1], atoms[2], atoms[3], point) > 0;
                        mark = conflicts ? inside : outside;
                        if (conflicts) {
                            cavity_.push_back(neighbor);
                            continue;
                        }
                    }
                }
                // Reached for a missing neighbour and for a neighbour judged outside, whether just
                // now or earlier from another cavity cell.
                boundary_.push_back({cell, slot, neighbor});
            }
        }
    }

    // One new cell from the point to every boundary face, linked to the cell outside and
    // to each other across the faces through the point.
    void fill_cavity(int point) {
        open_.clear();
        for (const BoundaryFace& face : boundary_) {
            std::array<int, 4> atoms = cells_[static_cast<std::size_t>(face.cell)].atoms;
            atoms[static_cast<std::size_t>(face.slot)] = point;
            // The atoms keep their slots, so slot face.slot of the new cell is the boundary face.
            // The point must lie strictly on the cavity side of that face, or the new cell would
            // be flat or inverted.
            if (exact_.orientation(atoms[0], atoms[1], atoms[2], atoms[3]) <= 0) fail("an inserted atom saw a face edge-on");
            const int cell = create(atoms);
            cells_[static_cast<std::size_t>(cell)].neighbors[static_cast<std::size_t>(face.slot)] = face.outside;
            if (face.outside != NO_TETRAHEDRON) {
                // The outside cell still points at the old cavity cell; that link is redirected to
                // the new cell.
                auto& across = cells_[static_cast<std::size_t>(face.outside)].neighbors;
                *std::find(across.begin(), across.end(), face.cell) = cell;
            }
            for (int slot = 0; slot < 4; ++slot) {
                if (slot == face.slot) continue;
                // The face opposite `slot` holds the point and the two atoms found at neither
                // `slot` nor face.slot. Every such face contains the point, so those two atoms
                // name it. Example: new atoms {7, 9, 12, p} with face.slot 3 give, for slot 0,
                // atoms 9 and 12 and the key (9 << 32) | 12.
                std::array<int, 2> edge{};
                for (int k = 0, j = 0; k < 4; ++k) {
                    if (k != slot && k != face.slot) edge[static_cast<std::size_t>(j++)] = atoms[static_cast<std::size_t>(k)];
                }
                const auto low = static_cast<std::uint32_t>(std::min(edge[0], edge[1]));
                const auto high = static_cast<std::uint32_t>(std::max(edge[0], edge[1]));
                open_.push_back({(static_cast<std::uint64_t>(low) << 32) | high, cell, slot});
            }
        }
        std::sort(open_.begin(), open_.end(), [](const OpenFace& a, const OpenFace& b) { return a.key < b.key; });
        for (std::size_t k = 0; k < open_.size(); k += 2) {
            // Each key must occur exactly twice. A key without a partner, or a third occurrence,
            // means the cavity's surface is not closed.
            if (k + 1 >= open_.size() || open_[k].key != open_[k + 1].key ||
                (k + 2 < open_.size() && open_[k + 2].key == open_[k].key)) {
                fail("the region an atom replaces is not bounded by a closed surface");
            }
            cells_[static_cast<std::size_t>(open_[k].cell)].neighbors[static_cast<std::size_t>(open_[k].slot)] =
                open_[k + 1].cell;
            cells_[static_cast<std::size_t>(open_[k + 1].cell)].neighbors[static_cast<std::size_t>(open_[k + 1].slot)] =
                open_[k].cell;
        }
        // Cavity cells are freed only now, after every new cell exists, so create cannot reuse a
        // slot whose atoms and links the boundary faces still use.
        for (const int cell : cavity_) {
            cells_[static_cast<std::size_t>(cell)].alive = false;
            free_.push_back(cell);
            --n_alive_;
        }
        // A cell touching the new point becomes the start of the next walk.
        last_ = open_.front().cell;
    }

    ExactPointSet exact_;
    std::vector<Cell> cells_;
    std::vector<std::uint32_t> marks_;
    std::uint32_t mark_ = 0;
    std::vector<int> free_;
    std::vector<int> cavity_;
    std::vector<BoundaryFace> boundary_;
    std::vector<OpenFace> open_;
    std::int64_t next_number_ = 0;
    int n_alive_ = 0;
    int last_ = 0;
};

std::vector<DelaunayTetrahedron> ExactInsertion::finish() const {
    std::vector<int> order;
    for (std::size_t cell = 0; cell < cells_.size(); ++cell) {
        const Cell& c = cells_[cell];
        if (c.alive && std::none_of(c.atoms.begin(), c.atoms.end(), [](int atom) { return atom < 4; })) {
            order.push_back(static_cast<int>(cell));
        }
    }
    // Slot order is not creation order because slots are reused; sorting by number gives the
    // creation order the result promises.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return cells_[static_cast<std::size_t>(a)].number < cells_[static_cast<std::size_t>(b)].number;
    });
    // Dropped cells keep NO_TETRAHEDRON, so a neighbour that touched an outer corner becomes no
    // neighbour.
    std::vector<int> position(cells_.size(), NO_TETRAHEDRON);
    for (std::size_t k = 0; k < order.size(); ++k) position[static_cast<std::size_t>(order[k])] = static_cast<int>(k);

    std::vector<DelaunayTetrahedron> tetrahedra;
    tetrahedra.reserve(order.size());
    for (const int cell : order) {
        const Cell& c = cells_[static_cast<std::size_t>(cell)];
        const std::array<Vec3, 4> vecs{exact_.point(c.atoms[0]), exact_.point(c.atoms[1]), exact_.point(c.atoms[2]),
                                       exact_.point(c.atoms[3])};
        DelaunayTetrahedron tetrahedron = make_delaunay_tetrahedron(static_cast<int>(c.number), c.atoms, vecs);
        const Vec3 u = diff(vecs[1], vecs[0]);
        const Vec3 v = diff(vecs[2], vecs[0]);
        const Vec3 w = diff(vecs[3], vecs[0]);
        // The triple product is six times the volume. For example, unit edges with |u.(v x w)| at
        // or below 1e-6 count as thin. The negated comparison also treats NaN as thin.
        const bool thin = !(std::fabs(dot(u, cross(v, w))) > THIN_TETRAHEDRON * get_length(u) * get_length(v) * get_length(w));
        if (tetrahedron.is_flat || thin) {
            // Thin only up to rounding: the exact corners are not coplanar.
            tetrahedron.is_flat = false;
            tetrahedron.circumcenter = exact_.circumcenter(c.atoms[0], c.atoms[1], c.atoms[2], c.atoms[3]);
            tetrahedron.squared_circumradius = get_squared_distance(tetrahedron.circumcenter, vecs[0]);
        }
        for (int slot = 0; slot < 4; ++slot) {
            const int neighbor = c.neighbors[static_cast<std::size_t>(slot)];
            tetrahedron.neighbors[static_cast<std::size_t>(slot)] =
                neighbor == NO_TETRAHEDRON ? NO_TETRAHEDRON : position[static_cast<std::size_t>(neighbor)];
        }
        tetrahedra.push_back(tetrahedron);
    }
    return tetrahedra;
}

}  // namespace

std::vector<DelaunayTetrahedron> build_exact_delaunay(const std::vector<Vec3>& points,
                                                      const std::vector<int>& insertion_order) {
    ExactInsertion insertion(points);
    for (const int point : insertion_order) insertion.insert(point);
    return insertion.finish();
}

}  // namespace morphalyst
