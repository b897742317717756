// The structure's Voronoi diagram: built over the generated atoms, then checked so that what
// the structure hands out of it (the central atoms' cells, the faces near the home cell) is
// the crystal's own, and built again over a wider block of atoms where the generated ones
// cannot vouch for it.

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "core/geometry/voronoi_atoms.hpp"
#include "core/geometry/voronoi_consistency.hpp"
#include "core/base/text_forms.hpp"
#include "core/structures/cell_transformation.hpp"
#include "core/base/numeric_conventions.hpp"
#include "core/structures/structure.hpp"
#include "core/structures/vector_ops.hpp"
#include "core/structures/voronoi_cell_certificate.hpp"

namespace morphalyst {
namespace {

// Atoms of molecule runs are known this far (Å) beyond the home cell's faces.
constexpr double BUFFERED_CELL_PADDING = 5.5;
// The first widening fills the home cell's surroundings as far as the generation radius;
// each further one reaches this much farther.
constexpr double PADDING_GROWTH = 1.5;
constexpr int MAX_WIDENINGS = 4;
// Atoms added only to the diagram count down from here, far from any structure atom's index.
constexpr int FIRST_DIAGRAM_ONLY_INDEX = INT_MAX;

VoronoiDiagram make_diagram(const std::string& filename, std::vector<VoronoiAtom> diagram_atoms) {
    try {
        return VoronoiDiagram(std::move(diagram_atoms));
    } catch (const std::invalid_argument& error) {
        throw StructureError("Cannot build the Voronoi diagram of " + filename + ": " + error.what());
    } catch (const std::runtime_error& error) {
        throw StructureError("Cannot build the Voronoi diagram of " + filename + ": " + error.what());
    }
}

}  // namespace

void Structure::check_voronoi_diagram_size(std::size_t n_atoms) const {
    const std::size_t allowed = std::max<std::size_t>(1, n_generated_atoms_max / VORONOI_ATOM_WEIGHT);
    if (n_atoms <= allowed) return;
    throw StructureError("Cannot build the Voronoi diagram of " + filename + ": it would take more than " +
                         std::to_string(allowed) + " atoms (a diagram atom counts " +
                         std::to_string(VORONOI_ATOM_WEIGHT) + " times against n_generated_atoms_max, " +
                         std::to_string(n_generated_atoms_max) + ").");
}

void Structure::build_voronoi_diagram() {
    std::vector<VoronoiAtom> diagram_atoms = to_voronoi_atoms(get_atoms_for_voronoi_diagram());
    check_voronoi_diagram_size(diagram_atoms.size());
    voronoi_diagram = make_diagram(filename, diagram_atoms);
    if (symmetry_matrices.empty()) return;  // a molecule's atoms are all there is
    check_cells_of_unique_atoms_are_closed();
    // At first the atoms are complete within the generation radius of each central atom, or
    // within the buffered cell for molecule runs; after a widening, within the widened cell.
    double padding = dict_process.create_molecules ? BUFFERED_CELL_PADDING : 0.0;
    std::string uncertain = find_uncertain_voronoi_data(padding);
    for (int widening = 0; !uncertain.empty() && widening < MAX_WIDENINGS; ++widening) {
        padding = std::max(buffer_atom_generation, padding * PADDING_GROWTH);
        widen_voronoi_diagram(diagram_atoms, padding);
        uncertain = find_uncertain_voronoi_data(padding);
    }
    if (!uncertain.empty()) {
        throw StructureError("Cannot build the Voronoi diagram of " + filename + ": " + uncertain +
                             " reaches farther than the atoms within " + rounded_string(padding, 2) +
                             " Å of the unit cell can confirm, so volumes and faces could be wrong.");
    }
}

// Returns the first cell of a central atom or face under a home-cell midpoint that the known
// atoms (those within `padding` of the home cell, or with no padding those within the
// generation radius of a central atom) cannot confirm, as a phrase, or an empty string.
std::string Structure::find_uncertain_voronoi_data(double padding) const {
    std::vector<Vec3> centres;
    for (const Atom* atom : unique_central_atoms) centres.push_back(atom->vec_cart);
    const PaddedCell known = make_padded_cell(matrix_to_cart, padding);
    const auto is_certain = [&](const Vec3& atom, const std::vector<Vec3>& vertices) {
        return padding > 0.0 ? get_missing_padding(known, atom, vertices) <= 0.0
                             : is_certified_by_balls(atom, vertices, centres, buffer_atom_generation);
    };
    for (const Atom* atom : unique_central_atoms) {
        const VoronoiCellData cell = voronoi_diagram.get_data_single_atom(to_voronoi_atom(*atom));
        if (!is_certain(atom->vec_cart, cell.voronoi_vertices)) return "the cell of atom " + atom->name;
    }
    for (const VoronoiFace& face : voronoi_diagram.voronoi_faces()) {
        const Vec3 middle = midpoint(face.axis_atoms[0].vec_fract, face.axis_atoms[1].vec_fract);
        if (get_cell_indices(middle) != std::array<int, 3>{}) continue;  // not looked up
        if (!is_certain(face.axis_atoms[0].vec_cart, face.voronoi_vertices)) {
            return "the face between the atoms with indices " + std::to_string(face.axis_atoms[0].index) + " and " +
                   std::to_string(face.axis_atoms[1].index);
        }
    }
    return {};
}

// Adds every image of the home cell's atoms within `padding` of the cell that the diagram
// lacks, as atoms of the diagram only, and builds the diagram again.
void Structure::widen_voronoi_diagram(std::vector<VoronoiAtom>& diagram_atoms, double padding) {
    std::unordered_set<PositionKey, PositionKeyHash> present;
    for (const VoronoiAtom& atom : diagram_atoms) present.insert(quantize(atom.vec_fract));
    const PaddedCell cell = make_padded_cell(matrix_to_cart, padding);
    std::array<double, 3> reach{};  // the padding in fractions of each axis
    for (std::size_t k = 0; k < 3; ++k) reach[k] = padding / cell.heights[k];
    int next_index = FIRST_DIAGRAM_ONLY_INDEX - static_cast<int>(diagram_atoms.size());
    for (const Atom* atom : atoms_in_unit_cell) {
        std::array<int, 3> low{};
        std::array<int, 3> high{};
        for (std::size_t k = 0; k < 3; ++k) {
            low[k] = static_cast<int>(std::floor(-reach[k] - atom->vec_fract[k]));
            high[k] = static_cast<int>(std::ceil(1.0 + reach[k] - atom->vec_fract[k]));
        }
        for (int i = low[0]; i <= high[0]; ++i) {
            for (int j = low[1]; j <= high[1]; ++j) {
                for (int l = low[2]; l <= high[2]; ++l) {
                    const Vec3 shift{static_cast<double>(i), static_cast<double>(j), static_cast<double>(l)};
                    const Vec3 fract = add_vec(atom->vec_fract, shift);
                    bool inside = true;
                    for (std::size_t k = 0; k < 3; ++k) inside = inside && fract[k] >= -reach[k] && fract[k] <= 1.0 + reach[k];
                    if (!inside || !present.insert(quantize(fract)).second) continue;
                    check_voronoi_diagram_size(diagram_atoms.size() + 1);
                    diagram_atoms.push_back({next_index--, coordinate_transformation(fract, matrix_to_cart), fract});
                }
            }
        }
    }
    voronoi_diagram = make_diagram(filename, diagram_atoms);
}

// In a crystal every central atom of the home cell must be enclosed by generated atoms; with a
// cell wider than the generation radius it is not, and its cell would be open with volume 0.
void Structure::check_cells_of_unique_atoms_are_closed() const {
    const auto& diagram_atoms = voronoi_diagram.atoms();
    std::vector<char> inner = find_inner_atoms(diagram_atoms.size(), voronoi_diagram.tetrahedra());
    // An atom in no tetrahedron (fewer than four atoms, or a coinciding one) has no cell either.
    std::vector<char> in_tetrahedron(diagram_atoms.size(), 0);
    for (const DelaunayTetrahedron& tetrahedron : voronoi_diagram.tetrahedra()) {
        for (const int k : tetrahedron.atoms) in_tetrahedron[static_cast<std::size_t>(k)] = 1;
    }
    for (std::size_t k = 0; k < inner.size(); ++k) inner[k] = static_cast<char>(inner[k] && in_tetrahedron[k]);
    std::unordered_map<int, std::size_t> position_by_index;
    for (std::size_t k = 0; k < diagram_atoms.size(); ++k) position_by_index.emplace(diagram_atoms[k].index, k);
    for (const Atom* atom : unique_central_atoms) {
        const auto found = position_by_index.find(atom->index);
        if (found != position_by_index.end() && inner[found->second]) continue;
        throw StructureError("Cannot build the Voronoi diagram of " + filename + ": the atoms generated within " +
                             rounded_string(buffer_atom_generation, 2) + " Å of the cell do not enclose atom " +
                             atom->name + ", so its cell would be open; raise buffer_atom_generation.");
    }
}

std::vector<Atom*> Structure::get_atoms_for_voronoi_diagram() const {
    return dict_process.create_molecules ? get_atoms_in_buffered_cell() : atoms;
}

VoronoiFace Structure::get_voronoi_face(const Atom& atom1, const Atom& atom2) const {
    if (!symmetry_matrices.empty()) {
        return voronoi_diagram.get_voronoi_face(to_voronoi_atom(atom1), to_voronoi_atom(atom2), matrix_to_cart);
    }
    // Without a lattice there are no images to translate: the face, if any, is stored under
    // the pair's own midpoint and belongs to these very atoms.
    const VoronoiFace* stored = voronoi_diagram.find_voronoi_face(quantize(midpoint(atom1.vec_fract, atom2.vec_fract)));
    if (stored == nullptr) return ZERO_VORONOI_FACE;
    const int a = stored->axis_atoms[0].index;
    const int b = stored->axis_atoms[1].index;
    if (!((a == atom1.index && b == atom2.index) || (a == atom2.index && b == atom1.index))) return ZERO_VORONOI_FACE;
    return VoronoiFace({to_voronoi_atom(atom1), to_voronoi_atom(atom2)}, stored->voronoi_vertices);
}

}  // namespace morphalyst
