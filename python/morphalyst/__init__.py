"""Morphalyst from Python: how far coordination environments, molecules and point sets
deviate from ideal reference polyhedra.

    import morphalyst
    run = morphalyst.analyse("NaCl.cif", central="Na", ligands="Cl")
    for arrangement in run.arrangements:
        print(arrangement.identifier, arrangement.best.model, arrangement.best.delta)

The work is done by the compiled core (morphalyst._core), the same that the command line
and the desktop program run; this package converts Python objects into its input and its
results into Python objects.
"""

from ._core import ReadError, __version__
from ._api import analyse, models, relations, shape
from ._results import Arrangement, ArrangementAtoms, Atom, Fit, Model, Relation, Run

__all__ = [
    "Arrangement",
    "ArrangementAtoms",
    "Atom",
    "Fit",
    "Model",
    "ReadError",
    "Relation",
    "Run",
    "__version__",
    "analyse",
    "models",
    "relations",
    "shape",
]
