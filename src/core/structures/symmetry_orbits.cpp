// Symmetry-equivalent sites of a P1 file grouped by the space group spglib finds. A DFT
// cell lists every atom, so without grouping a corundum cell gives twelve copies of one Al
// environment; with it, one Al site with multiplicity 12 and the group's operators, from
// which the structure builds the same crystal. spglib works in the file's own cell, so its
// operators apply to the file's fractional coordinates as they stand.

#include <spglib.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "core/base/numeric_conventions.hpp"
#include "core/structures/cell_transformation.hpp"
#include "core/structures/other_structure_formats.hpp"
#include "core/structures/symmetry_matrix_ops.hpp"

namespace morphalyst {
namespace {

// Positions may be off by this much (Å) and still count as images of each other: relaxed
// DFT cells carry noise of 1e-4 Å and less.
constexpr double SYMMETRY_TOLERANCE = 1e-3;

struct DatasetDeleter {
    void operator()(SpglibDataset* dataset) const { spg_free_dataset(dataset); }
};

// A translation found numerically, snapped to a multiple of 1/24 when that close: sites on
// special positions then fall onto one another exactly.
double snap_translation(double t) {
    const double reduced = modulo_one(t);
    const double nearest = std::round(reduced * 24.0) / 24.0;
    const double snapped = std::fabs(reduced - nearest) < 1e-4 ? nearest : reduced;
    return snapped >= 1.0 ? 0.0 : snapped;
}

// The representative averaged over the operators that keep it in place (mod 1), so that its
// images on a special position coincide rather than lie apart by the file's noise.
Vec3 symmetrise_site(const Vec3& position, const std::vector<SymmetryMatrix>& matrices) {
    Vec3 sum{};
    int n = 0;
    for (const SymmetryMatrix& matrix : matrices) {
        const Vec3 image = apply_symmetry_matrix(position, matrix);
        Vec3 shift{};
        bool is_same = true;
        for (std::size_t k = 0; k < 3 && is_same; ++k) {
            shift[k] = std::round(image[k] - position[k]);
            is_same = std::fabs(image[k] - position[k] - shift[k]) < 1e-3;
        }
        if (!is_same) continue;
        sum = add_vec(sum, diff(image, shift));
        ++n;
    }
    return n == 0 ? position : modulo_one(scale(sum, 1.0 / n));
}

}  // namespace

void group_symmetry_orbits(InputFileData& data) {
    if (data.symmetry_matrices.size() != 1 || data.symmetry_matrices.front() != IDENTITY_SYMMETRY_MATRIX) return;
    const std::size_t n_atoms = data.atom_data.size();
    if (n_atoms < 2) return;
    Mat3 to_cart{};
    try {
        to_cart = get_transformation_matrix_to_cart(data.cell_parameters);
    } catch (const InvalidCellParameters&) {
        return;  // the structure builder says what is wrong with the cell
    }
    // spglib takes the cell vectors as columns.
    double lattice[3][3];
    for (std::size_t r = 0; r < 3; ++r) {
        for (std::size_t c = 0; c < 3; ++c) lattice[r][c] = to_cart[r][c];
    }
    std::vector<double> positions(3 * n_atoms);
    std::vector<int> types(n_atoms);
    std::map<std::string, int> type_of_element;
    for (std::size_t i = 0; i < n_atoms; ++i) {
        const RawAtomRecord& record = data.atom_data[i];
        for (std::size_t k = 0; k < 3; ++k) positions[3 * i + k] = record.coordinates[k];
        types[i] = type_of_element.try_emplace(record.element, static_cast<int>(type_of_element.size()) + 1).first->second;
    }
    // spglib keeps its last error in a global: batch workers take turns.
    static std::mutex spglib_mutex;
    std::unique_lock lock(spglib_mutex);
    const std::unique_ptr<SpglibDataset, DatasetDeleter> dataset(
        spg_get_dataset(lattice, reinterpret_cast<double(*)[3]>(positions.data()), types.data(),
                        static_cast<int>(n_atoms), SYMMETRY_TOLERANCE));
    lock.unlock();
    if (!dataset || dataset->n_operations <= 1 || dataset->n_atoms != static_cast<int>(n_atoms)) return;

    std::vector<SymmetryMatrix> matrices;
    matrices.reserve(static_cast<std::size_t>(dataset->n_operations));
    for (int n = 0; n < dataset->n_operations; ++n) {
        SymmetryMatrix matrix{};
        for (std::size_t r = 0; r < 3; ++r) {
            for (std::size_t c = 0; c < 3; ++c) matrix[r][c] = dataset->rotations[n][r][c];
            matrix[r][3] = snap_translation(dataset->translations[n][r]);
        }
        matrices.push_back(matrix);  // spglib gives each operation once
    }
    // The identity comes first, as a file's operators do.
    const auto identity = std::find(matrices.begin(), matrices.end(), IDENTITY_SYMMETRY_MATRIX);
    if (identity == matrices.end()) return;
    std::rotate(matrices.begin(), identity, identity + 1);

    std::vector<int> multiplicity(n_atoms, 0);
    for (std::size_t i = 0; i < n_atoms; ++i) ++multiplicity[static_cast<std::size_t>(dataset->equivalent_atoms[i])];
    std::vector<RawAtomRecord> sites;
    std::vector<int> site_multiplicities;
    std::vector<double> occupancies;
    for (std::size_t i = 0; i < n_atoms; ++i) {
        if (static_cast<std::size_t>(dataset->equivalent_atoms[i]) != i) continue;
        RawAtomRecord site = data.atom_data[i];
        site.coordinates = symmetrise_site(site.coordinates, matrices);
        sites.push_back(std::move(site));
        site_multiplicities.push_back(multiplicity[i]);
        if (!data.occupancies.empty()) occupancies.push_back(data.occupancies[i]);
    }
    data.atom_data = std::move(sites);
    data.site_multiplicities = std::move(site_multiplicities);
    data.occupancies = std::move(occupancies);
    data.symmetry_matrices = std::move(matrices);
    data.operator_source = "spglib";
    std::string symbol = dataset->international_symbol;
    data.space_group_found = symbol + " (" + std::to_string(dataset->spacegroup_number) + ")";
}

}  // namespace morphalyst
