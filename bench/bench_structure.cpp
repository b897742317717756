// Reading structure files and building structures: a small cell, low-symmetry cells of growing
// size (construction should grow about linearly with the generated atoms), and a 50 MB file.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "core/run/run_settings.hpp"
#include "core/structures/input_file_parser.hpp"
#include "core/structures/structure.hpp"
#include "core/structures/structure_file_formats.hpp"

using namespace morphalyst;

namespace {

// A P-1 structure with n atoms in the asymmetric unit at the density of organic crystals
// (about 0.1 atoms per Å^3), atoms at random positions.
std::string make_triclinic_cif(int n_atoms) {
    const double edge = std::cbrt(2.0 * n_atoms / 0.1);
    std::ostringstream cif;
    cif << "data_bench\n_cell_length_a " << edge << "\n_cell_length_b " << edge * 1.05 << "\n_cell_length_c "
        << edge * 0.95 << "\n_cell_angle_alpha 84.5\n_cell_angle_beta 97.25\n_cell_angle_gamma 101.75\n"
        << "loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n'-x, -y, -z'\n"
        << "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
        << "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n";
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(0.0, 1.0);
    const char* elements[] = {"C", "C", "C", "H", "H", "N", "O", "Cu"};
    cif.precision(5);
    cif << std::fixed;
    for (int i = 0; i < n_atoms; ++i) {
        const char* element = elements[i % 8];
        cif << element << i + 1 << " " << element << " " << coordinate(random) << "(3) " << coordinate(random) << "(3) "
            << coordinate(random) << "(3) 0.0213(9)\n";
    }
    return cif.str();
}

void build(const std::string& text) {
    const InputFileData data = read_cif_text(text, "bench.cif");
    const Structure structure(DICT_INPUT_DEFAULT(), "bench.cif", data.symmetry_matrices, data.cell_parameters,
                              data.atom_data);
    benchmark::DoNotOptimize(structure.atoms.data());
}

void BM_ParseAndBuildSmallCell(benchmark::State& state) {
    const std::string path = std::string(MORPHALYST_TEST_DATA) + "/NaCl_rocksalt.cif";
    for (auto _ : state) {
        const InputFileParser parser("NaCl_rocksalt.cif", path);
        const Structure structure(DICT_INPUT_DEFAULT(), parser.filename, parser.symmetry_matrices,
                                  parser.cell_parameters, parser.atom_data);
        benchmark::DoNotOptimize(structure.atoms.data());
    }
}
BENCHMARK(BM_ParseAndBuildSmallCell)->Unit(benchmark::kMillisecond);

// n atoms in the asymmetric unit; the complexity fit is over the generated atoms.
void BM_ParseAndBuildTriclinic(benchmark::State& state) {
    const std::string text = make_triclinic_cif(static_cast<int>(state.range(0)));
    for (auto _ : state) build(text);
    const InputFileData data = read_cif_text(text, "bench.cif");
    const Structure structure(DICT_INPUT_DEFAULT(), "bench.cif", data.symmetry_matrices, data.cell_parameters,
                              data.atom_data);
    state.counters["generated_atoms"] = static_cast<double>(structure.atom_count);
    state.SetComplexityN(structure.atom_count);
}
BENCHMARK(BM_ParseAndBuildTriclinic)->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Arg(1600)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// Reading (not building) a 50 MB CIF from disk.
void BM_Read50MegabyteFile(benchmark::State& state) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "morphalyst_bench_50mb.cif";
    {
        std::string text = make_triclinic_cif(1000);
        std::ofstream file(path, std::ios::binary);
        file << text;
        // Repeat the rows of the table until the file holds 50 MB.
        const std::string rows = text.substr(text.find("C1 C "));
        for (std::size_t size = text.size(); size < 50'000'000; size += rows.size()) file << rows;
    }
    for (auto _ : state) {
        const InputFileParser parser("bench.cif", path.string());
        benchmark::DoNotOptimize(parser.atom_data.data());
        state.counters["atoms"] = static_cast<double>(parser.atom_data.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
    std::filesystem::remove(path);
}
BENCHMARK(BM_Read50MegabyteFile)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
