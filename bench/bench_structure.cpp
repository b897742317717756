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

#include "core/settings/run_settings.hpp"
#include "core/structures/input_file_parser.hpp"
#include "core/structures/structure.hpp"
#include "core/structures/structure_file_formats.hpp"

using namespace morphalyst;

namespace {

// A P-1 structure with n atoms in the asymmetric unit at the density of organic crystals
// (about 0.1 atoms per Å^3), atoms at random positions.
std::string make_triclinic_cif(int n_atoms) {
    // P-1 doubles the atoms (x,y,z and -x,-y,-z), so the edge is sized for 2n atoms at 0.1 per Å³;
    // n = 100 gives an edge of ∛2000 ≈ 12.6 Å, and the b and c edges are scaled by 1.05 and 0.95.
    const double edge = std::cbrt(2.0 * n_atoms / 0.1);
    std::ostringstream cif;
    cif << "data_bench\n_cell_length_a " << edge << "\n_cell_length_b " << edge * 1.05 << "\n_cell_length_c "
        << edge * 0.95 << "\n_cell_angle_alpha 84.5\n_cell_angle_beta 97.25\n_cell_angle_gamma 101.75\n"
        << "loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n'-x, -y, -z'\n"
        << "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
        << "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n";
    // Seed 7 makes the positions, and so the text, the same on every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(0.0, 1.0);
    // Elements cycle with period 8: three C, two H, one N, one O, one Cu.
    const char* elements[] = {"C", "C", "C", "H", "H", "N", "O", "Cu"};
    // Coordinates are written fixed-point with five decimals, each followed by a "(3)" uncertainty
    // as a CIF carries it.
    cif.precision(5);
    cif << std::fixed;
    for (int i = 0; i < n_atoms; ++i) {
        const char* element = elements[i % 8];
        // Each label is the element plus the 1-based atom number, so the rows run C1, C2, C3, H4
        // and so on.
        cif << element << i + 1 << " " << element << " " << coordinate(random) << "(3) " << coordinate(random) << "(3) "
            << coordinate(random) << "(3) 0.0213(9)\n";
    }
    return cif.str();
}

void build(const std::string& text) {
    // read_cif_text returns one entry per data block; the generated text has one block, taken with
    // front().
    const InputFileData data = read_cif_text(text, "bench.cif").front().data;
    const Structure structure(DICT_INPUT_DEFAULT(), "bench.cif", data.symmetry_matrices, data.cell_parameters,
                              data.atom_data);
    benchmark::DoNotOptimize(structure.atoms.data());
}

void BM_ParseAndBuildSmallCell(benchmark::State& state) {
    // The file is read from disk and parsed on every iteration, not once.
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
    // The text is generated once; only parsing and building are timed.
    const std::string text = make_triclinic_cif(static_cast<int>(state.range(0)));
    for (auto _ : state) build(text);
    // The structure is built once more after the loop, untimed, to get the generated atom count;
    // with two operations and random positions this is about twice the argument.
    const InputFileData data = read_cif_text(text, "bench.cif").front().data;
    const Structure structure(DICT_INPUT_DEFAULT(), "bench.cif", data.symmetry_matrices, data.cell_parameters,
                              data.atom_data);
    state.counters["generated_atoms"] = static_cast<double>(structure.atom_count);
    // The complexity fit uses the generated atoms as N, not the asymmetric-unit count passed as
    // the argument.
    state.SetComplexityN(structure.atom_count);
}
// oN fits the timings of the five sizes to a straight line in the generated atom count.
BENCHMARK(BM_ParseAndBuildTriclinic)->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Arg(1600)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// A CIF of about 300 KB as refinement programs write it for a large organic structure
// (P21/c): prose in text fields, the atom table with its usual columns, anisotropic
// displacement parameters and a bond table. The same bytes on every run.
std::string make_refinement_cif() {
    std::ostringstream cif;
    // The title is a semicolon-delimited text field whose lines contain commas, x, y, z and
    // quotes, so a reader must not take them as data.
    cif << "data_bench_large\n_audit_creation_method SHELXL-2018/3\n_publ_section_title\n;\n";
    for (int i = 0; i < 60; ++i) cif << " A long title line of the paper, with commas, x, y, z and 'quotes' in it.\n";
    // The four listed operations are the general positions of P21/c, so the structure has four
    // times the tabulated atoms.
    cif << ";\n_chemical_formula_sum 'C96 H80 Cu2 N8 O16'\n_space_group_crystal_system monoclinic\n"
        << "_space_group_IT_number 14\n_space_group_name_H-M_alt 'P 1 21/c 1'\n_space_group_name_Hall '-P 2ybc'\n"
        << "loop_\n_space_group_symop_operation_xyz\n'x, y, z'\n'-x, y+1/2, -z+1/2'\n'-x, -y, -z'\n"
        << "'x, -y-1/2, z-1/2'\n_cell_length_a 31.4512(8)\n_cell_length_b 24.1187(6)\n_cell_length_c 33.2075(9)\n"
        << "_cell_angle_alpha 90\n_cell_angle_beta 104.732(2)\n_cell_angle_gamma 90\n_cell_volume 24362.1(11)\n"
        << "_refine_special_details\n;\n";
    // This field quotes "loop_ _atom_site_label" as prose, so a reader that ignores the text-field
    // boundary would start a table here.
    for (int i = 0; i < 40; ++i) cif << " Refinement of F^2^ against ALL reflections; loop_ _atom_site_label is prose here.\n";
    cif << ";\nloop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
        << "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n_atom_site_adp_type\n_atom_site_occupancy\n"
        << "_atom_site_calc_flag\n_atom_site_refinement_flags_posn\n_atom_site_disorder_assembly\n"
        << "_atom_site_disorder_group\n";
    // 1870 atoms with seed 11 make the same bytes on every run.
    constexpr int N_ATOMS = 1870;
    std::mt19937 random(11);
    std::uniform_real_distribution<double> coordinate(0.0, 1.0);
    const char* elements[] = {"C", "C", "C", "C", "H", "H", "N", "O", "C", "Cu"};
    cif.precision(5);
    cif << std::fixed;
    for (int i = 0; i < N_ATOMS; ++i) {
        const char* element = elements[i % 10];
        // The isotropic U runs over "0.0100" to "0.0899": for example, i = 5 writes 0.0105.
        cif << element << i + 1 << " " << element << " " << coordinate(random) << "(3) " << coordinate(random)
            << "(2) " << coordinate(random) << "(3) 0.0" << 100 + i % 800 << "(9) Uani 1 d . . .\n";
    }
    cif << "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n_atom_site_aniso_U_33\n"
        << "_atom_site_aniso_U_23\n_atom_site_aniso_U_13\n_atom_site_aniso_U_12\n";
    for (int i = 0; i < N_ATOMS; ++i) {
        // Each atom gets one anisotropic row under the same label as its row in the atom table.
        cif << elements[i % 10] << i + 1 << " 0.0213(9) 0.0198(8) 0.0241(9) -0.0012(7) 0.0051(7) 0.0007(7)\n";
    }
    cif << "loop_\n_geom_bond_atom_site_label_1\n_geom_bond_atom_site_label_2\n_geom_bond_distance\n"
        << "_geom_bond_site_symmetry_2\n_geom_bond_publ_flag\n";
    // 1869 bond rows, each between consecutive labels C1–C2, C2–C3 and so on.
    for (int i = 1; i < N_ATOMS; ++i) cif << "C" << i << " C" << i + 1 << " 1.392(4) . ?\n";
    return cif.str();
}

// Reading the 300 KB CIF, and reading it and building its structure: the figures to compare
// with another reader on the same bytes.
void BM_Read300KilobyteCif(benchmark::State& state) {
    // The text is written to the temporary folder so that the timed parser reads it from disk; the
    // file is removed at the end.
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "morphalyst_bench_300kb.cif";
    const std::string text = make_refinement_cif();
    // Binary mode writes the bytes unchanged on every platform.
    std::ofstream(path, std::ios::binary) << text;
    // Arg 0 times reading alone, and Arg 1 times reading plus building the structure.
    const bool build_structure = state.range(0) != 0;
    for (auto _ : state) {
        const InputFileParser parser("bench.cif", path.string());
        benchmark::DoNotOptimize(parser.atom_data.data());
        if (build_structure) {
            const Structure structure(DICT_INPUT_DEFAULT(), parser.filename, parser.symmetry_matrices,
                                      parser.cell_parameters, parser.atom_data);
            benchmark::DoNotOptimize(structure.atoms.data());
        }
    }
    state.counters["kilobytes"] = static_cast<double>(text.size()) / 1000.0;
    std::filesystem::remove(path);
}
BENCHMARK(BM_Read300KilobyteCif)->ArgName("build")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Reading (not building) a 50 MB CIF from disk.
void BM_Read50MegabyteFile(benchmark::State& state) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "morphalyst_bench_50mb.cif";
    {
        // A 1000-atom triclinic CIF provides the header and one block of 1000 atom rows.
        std::string text = make_triclinic_cif(1000);
        std::ofstream file(path, std::ios::binary);
        file << text;
        // Repeat the rows of the table until the file holds 50 MB.
        const std::string rows = text.substr(text.find("C1 C "));
        // size counts the bytes written so far and stops after the first write that reaches 50 000
        // 000.
        for (std::size_t size = text.size(); size < 50'000'000; size += rows.size()) file << rows;
    }
    for (auto _ : state) {
        const InputFileParser parser("bench.cif", path.string());
        benchmark::DoNotOptimize(parser.atom_data.data());
        // Every iteration parses the same file, so the atom counter holds the same value each
        // time.
        state.counters["atoms"] = static_cast<double>(parser.atom_data.size());
    }
    // Bytes per iteration equal the file size on disk, so the throughput covers the appended rows.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
    std::filesystem::remove(path);
}
// Only two iterations are run, since each reads the full 50 MB.
BENCHMARK(BM_Read50MegabyteFile)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
