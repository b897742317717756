#!/usr/bin/env bash
# Builds Morphalyst and runs the main job: the desktop program when a display is
# available, otherwise the command line on a bundled example.
set -euo pipefail
caller_dir=$PWD
cd "$(dirname "$0")"
repo_dir=$PWD
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
if [ -x build/src/morphalyst ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  # The window keeps its configuration files in the working directory: the caller's.
  cd "$caller_dir"
  exec "$repo_dir/build/src/morphalyst" "$@"
fi
echo "No display: running the command line on a bundled example (output files in build/morphalyst_output/)."
exec build/src/morphalyst-cli analyse --output-dir build/morphalyst_output \
  examples/NaCl_rocksalt.cif examples/CaTiO3_cubic_perovskite.cif "$@"
