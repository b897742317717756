"""The objects analyse() and shape() return, made from the core's plain values. Positions
are Cartesian in Å in the structure's frame (a along x, b in the xy-plane for crystals)."""

import json
from typing import NamedTuple

import numpy as np


class Atom(NamedTuple):
    """One atom of an arrangement: its label, element, Cartesian position (Å) and its
    distance from the arrangement's centre (the central atom, or else the centroid)."""
    label: str
    element: str
    position: np.ndarray
    distance: float


class ArrangementAtoms:
    """The fitted atoms of an arrangement as columns (labels, elements, positions (N, 3),
    distances); iterating gives one Atom each."""

    def __init__(self, labels, elements, positions, distances):
        self.labels = list(labels)
        self.elements = list(elements)
        self.positions = np.asarray(positions, dtype=float).reshape(-1, 3)
        self.distances = np.asarray(distances, dtype=float)

    def __len__(self):
        return len(self.labels)

    def __getitem__(self, index):
        return Atom(self.labels[index], self.elements[index], self.positions[index], float(self.distances[index]))

    def __iter__(self):
        return (self[i] for i in range(len(self)))

    def __repr__(self):
        return f"ArrangementAtoms({', '.join(self.labels)})"


class Fit:
    """One model fitted to an arrangement. model: the model's name as reported (with
    [racemic] where that applies); delta and S = delta^2/100; parameters: free parameters and
    bundle variables; parent: the full name of the fit above it in the tree, or None;
    fitted_vertices: the placed model vertices (N, 3), vertex i paired with atom pairing[i]
    of the arrangement's atoms."""

    def __init__(self, entry):
        self.model = entry["adjusted_name"] if "adjusted_name" in entry else entry["model"]
        self.full_name = entry["full_name"]
        self.delta = entry["delta"]
        self.S = entry["S"]
        self.delta_taxed = entry["delta_taxed"]
        self.n_variables = entry["n_variables"]
        self.parent = entry["parent"]
        self.depth = entry["depth"]
        self.parameters = dict(entry["parameters"])
        self.constrained_parameters = dict(entry["constrained_parameters"])
        self.warnings = list(entry["warnings"])
        vertices = entry.get("fitted_vertices")
        self.fitted_vertices = None if vertices is None else np.asarray(vertices, dtype=float)
        pairing = entry.get("pairing")
        self.pairing = None if pairing is None else list(pairing)

    def __repr__(self):
        return f"Fit({self.model!r}, delta={self.delta:.3f})"


class Arrangement:
    """One atom arrangement: identifier (central atom label and composition), centre (the
    central Atom, or None for a molecule), atoms, fits in tree order and the best fit (the
    lowest taxed delta, None without fits). An arrangement read back from JSON has what the
    document holds: no atoms, centre, best fit or vertices (None)."""

    def __init__(self, entry):
        self.file = entry.get("file")
        self.identifier = entry["identifier"]
        self.composition = entry["composition"]
        self.delta_linear = entry["delta_linear"]
        self.delta_planar = entry["delta_planar"]
        self.delta_spherical = entry["delta_spherical"]
        self.volume = entry["volume"] if "volume" in entry else entry["real_volume"]
        centre = entry.get("centre")
        self.centre = None
        if centre is not None:
            self.centre = Atom(centre["label"], centre["element"], np.asarray(centre["position"]).reshape(3), 0.0)
        centroid = entry.get("centroid")
        self.centroid = None if centroid is None else np.asarray(centroid, dtype=float).reshape(3)
        self.atoms = None
        if "labels" in entry:
            self.atoms = ArrangementAtoms(entry["labels"], entry["elements"], entry["positions"], entry["distances"])
        self.fits = [Fit(fit) for fit in entry["fits"]]
        best = entry.get("best")
        self.best = next((fit for fit in self.fits if fit.full_name == best), None)

    def __repr__(self):
        best = f", best={self.best.model!r} delta={self.best.delta:.3f}" if self.best else ""
        return f"Arrangement({self.identifier!r}{best})"


class Run:
    """The result of analyse(): every arrangement of every structure in order, and the
    document of the command line's analyse --json (to_dict, to_json)."""

    def __init__(self, document, arrangements):
        self._document = document
        self.arrangements = arrangements

    @classmethod
    def from_json(cls, text):
        """A Run read back from to_json(): the document's arrangements and fits, without
        atoms and vertices, which the document does not hold."""
        document = json.loads(text)
        arrangements = []
        for file in document["files"]:
            for entry in file["arrangements"]:
                arrangements.append(Arrangement(dict(entry, file=file["filename"])))
        return cls(text if isinstance(text, str) else text.decode(), arrangements)

    def to_dict(self):
        """{"files": [{"filename", "error", "arrangements"}], "counts", "warnings"}."""
        return json.loads(self._document)

    def to_json(self, indent=None):
        return self._document if indent is None else json.dumps(self.to_dict(), indent=indent)

    def to_dataframe(self):
        """One row per fit (pandas needed): file, arrangement, composition, model, delta, S,
        delta_taxed, n_variables, parent, depth, is_best."""
        import pandas as pd

        rows = []
        for arrangement in self.arrangements:
            for fit in arrangement.fits:
                rows.append({
                    "file": arrangement.file,
                    "arrangement": arrangement.identifier,
                    "composition": arrangement.composition,
                    "model": fit.model,
                    "delta": fit.delta,
                    "S": fit.S,
                    "delta_taxed": fit.delta_taxed,
                    "n_variables": fit.n_variables,
                    "parent": fit.parent,
                    "depth": fit.depth,
                    "is_best": fit is arrangement.best,
                })
        columns = ["file", "arrangement", "composition", "model", "delta", "S", "delta_taxed",
                   "n_variables", "parent", "depth", "is_best"]
        return pd.DataFrame(rows, columns=columns)

    def __repr__(self):
        return f"Run({len(self.arrangements)} arrangements)"


class Model:
    """One model of the library: name, vertex count, point group, number of free variables,
    tags, synonyms, parameters (name: initial value) and prototype vertices (N, 3)."""

    def __init__(self, entry):
        self.name = entry["name"]
        self.n_vertices = entry["n_vertices"]
        self.point_group = entry["point_group"]
        self.n_variables = entry["n_variables"]
        self.tags = list(entry["tags"])
        self.synonyms = list(entry["synonyms"])
        self.parameters = dict(entry["parameters"])
        prototype = entry["prototype"]
        self.prototype = None if prototype is None else np.asarray(prototype, dtype=float)

    def __repr__(self):
        return f"Model({self.name!r}, {self.n_vertices} vertices, {self.point_group})"


class Relation:
    """A parent of a child model with the maps of the parent's vertices onto the child's
    belts (0-based)."""

    def __init__(self, entry):
        self.child = entry["child"]
        self.parent = entry["parent"]
        self.maps = [[list(belt) for belt in mapping] for mapping in entry["maps"]]

    def __repr__(self):
        return f"Relation({self.parent!r} -> {self.child!r})"
