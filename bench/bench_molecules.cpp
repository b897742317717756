// Molecules of real crystals: six-rings traced in a molecule of a molecular crystal under the
// crystal's symmetry (with the vertex combinations the search examined), and the whole
// molecule pipeline of a C60 crystal from the file's atoms to its selected cage.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/settings/run_settings.hpp"
#include "core/structures/input_file_parser.hpp"
#include "core/structures/molecule_arrangements.hpp"
#include "core/structures/molecule_groups.hpp"
#include "core/structures/structure_tracing.hpp"

using namespace morphalyst;

namespace {

// Prefix for test data file names; the trailing slash lets a file name be appended directly.
const std::string DATA = std::string(MORPHALYST_TEST_DATA) + "/";

// Molecules are created, but ligands are not fitted, so only structure building and molecule
// tracing are timed.
RunSettings molecule_settings() {
    RunSettings settings = DICT_INPUT_DEFAULT();
    settings.create_molecules = true;
    settings.fit_ligands = false;
    return settings;
}

// Parses the file from the test data folder and builds the Structure from the parsed symmetry,
// cell and atoms.
std::unique_ptr<Structure> build(const RunSettings& settings, const std::string& file) {
    const InputFileParser parser(file, DATA + file);
    return std::make_unique<Structure>(settings, file, parser.symmetry_matrices, parser.cell_parameters,
                                       parser.atom_data);
}

}  // namespace

static void BM_TraceRing6InAnthraceneCrystal(benchmark::State& state) {
    const RunSettings settings = molecule_settings();
    const auto structure = build(settings, "anthracene_ideal_P21a.cif");
    StructureTracingState tracing;
    ContiguousAtoms molecule;
    // The molecule is found once, outside the timed loop; the callback copies the group it
    // receives and returns false.
    generate_contiguous_atoms(*structure, tracing, [&](const ContiguousAtoms& group) {
        molecule = group;
        return false;
    });
    std::size_t examined = 0, found = 0;
    for (auto _ : state) {
        // The ring[6] graph is rebuilt every iteration; the counters report the counts of the last
        // build.
        const auto graph = get_graph(*structure, molecule.atoms, molecule.unique_atoms, "ring[6]", molecule.placement,
                                     molecule.infinite_directions);
        examined = graph->get_n_combinations_examined();
        found = graph->get_seed_clusters("ring[6]").size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["atoms"] = static_cast<double>(molecule.atoms.size());
    state.counters["combinations"] = static_cast<double>(examined);
    state.counters["rings"] = static_cast<double>(found);
}
BENCHMARK(BM_TraceRing6InAnthraceneCrystal)->Unit(benchmark::kMillisecond);

static void BM_SelectFullereneInC60Crystal(benchmark::State& state) {
    RunSettings settings = molecule_settings();
    // Restricts the molecule graph tracing to the "fullerenes" key.
    settings.dict_graph_tracing_keys.select = {"fullerenes"};
    std::size_t atoms = 0, sections = 0;
    for (auto _ : state) {
        // The file is parsed and the structure built inside the loop, so both are timed along with
        // the molecule records.
        const auto structure = build(settings, "C60_fullerene_Fm-3.cif");
        // The count is reset each iteration, so the cages counter reflects a single run.
        sections = 0;
        generate_molecule_records(*structure, [&](MoleculeRecord) {
            ++sections;
            return true;
        });
        atoms = structure->atoms.size();
        benchmark::DoNotOptimize(sections);
    }
    state.counters["atoms"] = static_cast<double>(atoms);
    state.counters["cages"] = static_cast<double>(sections);
}
BENCHMARK(BM_SelectFullereneInC60Crystal)->Unit(benchmark::kMillisecond);
