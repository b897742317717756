#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the GUI need.
# Idempotent and quick when everything is present; needs root only to install.
set -euo pipefail

PACKAGES=(
  cmake g++ ninja-build pkg-config ccache
  libeigen3-dev libgmp-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  gemmi-dev tao-pegtl-dev
  qt6-base-dev qt6-charts-dev qt6-svg-dev libqt6opengl6-dev
  libsymspg-dev
  pybind11-dev python3-dev python3-setuptools python3-pip
  python3-pytest python3-numpy python3-pymatgen python3-ase python3-pandas
  xvfb xauth xdotool fonts-dejavu-core imagemagick
  slurm-wlm munge
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing system packages: ${missing[*]}" >&2
  echo "Run as root, or install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
