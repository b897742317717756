import os
import pathlib

import pytest

DATA = pathlib.Path(os.environ.get("MORPHALYST_TEST_DATA", pathlib.Path(__file__).parents[1] / "data"))


@pytest.fixture
def data():
    return DATA


@pytest.fixture
def cli():
    path = os.environ.get("MORPHALYST_CLI")
    if not path:
        pytest.skip("MORPHALYST_CLI is not set (ctest sets it)")
    return path
