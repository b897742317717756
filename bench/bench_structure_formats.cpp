// Reading the formats besides CIF and XYZ: a 10 000-atom POSCAR (a DFT supercell: read
// alone, and read with spglib grouping its sites into orbits) and a 1 MB PDB file.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "core/structures/other_structure_formats.hpp"

using namespace morphalyst;

namespace {

// Rutile (2 Ti, 4 O per cell) repeated 10 x 13 x 13 times in one P1 cell: 10 140 atoms.
std::string make_rutile_supercell_poscar() {
    // 10 × 13 × 13 = 1690 cells of six atoms each give 10 140 atoms.
    constexpr int NA = 10, NB = 13, NC = 13;
    const double ti[2][3] = {{0, 0, 0}, {0.5, 0.5, 0.5}};
    const double o[4][3] = {{0, 0.3053, 0.3053}, {0, 0.6947, 0.6947}, {0.5, 0.1947, 0.8053}, {0.5, 0.8053, 0.1947}};
    std::ostringstream text;
    // POSCAR header: comment line, scale factor 1.0, three orthogonal lattice vectors, the species
    // line "Ti O", their counts 3380 and 6760, then "Direct" for fractional coordinates.
    text << "rutile supercell\n1.0\n" << 2.95812 * NA << " 0 0\n0 " << 4.59373 * NB << " 0\n0 0 " << 4.59373 * NC
         << "\nTi O\n" << 2 * NA * NB * NC << " " << 4 * NA * NB * NC << "\nDirect\n";
    char line[96];
    // A site in cell (i, j, k) gets the fractional coordinates (site + cell index) / repeat count;
    // Ti at x = 0.5 in cell i = 3 of 10 lands at 0.35.
    const auto write_sites = [&](const double (*sites)[3], int n_sites) {
        for (int i = 0; i < NA; ++i)
            for (int j = 0; j < NB; ++j)
                for (int k = 0; k < NC; ++k)
                    for (int s = 0; s < n_sites; ++s) {
                        std::snprintf(line, sizeof line, "  %.8f  %.8f  %.8f\n", (sites[s][0] + i) / NA,
                                      (sites[s][1] + j) / NB, (sites[s][2] + k) / NC);
                        text << line;
                    }
    };
    // All Ti are written before all O, matching the order of the species line and of the counts.
    write_sites(ti, 2);
    write_sites(o, 4);
    return text.str();
}

// About 1 MB of ATOM records (81 bytes a line): a helix of residues with a zinc every 50.
std::string make_pdb(std::size_t target_bytes) {
    // The loop finishes a whole residue before it checks the size, so the text ends slightly above
    // the target.
    std::string text = "HEADER    SYNTHETIC PROTEIN\n";
    char line[100];
    int serial = 1;
    for (int residue = 1; text.size() < target_bytes; ++residue) {
        const char* names[] = {"N", "CA", "C", "O"};
        const char* elements[] = {"N", "C", "C", "O"};
        for (int a = 0; a < 4; ++a, ++serial) {
            // The four backbone atoms lie on a helix of radius 10 that rises 0.3 per unit of t,
            // with t advancing 1.7 per residue and 0.4 per atom.
            const double t = residue * 1.7 + a * 0.4;
            // Taking the serial mod 100000 and the residue mod 10000 keeps them inside the five-
            // and four-character columns of the record.
            std::snprintf(line, sizeof line, "ATOM  %5d  %-3s ALA A%4d    %8.3f%8.3f%8.3f  1.00 20.00          %2s\n",
                          serial % 100000, names[a], residue % 10000, 10.0 * std::cos(t), 10.0 * std::sin(t),
                          0.3 * t, elements[a]);
            text += line;
        }
        // Every 50th residue adds a zinc HETATM on the helix axis in chain B; its residue number
        // is residue / 50 and its z is 0.51 × residue.
        if (residue % 50 == 0) {
            std::snprintf(line, sizeof line, "HETATM%5d ZN    ZN B%4d    %8.3f%8.3f%8.3f  1.00 20.00          ZN\n",
                          serial++ % 100000, residue / 50, 0.0, 0.0, 0.51 * residue);
            text += line;
        }
    }
    return text + "END\n";
}

void BM_ReadPoscar10000Atoms(benchmark::State& state) {
    const std::string text = make_rutile_supercell_poscar();
    for (auto _ : state) {
        // The text is parsed from memory, so no disk reading is timed.
        InputFileData data = read_poscar_text(text, "POSCAR", {});
        benchmark::DoNotOptimize(data.atom_data.data());
    }
}
BENCHMARK(BM_ReadPoscar10000Atoms)->Unit(benchmark::kMillisecond);

void BM_ReadPoscar10000AtomsAndGroupOrbits(benchmark::State& state) {
    const std::string text = make_rutile_supercell_poscar();
    for (auto _ : state) {
        InputFileData data = read_poscar_text(text, "POSCAR", {});
        // The spglib grouping of the sites into orbits works on the parsed data in place and is
        // timed together with the read.
        group_symmetry_orbits(data);
        benchmark::DoNotOptimize(data.atom_data.data());
    }
}
BENCHMARK(BM_ReadPoscar10000AtomsAndGroupOrbits)->Unit(benchmark::kMillisecond);

void BM_ReadPdbOneMegabyte(benchmark::State& state) {
    // 1 << 20 = 1 048 576 bytes is the target, reached by the generated records.
    const std::string text = make_pdb(1 << 20);
    for (auto _ : state) {
        InputFileData data = read_macromolecule_text(text, "synthetic.pdb", false, {});
        benchmark::DoNotOptimize(data.atom_data.data());
    }
    // Bytes per iteration are the generated text's length, so the throughput is reported in bytes
    // per second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadPdbOneMegabyte)->Unit(benchmark::kMillisecond);

}  // namespace
