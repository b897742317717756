#!/usr/bin/env python3
"""Time per structure of morphalyst.analyse against pymatgen's ChemEnv, both in one warm
interpreter and both given the same pymatgen Structure (read once, outside the timing).

    PYTHONPATH=build/python /usr/bin/python3 bench/python_vs_chemenv.py [CIF...]

Without arguments the inorganic structures of tests/data are used. Each structure runs REPEATS
times in morphalyst and once in ChemEnv (which takes seconds); the table
gives the median seconds of each and their ratio, and the last line the median ratio. The
column "from file" times morphalyst.analyse(path) as well: the file keeps the crystal's
symmetry (one arrangement per distinct site), while a Structure is handed over in P1.
Both are warmed up once on the first structure (imports, tables, caches).
ChemEnv runs as its documentation shows: LocalGeometryFinder with the centroid centring,
compute_structure_environments (maximum_distance_factor 1.41), then the simplest strategy.
"""

import pathlib
import statistics
import sys
import time
import warnings

import morphalyst
from pymatgen.core import Structure

REPEATS = 5
DEFAULT = ["NaCl_rocksalt.cif", "CaTiO3_cubic_perovskite.cif", "Al2O3_corundum.cif", "MgAl2O4_spinel.cif",
           "Fe_bcc_alpha.cif", "Ti_hcp.cif", "ZnS_sphalerite_ideal_P1.cif", "NiAs_ideal_P1.cif",
           "CsCl_ideal_P1.cif", "TiO_A112m.cif", "beta_Mn_P4132.cif"]


def chemenv(structure):
    from pymatgen.analysis.chemenv.coordination_environments.chemenv_strategies import SimplestChemenvStrategy
    from pymatgen.analysis.chemenv.coordination_environments.coordination_geometry_finder import LocalGeometryFinder
    from pymatgen.analysis.chemenv.coordination_environments.structure_environments import (
        LightStructureEnvironments)

    finder = LocalGeometryFinder(print_citation=False)
    finder.setup_parameters(centering_type="centroid", include_central_site_in_centroid=True)
    finder.setup_structure(structure)
    environments = finder.compute_structure_environments(maximum_distance_factor=1.41, only_cations=False)
    return LightStructureEnvironments.from_structure_environments(
        strategy=SimplestChemenvStrategy(), structure_environments=environments)


def seconds(function, repeats):
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        function()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def main(paths):
    warnings.filterwarnings("ignore")
    ratios, file_ratios = [], []
    print(f"{'structure':34} {'sites':>5} {'morphalyst s':>13} {'from file s':>12} {'ChemEnv s':>10} {'ratio':>8} "
          f"{'file ratio':>10}")
    first = Structure.from_file(str(paths[0]))
    morphalyst.analyse(first)
    chemenv(first)
    for path in paths:
        try:
            structure = Structure.from_file(str(path))
        except Exception as error:  # files pymatgen cannot read are left out
            print(f"{path.name:34}   pymatgen cannot read it: {error}", flush=True)
            continue
        ours = seconds(lambda: morphalyst.analyse(structure), REPEATS)
        # From the file the run keeps the crystal's symmetry: one arrangement per distinct site.
        ours_file = seconds(lambda: morphalyst.analyse(str(path)), REPEATS)
        try:
            theirs = seconds(lambda: chemenv(structure), 1)
        except Exception as error:  # ChemEnv fails on some structures; they are left out of the ratio
            print(f"{path.name:34} {len(structure):5d} {ours:13.4f}   ChemEnv failed: {type(error).__name__}", flush=True)
            continue
        ratios.append(theirs / ours)
        file_ratios.append(theirs / ours_file)
        print(f"{path.name:34} {len(structure):5d} {ours:13.4f} {ours_file:12.4f} {theirs:10.3f} {theirs / ours:8.1f} "
              f"{theirs / ours_file:10.1f}", flush=True)
    print(f"median ratio (ChemEnv time / morphalyst time) over {len(ratios)} structures: "
          f"{statistics.median(ratios):.1f} from the same Structure, {statistics.median(file_ratios):.1f} from the file")


if __name__ == "__main__":
    data = pathlib.Path(__file__).resolve().parents[1] / "tests" / "data"
    main([pathlib.Path(p) for p in sys.argv[1:]] or [data / name for name in DEFAULT])
