// Mini-CIF files of a real fit read back by our own CIF reader: the Cl octahedron about Na
// in rock salt, with the cell read from the bundled structure file.

#include <gtest/gtest.h>

#include <cmath>

#include "../fitting/fit_test_support.hpp"
#include "core/output/fit_report_data.hpp"
#include "core/output/minicif.hpp"
#include "core/structures/cell_transformation.hpp"
#include "core/structures/input_file_parser.hpp"
#include "library/model_tables.hpp"
#include "output_test_folder.hpp"

using namespace morphalyst;
using namespace morphalyst::testing;

namespace {

// Writes the text into the folder under the given name and parses it back with the program's own
// input parser, returning the atom records found.
std::vector<RawAtomRecord> read_back(const TemporaryFolder& folder, const std::string& name, const std::string& text) {
    morphalyst::testing::write_file(folder.path() / name, text);
    return InputFileParser(name, (folder.path() / name).string()).atom_data;
}

const RawAtomRecord& find_atom(const std::vector<RawAtomRecord>& atoms, const std::string& name) {
    for (const RawAtomRecord& atom : atoms) {
        if (atom.name == name) return atom;
    }
    // A label missing from the file ends the test with an exception that names it.
    throw std::out_of_range("no atom " + name);
}

// Equal as fractional positions (the reader reduces coordinates modulo 1).
void expect_same_place(const Vec3& a, const Vec3& b, double tolerance) {
    for (int k = 0; k < 3; ++k) {
        // Subtracting the nearest whole number folds away whole-cell differences; for example d =
        // 0.9999999 leaves -1e-7.
        const double d = a[k] - b[k];
        EXPECT_NEAR(d - std::round(d), 0.0, tolerance) << k;
    }
}

}  // namespace

TEST(MiniCifRoundTrip, RockSaltOctahedronReadsBackWithEveryAtomInPlace) {
    // The cell is read from the bundled file, so the fractional variant is checked against that
    // cell's transformations.
    const InputFileParser nacl("NaCl_rocksalt.cif", std::string(MORPHALYST_TEST_DATA) + "/NaCl_rocksalt.cif");
    const CellParameters cell = nacl.cell_parameters;
    const Mat3 to_cart = get_transformation_matrix_to_cart(cell);

    // Na at (1/2, 1/2, 1/2) with its six Cl neighbours; only the Cl atoms are fitted.
    ArrangementReportData arrangement;
    arrangement.filename = "NaCl_rocksalt.cif";
    arrangement.abbreviated_filename = "NaCl_rocksalt";
    arrangement.is_crystal = true;
    arrangement.cell_parameters = cell;
    arrangement.matrix_to_fract = get_transformation_matrix_to_fract(cell);
    const Vec3 center_fract{0.5, 0.5, 0.5};
    arrangement.central_atoms = {{"Na1", "Na", coordinate_transformation(center_fract, to_cart), center_fract}};
    // Steps of half a cell edge along each of plus and minus a, b and c from Na give the six Cl
    // neighbours.
    const Vec3 steps[6] = {{0, 0, 0.5}, {0.5, 0, 0}, {0, 0.5, 0}, {-0.5, 0, 0}, {0, -0.5, 0}, {0, 0, -0.5}};
    std::vector<Vec3> positions;
    for (int k = 0; k < 6; ++k) {
        const Vec3 fract = add_vec(center_fract, steps[k]);
        arrangement.ligand_atoms.push_back(
            {"Cl" + std::to_string(k + 1), "Cl", coordinate_transformation(fract, to_cart), fract});
        positions.push_back(arrangement.ligand_atoms.back().vec_cart);
    }
    // Only the Cl atoms are fitted; being symmetric about Na, their centroid falls on Na's place.
    arrangement.fitted_atoms = arrangement.ligand_atoms;
    arrangement.fitted_centroid_cart = get_centroid(positions);
    arrangement.fitted_centroid_fract = coordinate_transformation(arrangement.fitted_centroid_cart,
                                                                  arrangement.matrix_to_fract);

    const ModelPrecursor precursor(get_model_record(builtin_model_tables(), "octahedron[platonic]"));
    TestArrangement a = arrange({positions});
    // Belts hold vectors from the fitted centroid, and the identity map pairs the k-th position
    // with the k-th slot across the belt lengths.
    std::vector<std::vector<Vec3>> belts = to_belts(positions, precursor.get_belt_lengths());
    for (auto& belt : belts) {
        for (Vec3& v : belt) v = diff(v, arrangement.fitted_centroid_cart);
    }
    const auto map = unflatten_belt_map({0, 1, 2, 3, 4, 5}, precursor.get_belt_lengths());
    ModelFit fit(a.environment, precursor, belts, map);
    fit_fully(fit);
    // A near-perfect fit is required because the checks below expect each model vertex on its
    // atom.
    ASSERT_LT(fit.delta(), 1e-6);
    const FitReportData data = get_fit_report_data(fit);

    RunSettings settings;
    // With fit_central_atoms off, the expected site count includes no Na entry.
    settings.fit_central_atoms = false;
    TemporaryFolder folder;
    // Both variants write into one folder under different file names.
    for (const bool fractional : {false, true}) {
        SCOPED_TRACE(fractional ? "fractional" : "Cartesian");
        const std::string text = fractional ? get_minicif_fract_text(settings, arrangement, data)
                                            : get_minicif_cart_text(settings, arrangement, data);
        const auto atoms = read_back(folder, fractional ? "fract.cif" : "cart.cif", text);
        // Z, the six fitted atoms, the six paired atoms and the six model vertices.
        ASSERT_EQ(atoms.size(), 19u);
        EXPECT_EQ(find_atom(atoms, "Z").element, "Z");
        for (std::size_t k = 0; k < data.real_vectors.size(); ++k) {
            const std::string number = std::to_string(k + 1);
            // map_indices gives the zero-based place in fitted_atoms of the atom paired with
            // vertex k.
            const ReportAtom& paired = arrangement.fitted_atoms[static_cast<std::size_t>(data.map_indices[k])];
            const RawAtomRecord& copy = find_atom(atoms, paired.name + "_L" + number);
            EXPECT_EQ(copy.element, "Cl");
            // The pair sits on its atom, and the perfect model vertex on both.
            expect_same_place(copy.coordinates, find_atom(atoms, paired.name).coordinates, 1e-8);
            // The vertex tolerance is looser than the pair's, since the fit is only asserted below
            // 1e-6 in delta.
            expect_same_place(find_atom(atoms, "L" + number).coordinates, copy.coordinates, 1e-7);
            // Only the fractional variant keeps the atom's true place in the cell; the Cartesian
            // one lives in its own cell.
            if (fractional) expect_same_place(copy.coordinates, paired.vec_fract, 1e-8);
        }
    }
}
