/*
 * Converts an AtomTableInput into InputFileData. Array lengths and emptiness are checked first,
 * then the cell (a valid transformation and a minimum edge), then each atom's coordinate and
 * element in order, so the first failing check decides the message. With a cell the data carry the
 * identity operator and fractional coordinates reduced modulo 1; without one the coordinates pass
 * through unchanged. Missing labels are generated per element in order of appearance.
 */
#include "core/structures/atom_table_input.hpp"

#include <cmath>
#include <cstdio>
#include <map>

#include "core/base/numeric_conventions.hpp"
#include "core/base/text_forms.hpp"
#include "core/structures/cell_transformation.hpp"
#include "core/structures/input_file_parser.hpp"

namespace morphalyst {
namespace {

// No crystal repeats within this distance (the closest are about 2.3 Å apart): a shorter edge
// is a cell in other units or no cell at all, whose atoms would bond to hundreds of images.
constexpr double MIN_CELL_EDGE = 1.5;

std::string atom_text(const AtomTableInput& table, std::size_t i) {
    // Atoms are numbered from 1 in messages; the label is added only when labels were given.
    std::string text = "Atom " + std::to_string(i + 1);
    if (i < table.labels.size()) text += " (" + table.labels[i] + ")";
    return text + " of the structure " + table.name;
}

}  // namespace

InputFileData make_input_file_data(const AtomTableInput& table) {
    const std::size_t n = table.coordinates.size();
    if (n == 0) throw InputFileError("The structure " + table.name + " holds no atoms.");
    if (table.elements.size() != n) {
        throw InputFileError("The structure " + table.name + " gives " + std::to_string(table.elements.size()) +
                             " elements for " + std::to_string(n) + " atoms.");
    }
    if (!table.labels.empty() && table.labels.size() != n) {
        throw InputFileError("The structure " + table.name + " gives " + std::to_string(table.labels.size()) +
                             " labels for " + std::to_string(n) + " atoms.");
    }
    InputFileData data;
    Mat3 to_fract = IDENTITY_MATRIX;
    if (table.cell) {
        try {
            // Computed even for fractional input, so that an invalid cell is still rejected.
            to_fract = get_transformation_matrix_to_fract(*table.cell);
        } catch (const InvalidCellParameters& error) {
            throw InputFileError("The structure " + table.name + " has an invalid cell. " + error.what());
        }
        const CellParameters& cell = *table.cell;
        // Each edge is tested on its own; for example, lengths given in nm (a = 0.56) fail here.
        if (cell[0] < MIN_CELL_EDGE || cell[1] < MIN_CELL_EDGE || cell[2] < MIN_CELL_EDGE) {
            char edges[128];
            std::snprintf(edges, sizeof edges, "a = %g, b = %g, c = %g", cell[0], cell[1], cell[2]);
            throw InputFileError("The structure " + table.name + " has a cell edge shorter than 1.5 Å (" + edges +
                                 "): no crystal repeats that closely. Are the lengths in Å?");
        }
        data.cell_parameters = cell;
        // The input is in P1, so the identity is the only operator.
        data.symmetry_matrices = {IDENTITY_SYMMETRY_MATRIX};
        data.operator_source = "given";
    }
    std::map<std::string, int> counts;  // per element, for generated labels
    data.atom_data.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3& v = table.coordinates[i];
        // NaN or infinity in any component is rejected, with the vector shown rounded.
        if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) {
            throw InputFileError(atom_text(table, i) + " has a coordinate that is not a finite number: " +
                                 rounded_vec_string(v, 5) + ".");
        }
        if (table.elements[i].empty()) throw InputFileError(atom_text(table, i) + " has no element.");
        RawAtomRecord& atom = data.atom_data.emplace_back();
        atom.element = table.elements[i];
        // Example: elements Na, Cl, Na give Na1, Cl1, Na2.
        atom.name = table.labels.empty() ? atom.element + std::to_string(++counts[atom.element]) : table.labels[i];
        if (!table.cell) {
            atom.coordinates = v;
        } else {
            // Cartesian input is converted to fractional first, and both kinds are then reduced
            // modulo 1.
            atom.coordinates = modulo_one(table.fractional ? v : coordinate_transformation(v, to_fract));
        }
    }
    return data;
}

}  // namespace morphalyst
