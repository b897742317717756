"""pip install . : builds the compiled core of the morphalyst package with CMake (the same
build as the program's, without the desktop program, tests and benchmarks) and installs it
with the package's Python files from python/morphalyst.

    python3 -m pip install --no-build-isolation .

MORPHALYST_CMAKE_BUILD_DIR=DIR reuses a configured build folder (such as build/) instead of
configuring a fresh one under build/pip."""

import os
import pathlib
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build_dir = os.environ.get("MORPHALYST_CMAKE_BUILD_DIR")
        if build_dir:
            build_dir = pathlib.Path(build_dir).resolve()
        else:
            build_dir = ROOT / "build" / "pip"
            build_dir.mkdir(parents=True, exist_ok=True)
            subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build_dir), "-DCMAKE_BUILD_TYPE=Release",
                            f"-DPython_EXECUTABLE={sys.executable}", "-DMORPHALYST_BUILD_GUI=OFF",
                            "-DMORPHALYST_BUILD_TESTS=OFF", "-DMORPHALYST_BUILD_BENCH=OFF"], check=True)
        subprocess.run(["cmake", "--build", str(build_dir), "--target", "_core"], check=True)
        built = sorted((build_dir / "python" / "morphalyst").glob("_core*.so"))
        if not built:
            raise RuntimeError(f"CMake built no _core module in {build_dir}/python/morphalyst "
                               "(are pybind11-dev and python3-dev installed?)")
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built[-1], target)


setup(
    name="morphalyst",
    version="0.1.0",
    description="Distortion of atom arrangements from ideal reference polyhedra",
    packages=["morphalyst"],
    package_dir={"": "python"},
    package_data={"morphalyst": ["*.pyi", "py.typed"]},
    ext_modules=[Extension("morphalyst._core", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    python_requires=">=3.9",
    install_requires=["numpy"],
    zip_safe=False,
)
