"""The Python module against the command line: same documents, same deltas, the same
errors as exceptions."""

import json
import math
import os
import pathlib
import signal
import subprocess
import threading
import time

import numpy as np
import pytest

import morphalyst


def cli_document(cli, *arguments):
    result = subprocess.run([cli, "analyse", "--json", "--no-output", *map(str, arguments)],
                            capture_output=True, text=True, check=True)
    return json.loads(result.stdout)


def printed_deltas_by_centre(arrangements):
    """Central element -> model -> set of deltas as the command line prints them."""
    table = {}
    for arrangement in arrangements:
        element = arrangement["centre"]
        models = table.setdefault(element, {})
        for fit in arrangement["fits"]:
            models.setdefault(fit["model"], set()).add(f"{fit['delta']:.3f}")
    return table


def from_run(run):
    return [{"centre": a.centre.element, "fits": [{"model": f.model, "delta": f.delta} for f in a.fits]}
            for a in run.arrangements]


@pytest.mark.parametrize("name", ["NaCl_rocksalt.cif", "Al2O3_corundum.cif"])
def test_pymatgen_and_ase_give_the_command_lines_deltas(cli, data, name):
    from pymatgen.core import Structure
    import ase.io

    path = str(data / name)
    from_path = morphalyst.analyse(path)
    assert from_path.to_dict() == cli_document(cli, path)
    expected = printed_deltas_by_centre(from_run(from_path))
    assert expected and all(expected.values())
    for source in (Structure.from_file(path), ase.io.read(path)):
        # Every site of the cell is listed: each equivalent environment gives the file's deltas.
        assert printed_deltas_by_centre(from_run(morphalyst.analyse(source))) == expected


def test_octahedron_of_points_has_delta_zero():
    octahedron = 2.1 * np.array([[1, 0, 0], [-1, 0, 0], [0, 1, 0], [0, -1, 0], [0, 0, 1], [0, 0, -1]], float)
    arrangement = morphalyst.shape(octahedron)
    assert arrangement.best.delta == pytest.approx(0.0, abs=1e-6)
    assert arrangement.best.fitted_vertices.shape == (6, 3)
    np.testing.assert_allclose(arrangement.best.fitted_vertices[np.argsort(arrangement.best.pairing)],
                               octahedron, atol=1e-6)
    centred = morphalyst.shape(np.vstack([[0.0, 0.0, 0.0], octahedron]), centre=0)
    assert centred.centre.label == "X1"
    assert len(centred.atoms) == 7
    assert min(fit.delta for fit in centred.fits) == pytest.approx(0.0, abs=1e-6)


@pytest.mark.parametrize("settings, key", [
    ({"d_max": -1.0}, "d_max"),
    ({"connectivity": "telepathy"}, "connectivity"),
    ({"no_such_setting": 1}, "no_such_setting"),
    ({"coordination_spheres": [0]}, "coordination_spheres"),
    ({"d_min": 3.0, "d_max": 2.0}, "d_min"),
])
def test_bad_keyword_raises_value_error_naming_the_key(data, settings, key):
    with pytest.raises(ValueError, match=key):
        morphalyst.analyse(str(data / "NaCl_rocksalt.cif"), **settings)


def test_bad_file_raises_read_error_with_file_and_line(tmp_path):
    path = tmp_path / "broken.cif"
    path.write_text("data_x\n_cell_length_a 4\n_cell_length_b 4\n_cell_length_c 4\n_cell_angle_alpha 90\n"
                    "_cell_angle_beta 90\n_cell_angle_gamma 90\nloop_\n_atom_site_label\n_atom_site_fract_x\n"
                    "_atom_site_fract_y\n_atom_site_fract_z\nNa1 0 0 'unterminated\n")
    with pytest.raises(morphalyst.ReadError) as error:
        morphalyst.analyse(path)
    assert error.value.filename == str(path)
    assert "line 13" in str(error.value) and "broken.cif" in str(error.value)
    with pytest.raises(morphalyst.ReadError, match="missing.cif"):
        morphalyst.analyse(tmp_path / "missing.cif")


def test_run_round_trips_through_json(data):
    run = morphalyst.analyse(str(data / "Al2O3_corundum.cif"))
    again = morphalyst.Run.from_json(run.to_json())
    assert again.to_dict() == run.to_dict()
    assert [[f.delta for f in a.fits] for a in again.arrangements] == [[f.delta for f in a.fits] for a in run.arrangements]
    assert json.loads(run.to_json(indent=2)) == run.to_dict()


def test_two_jobs_give_the_results_of_one(data):
    paths = [str(data / "Al2O3_corundum.cif"), str(data / "NaCl_rocksalt.cif"), str(data / "CaTiO3_cubic_perovskite.cif")]
    one = morphalyst.analyse(paths)
    two = morphalyst.analyse(paths, jobs=2)
    assert two.to_dict()["files"] == one.to_dict()["files"]
    assert two.to_dict()["counts"] == one.to_dict()["counts"]
    for a, b in zip(one.arrangements, two.arrangements):
        assert a.identifier == b.identifier
        assert [(f.model, f.delta, f.parameters) for f in a.fits] == [(f.model, f.delta, f.parameters) for f in b.fits]
        np.testing.assert_array_equal(a.atoms.positions, b.atoms.positions)


def test_results_carry_atoms_vertices_and_pairing(data):
    run = morphalyst.analyse(str(data / "CaTiO3_cubic_perovskite.cif"), central="Ti", ligands="O")
    (arrangement,) = run.arrangements
    assert arrangement.centre.element == "Ti"
    assert arrangement.atoms.positions.shape == (len(arrangement.atoms), 3)
    ligands = [atom for atom in arrangement.atoms if atom.element == "O"]
    assert len(ligands) == 6
    assert all(atom.distance == pytest.approx(ligands[0].distance) for atom in ligands)
    best = arrangement.best
    assert best is not None and best.delta == pytest.approx(0.0, abs=1e-6)
    # Each vertex lies on the atom it is paired with.
    paired = arrangement.atoms.positions[best.pairing]
    np.testing.assert_allclose(best.fitted_vertices, paired, atol=1e-6)
    frame = run.to_dataframe()
    assert len(frame) == len(arrangement.fits)
    assert frame["is_best"].sum() == 1


def test_library_lists_models_and_relations():
    models = morphalyst.models()
    (octahedron,) = [m for m in models if m.name == "octahedron[platonic]"]
    assert (octahedron.n_vertices, octahedron.point_group) == (6, "m-3m")
    assert octahedron.prototype.shape == (6, 3)
    np.testing.assert_allclose(np.linalg.norm(octahedron.prototype, axis=1), np.linalg.norm(octahedron.prototype[0]))
    names = {m.name for m in models}
    relations = morphalyst.relations()
    assert any(r.parent == "octahedron[platonic]" for r in relations)
    # Every relation joins models of the library (a chiral parent is named with its hand).
    assert all(r.child in names and r.parent.split("][")[0].rstrip("]") + "]" in names for r in relations)


def test_pymatgen_species_and_disorder_map_to_atoms():
    from pymatgen.core import Lattice, Structure
    from morphalyst._sources import to_core_sources

    structure = Structure(Lattice.cubic(4.0), [{"Fe2+": 1.0}, {"Na": 0.5, "K": 0.5}], [[0, 0, 0], [0.5, 0.5, 0.5]])
    (table,) = to_core_sources(structure)
    assert table["elements"] == ["Fe", "Na", "K"]
    assert table["coordinates"][1] == table["coordinates"][2]
    assert table["cell"] == pytest.approx([4.0, 4.0, 4.0, 90.0, 90.0, 90.0])


@pytest.mark.parametrize("source, error, match", [
    (None, TypeError, "got None"),
    ([], ValueError, "empty list"),
    (42, TypeError, "got int"),
    ({"elements": ["Na", "Cl"], "coordinates": [[0, 0, 0], [0.5, math.nan, 0.5]], "cell": [5, 5, 5, 90, 90, 90]},
     morphalyst.ReadError, "not a finite number"),
    ({"elements": ["Na"], "coordinates": [[0, 0, 0]], "cell": [5, 5, -5, 90, 90, 90]},
     morphalyst.ReadError, "invalid cell"),
    ({"elements": ["Na", "Cl"]}, ValueError, "coordinates"),
])
def test_bad_sources_raise_clear_exceptions(source, error, match):
    with pytest.raises(error, match=match):
        morphalyst.analyse(source)


def test_empty_structure_small_cell_and_huge_jobs_raise_and_write_nothing(data, tmp_path, monkeypatch):
    from pymatgen.core import Lattice, Structure

    monkeypatch.chdir(tmp_path)
    with pytest.raises(morphalyst.ReadError, match="holds no atoms"):
        morphalyst.analyse(Structure(Lattice.cubic(4.0), [], []))
    tiny = {"elements": ["Na", "Cl"], "coordinates": [[0, 0, 0], [0.5, 0.5, 0.5]], "cell": [1, 1, 1, 90, 90, 90]}
    with pytest.raises(morphalyst.ReadError, match="cell edge shorter than 1.5"):
        morphalyst.analyse(tiny)
    for jobs in (0, 10**30, -5):
        with pytest.raises(ValueError, match="jobs"):
            morphalyst.analyse(str(data / "NaCl_rocksalt.cif"), jobs=jobs)
    # Still alive, and nothing was written without output_dir.
    assert morphalyst.analyse(str(data / "NaCl_rocksalt.cif")).arrangements
    assert list(tmp_path.iterdir()) == []


def test_output_files_only_when_asked(data, tmp_path):
    out = tmp_path / "out"
    out.mkdir()
    morphalyst.analyse(str(data / "CaTiO3_cubic_perovskite.cif"), central="Ti", output_dir=out)
    names = {p.name for p in out.iterdir()}
    assert "model_fits.csv" in names and "morphalyst_report.log" in names


def test_ctrl_c_stops_a_long_run(data):
    paths = [str(data / "Al2O3_corundum.cif")] * 400
    timer = threading.Timer(0.5, lambda: os.kill(os.getpid(), signal.SIGINT))
    start = time.monotonic()
    timer.start()
    with pytest.raises(KeyboardInterrupt):
        morphalyst.analyse(paths)
    stopped = time.monotonic() - start
    timer.join()
    # 400 files take far longer than this; the run stopped soon after the signal.
    assert stopped < 3.0
    assert morphalyst.analyse(str(data / "NaCl_rocksalt.cif")).arrangements


def test_readme_example_runs_as_written(capsys, monkeypatch):
    root = pathlib.Path(__file__).resolve().parents[2]
    readme = (root / "README.md").read_text()
    section = readme[readme.index("## Python\n"):]
    code = section[section.index("```python\n") + len("```python\n"):section.index("```\n", section.index("```python"))]
    assert len(code.strip().splitlines()) == 5
    monkeypatch.chdir(root)
    exec(compile(code, "README.md", "exec"), {})
    assert "Ti1" in capsys.readouterr().out
