import os
from typing import Any, Iterator, NamedTuple, Sequence, Union

import numpy as np
import numpy.typing as npt

__version__: str

class ReadError(ValueError):
    filename: str

Criteria = Union[str, Sequence[str], dict[str, list[str]]]
Source = Union[str, os.PathLike[str], Any, dict[str, Any]]

class Atom(NamedTuple):
    label: str
    element: str
    position: npt.NDArray[np.float64]
    distance: float

class ArrangementAtoms:
    labels: list[str]
    elements: list[str]
    positions: npt.NDArray[np.float64]
    distances: npt.NDArray[np.float64]
    def __len__(self) -> int: ...
    def __getitem__(self, index: int) -> Atom: ...
    def __iter__(self) -> Iterator[Atom]: ...

class Fit:
    model: str
    full_name: str
    delta: float
    S: float
    delta_taxed: float
    n_variables: int
    parent: str | None
    depth: int
    parameters: dict[str, float]
    constrained_parameters: dict[str, float]
    warnings: list[str]
    fitted_vertices: npt.NDArray[np.float64] | None
    pairing: list[int] | None

class Arrangement:
    file: str | None
    identifier: str
    composition: str
    delta_linear: float
    delta_planar: float
    delta_spherical: float
    volume: float
    centre: Atom | None
    centroid: npt.NDArray[np.float64] | None
    atoms: ArrangementAtoms | None
    fits: list[Fit]
    best: Fit | None

class Run:
    arrangements: list[Arrangement]
    @classmethod
    def from_json(cls, text: str | bytes) -> Run: ...
    def to_dict(self) -> dict[str, Any]: ...
    def to_json(self, indent: int | None = None) -> str: ...
    def to_dataframe(self) -> Any: ...

class Model:
    name: str
    n_vertices: int
    point_group: str
    n_variables: int
    tags: list[str]
    synonyms: list[str]
    parameters: dict[str, float]
    prototype: npt.NDArray[np.float64] | None

class Relation:
    child: str
    parent: str
    maps: list[list[list[int]]]

def analyse(
    source: Source | Sequence[Source],
    *,
    central: Criteria | None = None,
    ligands: Criteria | None = None,
    connectivity: str | None = None,
    models: Criteria | None = None,
    refinement: bool | None = None,
    molecules: bool | None = None,
    jobs: int = 1,
    output_dir: str | os.PathLike[str] | None = None,
    **settings: Any,
) -> Run: ...
def shape(
    points: npt.ArrayLike,
    models: Criteria | None = None,
    centre: int | str | None = None,
    *,
    labels: Sequence[str] | None = None,
    **settings: Any,
) -> Arrangement: ...
def models() -> list[Model]: ...
def relations() -> list[Relation]: ...
