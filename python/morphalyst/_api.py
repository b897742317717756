"""The functions of the package: each converts its arguments, calls the core and wraps
what it returns. Defaults of the settings are the core's own: a keyword left out (or None)
is not passed on."""

import os

from . import _core
from ._results import Arrangement, Model, Relation, Run
from ._sources import to_core_sources


def _criteria(value, keyword):
    """Criteria as the command line writes them ("Ti,!O,-Zr") or as a list of such entries."""
    if isinstance(value, str):
        return value
    if isinstance(value, (list, tuple)) and all(isinstance(item, str) for item in value):
        return ",".join(value)
    if isinstance(value, dict):
        return value
    raise TypeError(f"{keyword} must be a text such as 'Ti,!O,-Zr', a list of such texts, "
                    f"or a dict with 'and', 'or' and 'not' lists; got {type(value).__name__}.")


def _settings(central, ligands, connectivity, models, refinement, molecules, settings):
    given = {}
    if central is not None:
        given["central_atom_criteria"] = _criteria(central, "central")
    if ligands is not None:
        given["ligand_atom_criteria"] = _criteria(ligands, "ligands")
    if connectivity is not None:
        given["connectivity"] = connectivity
    if models is not None:
        given["model_criteria"] = _criteria(models, "models")
    if refinement is not None:
        given["assignment_refinement"] = refinement
    if molecules is not None:
        given["create_molecules"] = molecules
    for key, value in settings.items():
        if key in given:
            raise ValueError(f"The setting '{key}' is given twice.")
        given[key] = value
    return given


def analyse(source, *, central=None, ligands=None, connectivity=None, models=None,
            refinement=None, molecules=None, jobs=1, output_dir=None, **settings):
    """Fit every matching model to every arrangement of the source.

    source: a path (str or os.PathLike) to a .cif or .xyz file, a list of them, a
    pymatgen Structure or Molecule, an ase.Atoms, a dict of arrays ('elements',
    'coordinates', and 'cell' as a, b, c in Å and alpha, beta, gamma in degrees,
    'fractional', 'labels', 'name'), or a list of any of these.
    central, ligands, models: criteria such as "Ti", "Ti,Zr", "!O" (must match), "-H"
    (must not match), or a list of entries. connectivity: "radii", "distance", "voronoi",
    "gap", "fixed_number" or the others the core knows. refinement: the assignment
    refinement (settings key assignment_refinement). molecules: join bonded central atoms
    into molecules (create_molecules). Every other setting is a keyword of its settings
    key (d_max=3.2, fit_metric="csm", coordination_spheres=[1, 2], ...), checked as the
    command line checks it: a bad key or value raises ValueError naming the key.
    jobs: structures analysed at a time (each its own run, sharing the model library).
    output_dir: write the output files (reports, mini-CIF files, tables, run report)
    there; nothing is written without it.

    Raises ReadError (a ValueError) for a file or structure that cannot be read.
    """
    sources = to_core_sources(source)
    if isinstance(jobs, bool) or not isinstance(jobs, int):
        raise TypeError(f"jobs must be a whole number, not {type(jobs).__name__}.")
    if output_dir is not None:
        output_dir = os.fspath(output_dir)
    given = _settings(central, ligands, connectivity, models, refinement, molecules, settings)
    result = _core.analyse(sources, given, jobs, output_dir)
    return Run(result["json"], [Arrangement(entry) for entry in result["arrangements"]])


def shape(points, models=None, centre=None, *, labels=None, **settings):
    """Fit every matching model to a bare (N, 3) array of Cartesian points (Å), as the
    command line's shape command does for an .xyz file: the whole set is one arrangement,
    or with centre (an index or a label) that point is the central atom and the others its
    ligands. models: criteria as for analyse. Returns an Arrangement."""
    if points is None:
        raise TypeError("shape() needs an (N, 3) array of points; got None.")
    if labels is None:
        labels = [f"X{i + 1}" for i in range(len(points))]
    if isinstance(centre, int) and not isinstance(centre, bool):
        if not 0 <= centre < len(labels):
            raise IndexError(f"centre {centre} is no index of the {len(labels)} points.")
        centre = labels[centre]
    given = _settings(None, None, None, models, None, None, settings)
    return Arrangement(_core.shape(points, given, centre, list(labels)))


def models():
    """The model library: one Model per model, by vertex count."""
    return [Model(entry) for entry in _core.models()]


def relations():
    """The parent/child relations of the library: one Relation per parent of each child,
    with its vertex maps (0-based parent vertices per child belt)."""
    return [Relation(entry) for entry in _core.relations()]
