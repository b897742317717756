// Full analyses: structures read, coordination environments built and every matching model
// fitted, reported per arrangement and per fit; every structure of a folder in one run; and
// single coordination environments with all their matching models, with the assignment
// refinement and without (goal for six ligands: under 5 ms on one core, refinement at most
// doubling the time).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/fitting/atom_arrangement.hpp"
#include "core/run/library_run_objects.hpp"
#include "core/run/main_process.hpp"
#include "core/structures/input_file_parser.hpp"
#include "core/structures/vector_ops.hpp"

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

// Every structure of some folders in one run, as one call of the command line analyses them:
// the folders of MORPHALYST_BENCH_STRUCTURES (separated by ':'), by default the test data.
// Files that cannot be read or built are left out once, before timing.
std::vector<std::string> structure_paths() {
    const char* folders = std::getenv("MORPHALYST_BENCH_STRUCTURES");
    std::string list = folders != nullptr && *folders != '\0' ? folders : MORPHALYST_TEST_DATA;
    std::vector<std::string> paths;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        const std::filesystem::path folder(list.substr(start, end - start));
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string extension = entry.path().extension().string();
            if (entry.is_regular_file() && (extension == ".cif" || extension == ".xyz")) paths.push_back(entry.path().string());
        }
        start = end + 1;
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

RunSettings all_structures_settings(bool refinement) {
    RunSettings settings = DICT_INPUT_DEFAULT();
    settings.assignment_refinement = refinement;
    for (const std::string& path : structure_paths()) {
        try {
            const std::string name = std::filesystem::path(path).filename().string();
            InputFileData data = InputFileParser(name, path).get_file_data();
            RunSettings single = settings;
            single.input_filenames = {name};
            single.dict_input_file_data = {{name, data}};
            MainProcess(single).prepare();
            settings.input_filenames.push_back(name);
            settings.dict_input_file_data.insert_or_assign(name, std::move(data));
        } catch (const std::exception&) {
            // unreadable or unbuildable: not part of the run
        }
    }
    return settings;
}

void BM_AllStructuresInOneRun(benchmark::State& state, bool refinement) {
    const RunSettings settings = all_structures_settings(refinement);
    // A folder without structure files (a parent folder, a typo) would time an empty run.
    if (settings.input_filenames.empty()) {
        state.SkipWithError("no readable .cif or .xyz file in the folders of MORPHALYST_BENCH_STRUCTURES");
        return;
    }
    int arrangements = 0;
    int fits = 0;
    for (auto _ : state) {
        MainProcess process(settings);
        process.run();
        arrangements = process.n_arrangements;
        fits = process.n_fit_attempts;
    }
    state.counters["files"] = static_cast<double>(settings.input_filenames.size());
    state.counters["arrangements"] = arrangements;
    state.counters["arrangements_per_s"] = benchmark::Counter(arrangements, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["fits_per_s"] = benchmark::Counter(fits, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(BM_AllStructuresInOneRun, refined, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AllStructuresInOneRun, plain, false)->Unit(benchmark::kMillisecond);

// Every model matching a central atom with the given ligands (and one more vertex, centre
// included) fitted, the run (tables, tree, precursors) built outside the loop.
void fit_environment(benchmark::State& state, const std::vector<Vec3>& ligands, bool refinement) {
    RunSettings settings = DICT_INPUT_DEFAULT();
    settings.assignment_refinement = refinement;
    settings.dict_general_symmetree_nodes = std::make_shared<const GeneralSymmetree>(
        construct_symmetrees(settings.dict_model_names_by_cn, settings.tables().dict_model_relations));
    const ArrangementContext context = make_arrangement_context(settings);
    const StructureRecord structure;
    std::deque<Atom> atoms;
    ArrangementRecord record;
    for (std::size_t i = 0; i <= ligands.size(); ++i) {
        Atom& atom = atoms.emplace_back();
        atom.index = static_cast<int>(i);
        atom.name = i == 0 ? "M1" : "O" + std::to_string(i);
        atom.element = i == 0 ? "Fe" : "O";
        atom.vec_cart = i == 0 ? Vec3{0.02, -0.01, 0.03} : ligands[i - 1];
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
    int refined = 0;
    double worst = 0.0;
    for (auto _ : state) {
        AtomArrangement arrangement(context, structure, record);
        arrangement.fit_all_matching_models();
        fits = arrangement.n_fit_attempts;
        refined = arrangement.n_refined_fits;
        for (const ModelFit* fit : arrangement.model_objects) worst = std::max(worst, fit->delta());
    }
    if (!std::isfinite(worst)) state.SkipWithError("a fit has no finite delta");
    state.counters["models"] = static_cast<double>(settings.set_all_model_names.size());
    state.counters["refined"] = refined;
    state.counters["fits_per_s"] = benchmark::Counter(fits, benchmark::Counter::kIsIterationInvariantRate);
}

// A central atom with `cn` ligands: the vertices of a model, each moved a little, in an
// order unrelated to the model's. Every model of that vertex count (and of one more,
// centre included) is fitted.
void BM_CoordinationEnvironment(benchmark::State& state, const std::string& model, bool refinement) {
    std::vector<Vec3> ligands =
        ModelPrecursor(get_model_record(DICT_INPUT_DEFAULT().tables(), model)).get_flat_prototype();
    for (std::size_t i = 0; i < ligands.size(); ++i) {
        // Fixed small displacements (up to 4 % of the radius), then a fixed shuffle.
        const double k = static_cast<double>(i);
        ligands[i] = scale(add_vec(ligands[i], {0.04 * std::sin(1.7 * k + 0.3), 0.04 * std::cos(2.3 * k + 1.1),
                                                0.04 * std::sin(0.9 * k + 2.0)}),
                           2.0);
    }
    for (std::size_t i = 0; i < ligands.size(); ++i) std::swap(ligands[i], ligands[(i * 7 + 3) % ligands.size()]);
    fit_environment(state, ligands, refinement);
}

// Degenerate environments: every delta must stay finite and the time bounded.
// Six ligands on a line through the centre.
void BM_DegenerateCollinear(benchmark::State& state) {
    std::vector<Vec3> ligands;
    for (int i = 0; i < 6; ++i) ligands.push_back({0.0, 0.0, (i < 3 ? -1.0 : 1.0) * (1.5 + 0.3 * (i % 3))});
    fit_environment(state, ligands, true);
}
BENCHMARK(BM_DegenerateCollinear)->Unit(benchmark::kMillisecond);

// An octahedron with two ligands on one spot.
void BM_DegenerateCoinciding(benchmark::State& state) {
    const std::vector<Vec3> ligands{{2, 0, 0}, {-2, 0, 0}, {0, 2, 0}, {0, -2, 0}, {0, 0, 2}, {0, 0, 2}};
    fit_environment(state, ligands, true);
}
BENCHMARK(BM_DegenerateCoinciding)->Unit(benchmark::kMillisecond);

// Thirteen ligands in one plane with the centre: a spiral of rising radius.
void BM_DegenerateCoplanar13(benchmark::State& state) {
    std::vector<Vec3> ligands;
    for (int i = 0; i < 13; ++i) {
        const double angle = 2.399963 * i;
        const double radius = 1.8 + 0.05 * i;
        ligands.push_back({radius * std::cos(angle), radius * std::sin(angle), 0.0});
    }
    fit_environment(state, ligands, true);
}
BENCHMARK(BM_DegenerateCoplanar13)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_CoordinationEnvironment, cn6_refined, std::string("octahedron[platonic]"), true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CoordinationEnvironment, cn6_plain, std::string("octahedron[platonic]"), false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CoordinationEnvironment, cn8_refined, std::string("tetragonal_antiprism[uniform]"), true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CoordinationEnvironment, cn8_plain, std::string("tetragonal_antiprism[uniform]"), false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CoordinationEnvironment, cn12_refined, std::string("cuboctahedron[archimedean]"), true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CoordinationEnvironment, cn12_plain, std::string("cuboctahedron[archimedean]"), false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CoordinationEnvironment, cn20_refined, std::string("dodecahedron[platonic]"), true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CoordinationEnvironment, cn20_plain, std::string("dodecahedron[platonic]"), false)
    ->Unit(benchmark::kMillisecond);

}  // namespace
