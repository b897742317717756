#!/usr/bin/python3
"""Coordination numbers of the automatic connectivity against pymatgen's ChemEnv.

Usage: bench/chemenv_agreement.py [--cli build/src/morphalyst-cli] [--max-sites 200] DIR_OR_FILE...

For every CIF, morphalyst-cli analyse (no options: the automatic connectivity) gives the
coordination number of each central atom; ChemEnv (pymatgen, Debian python3-pymatgen) gives
its own with the SimplestChemenvStrategy (distance cutoff 1.4, angle cutoff 0.3), cation
sites only with valences from the bond-valence analyser where it finds them (all sites
with "undefined" valences where it does not: metals). Sites are
compared per element (metal and metalloid sites): the symmetry-distinct sites of an element, sorted by coordination
number, are paired in order. Structures ChemEnv cannot handle (no valences, no environment,
more than --max-sites sites in the cell) are listed as skipped. Prints one line per compared
site and the agreement over cation sites. Not a test: ChemEnv takes seconds to minutes per
structure.
"""

import argparse
import json
import os
import subprocess
import sys
import warnings
from collections import defaultdict


# Sites compared: metals and metalloids, the cations of the files. Non-metals are anions,
# hydrogen, or atoms of organic molecules (compared only when ChemEnv has no valences).
NON_METALS = {"H", "D", "He", "B", "C", "N", "O", "F", "Ne", "P", "S", "Cl", "Ar", "Se", "Br", "Kr", "I", "Xe"}


def our_numbers(cli, path, options=()):
    """{element: [CN per distinct central atom]} from the JSON of analyse."""
    run = subprocess.run([cli, "analyse", "--json", "--no-output", "--only-best", *options, path],
                         capture_output=True, text=True, timeout=600)
    document = json.loads(run.stdout)
    numbers = defaultdict(list)
    for arrangement in document["files"][0]["arrangements"]:
        atoms = arrangement.get("atoms", [])
        centres = [a for a in atoms if a["central"]]
        if len(centres) != 1:
            continue
        numbers[centres[0]["element"]].append(len(atoms) - 1)
    return numbers, document["files"][0].get("error")


def chemenv_numbers(path, max_sites):
    """{element: [CN per symmetry-distinct cation site]} or a reason for skipping."""
    from pymatgen.core import Structure
    from pymatgen.analysis.bond_valence import BVAnalyzer
    from pymatgen.symmetry.analyzer import SpacegroupAnalyzer
    from pymatgen.analysis.chemenv.coordination_environments.coordination_geometry_finder import (
        LocalGeometryFinder)
    from pymatgen.analysis.chemenv.coordination_environments.chemenv_strategies import (
        SimplestChemenvStrategy)
    from pymatgen.analysis.chemenv.coordination_environments.structure_environments import (
        LightStructureEnvironments)

    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        try:
            structure = Structure.from_file(path)
        except Exception as error:  # pymatgen refuses many real files
            return None, "pymatgen cannot read it (%s)" % str(error).splitlines()[0][:80]
        if not structure.is_ordered:
            return None, "partial occupancies"
        if len(structure) > max_sites:
            return None, "%d sites in the cell" % len(structure)
        # Without bond-valence oxidation states (metals, some chalcogenides) every site is a
        # centre and every neighbour counts, as ChemEnv does for "undefined" valences.
        try:
            valences = BVAnalyzer().get_valences(structure)
            only_cations = True
        except Exception:
            valences = "undefined"
            only_cations = False
        finder = LocalGeometryFinder()
        finder.setup_parameters(centering_type="centroid", include_central_site_in_centroid=True)
        finder.setup_structure(structure)
        try:
            environments = finder.compute_structure_environments(
                maximum_distance_factor=1.41, only_cations=only_cations, valences=valences)
            light = LightStructureEnvironments.from_structure_environments(
                strategy=SimplestChemenvStrategy(distance_cutoff=1.4, angle_cutoff=0.3),
                structure_environments=environments)
        except Exception as error:
            return None, "ChemEnv failed (%s)" % str(error).splitlines()[0][:80]
        structure = light.structure  # ChemEnv's own copy, in the order of its environments
        try:
            equivalent = SpacegroupAnalyzer(structure, symprec=0.01).get_symmetry_dataset()["equivalent_atoms"]
        except Exception as error:
            return None, "no symmetry dataset (%s)" % str(error).splitlines()[0][:80]
        numbers = defaultdict(list)
        for index, site_environments in enumerate(light.coordination_environments):
            if equivalent[index] != index or not site_environments:
                continue
            symbol = site_environments[0]["ce_symbol"]
            numbers[structure[index].specie.symbol].append(int(symbol.split(":")[1]))
        return numbers, None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cli", default="build/src/morphalyst-cli")
    parser.add_argument("--chemenv-only", action="store_true", help="only fill the ChemEnv cache")
    parser.add_argument("--max-sites", type=int, default=200)
    parser.add_argument("--connectivity", help="another connectivity to compare (default: the program's)")
    parser.add_argument("--chemenv-cache", help="JSON file keeping ChemEnv's numbers between runs")
    parser.add_argument("inputs", nargs="+")
    options = parser.parse_args()
    files = []
    for item in options.inputs:
        if os.path.isdir(item):
            files += sorted(os.path.join(item, name) for name in os.listdir(item) if name.lower().endswith(".cif"))
        else:
            files.append(item)
    cache = {}
    if options.chemenv_cache and os.path.exists(options.chemenv_cache):
        with open(options.chemenv_cache) as stream:
            cache = json.load(stream)
    n_sites = n_agreeing = 0
    for path in files:
        name = os.path.basename(path)
        if name not in cache:
            cache[name] = chemenv_numbers(path, options.max_sites)
            if options.chemenv_cache:
                with open(options.chemenv_cache, "w") as stream:
                    json.dump(cache, stream)
        theirs, reason = cache[name]
        if options.chemenv_only:
            print("%-40s ChemEnv %s" % (name, theirs if theirs is not None else "skipped: " + reason))
            continue
        if theirs is None:
            print("%-40s skipped: %s" % (name, reason))
            continue
        extra = ["--connectivity", options.connectivity] if options.connectivity else []
        ours, error = our_numbers(options.cli, path, extra)
        if error:
            print("%-40s skipped: morphalyst: %s" % (name, error[:80]))
            continue
        for element in sorted(theirs):
            if element in NON_METALS:
                continue
            mine = sorted(ours.get(element, []))
            for k, number in enumerate(sorted(theirs[element])):
                own = mine[k] if k < len(mine) else None
                n_sites += 1
                n_agreeing += own == number
                print("%-40s %-3s ChemEnv %2d  morphalyst %s%s" % (
                    name, element, number, "-" if own is None else "%2d" % own, "" if own == number else "  <-- differs"))
        sys.stdout.flush()
    if n_sites:
        print("\nagreement on cation sites: %d of %d (%.0f %%)" % (n_agreeing, n_sites, 100.0 * n_agreeing / n_sites))


if __name__ == "__main__":
    main()
