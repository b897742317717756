"""What analyse() accepts, turned into what the core reads: paths, or structures as arrays
(cell parameters in degrees, coordinates, elements, labels). pymatgen and ASE are only
imported when an object is one of theirs."""

import os
import sys

_WHAT = ("a path, a list of paths, a pymatgen Structure or Molecule, an ase.Atoms, "
         "or a dict with 'elements' and 'coordinates'")


def _is_instance(obj, module, name):
    """True when obj is module.name, without importing a module the caller never loaded."""
    loaded = sys.modules.get(module)
    return loaded is not None and isinstance(obj, getattr(loaded, name))


def _table(name, cell, fractional, elements, labels, coordinates):
    return {
        "name": str(name),
        "cell": None if cell is None else [float(x) for x in cell],
        "fractional": bool(fractional),
        "elements": [str(e) for e in elements],
        "labels": None if labels is None else [str(label) for label in labels],
        "coordinates": [[float(x) for x in row] for row in coordinates],
    }


def _pymatgen_sites(sites, coordinates):
    """One atom per species of each site: a disordered site gives split positions. The
    element of a species with an oxidation state (Fe2+) is its element (Fe)."""
    elements, labels, points = [], [], []
    has_labels = True
    for site, point in zip(sites, coordinates):
        label = getattr(site, "label", None)
        if label is None:
            label = site.properties.get("label") if site.properties else None
        has_labels = has_labels and label is not None
        for species in site.species:
            symbol = getattr(species, "symbol", None) or str(species)
            elements.append(symbol)
            labels.append(label)
            points.append(point)
    return elements, labels if has_labels else None, points


def _from_pymatgen_structure(structure):
    elements, labels, points = _pymatgen_sites(structure.sites, structure.frac_coords)
    name = structure.composition.reduced_formula if len(structure) else "empty structure"
    return _table(name, structure.lattice.parameters, True, elements, labels, points)


def _from_pymatgen_molecule(molecule):
    elements, labels, points = _pymatgen_sites(molecule.sites, molecule.cart_coords)
    name = molecule.composition.reduced_formula if len(molecule) else "empty molecule"
    return _table(name, None, False, elements, labels, points)


def _from_ase(atoms):
    """A cell periodic in any direction is a crystal; tags other than 0 label the atoms
    (Si1, O2: symbol and tag)."""
    symbols = atoms.get_chemical_symbols()
    tags = atoms.get_tags()
    labels = [f"{s}{t}" for s, t in zip(symbols, tags)] if any(tags) else None
    name = atoms.get_chemical_formula() or "empty atoms"
    if atoms.pbc.any():
        if atoms.cell.rank < 3:
            raise ValueError(f"The ase.Atoms {name} is periodic but its cell has "
                             f"{atoms.cell.rank} of the three cell vectors.")
        return _table(name, atoms.cell.cellpar(), True, symbols, labels,
                      atoms.get_scaled_positions(wrap=False))
    return _table(name, None, False, symbols, labels, atoms.get_positions())


def _from_dict(source):
    missing = [key for key in ("elements", "coordinates") if key not in source]
    if missing:
        raise ValueError(f"A structure given as a dict needs the keys 'elements' and 'coordinates' "
                         f"(and 'cell', 'fractional', 'labels', 'name' where wanted); "
                         f"missing: {', '.join(missing)}.")
    unknown = sorted(set(source) - {"elements", "coordinates", "cell", "fractional", "labels", "name"})
    if unknown:
        raise ValueError(f"Unknown key {unknown[0]!r} in a structure given as a dict.")
    cell = source.get("cell")
    fractional = source.get("fractional", cell is not None)
    return _table(source.get("name", "structure"), cell, fractional, source["elements"],
                  source.get("labels"), source["coordinates"])


def _one_source(source):
    if isinstance(source, (str, os.PathLike)):
        return os.fspath(source)
    if _is_instance(source, "pymatgen.core", "Structure"):
        return _from_pymatgen_structure(source)
    if _is_instance(source, "pymatgen.core", "Molecule"):
        return _from_pymatgen_molecule(source)
    if _is_instance(source, "ase", "Atoms"):
        return _from_ase(source)
    if isinstance(source, dict):
        return _from_dict(source)
    raise TypeError(f"analyse() needs {_WHAT}; got {type(source).__name__}.")


def to_core_sources(source):
    """The list of paths and structure dicts the core's analyse reads."""
    if source is None:
        raise TypeError(f"analyse() needs {_WHAT}; got None.")
    if isinstance(source, (list, tuple)):
        if not source:
            raise ValueError("analyse() got an empty list: there is nothing to analyse.")
        return [_one_source(item) for item in source]
    return [_one_source(source)]
