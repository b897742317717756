// Full analyses: structures read, coordination environments built and every matching model
// fitted, reported per arrangement and per fit; and one six-coordinate environment with all
// its matching models (goal: under 5 ms on one core).

#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <string>

#include "core/fitting/atom_arrangement.hpp"
#include "core/run/library_run_objects.hpp"
#include "core/run/main_process.hpp"
#include "core/structures/input_file_parser.hpp"

using namespace morphalyst;

namespace {

struct RunTotals {
    int arrangements = 0;
    int fits = 0;
};

RunTotals analyse(const std::string& file, RunSettings settings) {
    const std::string path = std::string(MORPHALYST_TEST_DATA) + "/" + file;
    const InputFileParser parser(file, path);
    settings.input_filenames = {file};
    settings.dict_input_file_data = {{file, parser.get_file_data()}};
    MainProcess process(settings);
    process.run();
    return {process.n_arrangements, process.n_fit_attempts};
}

void report(benchmark::State& state, const RunTotals& totals) {
    state.counters["arrangements_per_s"] =
        benchmark::Counter(static_cast<double>(totals.arrangements), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["fits_per_s"] =
        benchmark::Counter(static_cast<double>(totals.fits), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_AnalyseStructure(benchmark::State& state, const std::string& file, const std::string& connectivity) {
    RunSettings settings = DICT_INPUT_DEFAULT();
    settings.connectivity = connectivity;
    settings.d_max = 3.2;
    settings.gap_ratio = 0.1;
    RunTotals totals;
    for (auto _ : state) totals = analyse(file, settings);
    report(state, totals);
}
BENCHMARK_CAPTURE(BM_AnalyseStructure, rock_salt_distance, std::string("NaCl_rocksalt.cif"), std::string("distance"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AnalyseStructure, perovskite_gap, std::string("CaTiO3_cubic_perovskite.cif"), std::string("gap"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AnalyseStructure, bcc_iron_voronoi, std::string("Fe_bcc_alpha.cif"), std::string("voronoi"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AnalyseStructure, sphalerite_gap, std::string("ZnS_sphalerite_ideal_P1.cif"), std::string("gap"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AnalyseStructure, nickel_arsenide_distance, std::string("NiAs_ideal_P1.cif"),
                  std::string("distance"))
    ->Unit(benchmark::kMillisecond);

// A slightly distorted octahedron about its central atom, with every model of six vertices;
// the run (tables, tree, precursors) is built once outside the loop.
void BM_SixCoordinateEnvironment(benchmark::State& state) {
    RunSettings settings = DICT_INPUT_DEFAULT();
    settings.dict_general_symmetree_nodes = std::make_shared<const GeneralSymmetree>(
        construct_symmetrees(settings.dict_model_names_by_cn, settings.tables().dict_model_relations));
    const ArrangementContext context = make_arrangement_context(settings);
    const StructureRecord structure;
    std::deque<Atom> atoms;
    const std::vector<Vec3> positions{{0, 0, 0.05}, {2.0, 0.1, 0}, {-2.05, 0, 0}, {0, 1.95, 0},
                                      {0.1, -2.0, 0}, {0, 0, 2.2}, {0, 0.05, -2.1}};
    ArrangementRecord record;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        Atom& atom = atoms.emplace_back();
        atom.index = static_cast<int>(i);
        atom.name = i == 0 ? "Fe1" : "O" + std::to_string(i);
        atom.element = i == 0 ? "Fe" : "O";
        atom.vec_cart = positions[i];
        (i == 0 ? record.central_atoms : record.ligand_atoms).push_back(&atom);
    }
    {
        const AtomArrangement probe(context, structure, record);
        for (const std::string& name : probe.matching_model_names) {
            settings.set_all_model_names.insert(name);
            settings.dict_model_precursors[name] =
                std::make_shared<const ModelPrecursor>(get_model_record(settings.tables(), name));
        }
    }
    int fits = 0;
    for (auto _ : state) {
        AtomArrangement arrangement(context, structure, record);
        arrangement.fit_all_matching_models();
        fits = arrangement.n_fit_attempts;
    }
    state.counters["models"] = static_cast<double>(settings.set_all_model_names.size());
    state.counters["fits_per_s"] = benchmark::Counter(fits, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SixCoordinateEnvironment)->Unit(benchmark::kMillisecond);

}  // namespace
