#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with Debian's clang 14 (AddressSanitizer and
# UndefinedBehaviorSanitizer on everything) and runs each of them, starting from seed corpora
# made of the test fixtures. Not part of CI. Run as root, the script installs clang-14 and
# libfuzzer-14-dev itself when they are missing; otherwise it names them and stops.
#
#   fuzz/run_fuzzers.sh [SECONDS] [RUNS] [TARGET...]
#
# Each target runs until it has executed RUNS inputs (default 1000000) or SECONDS have passed
# (default 1800), whichever comes first. TARGETs are fuzz_cif_reader, fuzz_xyz_reader,
# fuzz_settings_reader and fuzz_parse_math (default: all). The build goes to
# build-fuzz/ (FUZZ_BUILD_DIR), the growing corpora and the logs to build-fuzz/corpus/ and
# build-fuzz/logs/; a finding is written as build-fuzz/findings/<target>/crash-... (or
# leak-, timeout-, oom-) and the script exits with status 1 (findings of earlier runs are
# kept there but not counted again). The last lines print the
# executions and findings of every target.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-1800}
runs=${2:-1000000}
shift $(( $# < 2 ? $# : 2 ))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(fuzz_cif_reader fuzz_xyz_reader fuzz_settings_reader fuzz_parse_math)
fi
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}

packages=(clang-14 libfuzzer-14-dev cmake ninja-build)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -eq 0 ]; then
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
    else
        echo "run_fuzzers.sh: missing packages: ${missing[*]} (install them with: sudo apt-get install ${missing[*]})" >&2
        exit 2
    fi
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
    -DMORPHALYST_FUZZ=ON -DMORPHALYST_BUILD_GUI=OFF -DMORPHALYST_BUILD_TESTS=OFF -DMORPHALYST_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}"

# Seeds: the fixtures the tests read, and the hand-written seeds beside this script.
seeds_of() {
    case "$1" in
        fuzz_cif_reader) ls "$root"/tests/data/*.cif "$root"/tests/data/reader/*.cif "$root"/tests/data/reader_paths/*.cif 2>/dev/null ;;
        fuzz_xyz_reader) ls "$root"/tests/data/*.xyz "$root"/tests/data/reader/*.xyz 2>/dev/null ;;
        fuzz_settings_reader) ls "$root"/fuzz/seeds/settings/* ;;
        fuzz_parse_math) ls "$root"/fuzz/seeds/parse_math/* ;;
    esac
}

status=0
summary=()
for target in "${targets[@]}"; do
    corpus=$build/corpus/$target
    findings=$build/findings/$target
    log=$build/logs/$target.log
    mkdir -p "$corpus" "$findings" "$build/logs"
    seeds_of "$target" | while read -r seed; do cp -n "$seed" "$corpus/" 2>/dev/null || true; done
    findings_before=$(find "$findings" -type f | wc -l)  # earlier runs' findings stay, uncounted
    echo "== $target: up to $runs executions or $seconds s" >&2
    set +e
    ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$build/fuzz/$target" -runs="$runs" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=3072 \
        -malloc_limit_mb=3072 -max_len=262144 -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" \
        >"$log" 2>&1
    code=$?
    set -e
    executions=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    seconds_used=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | grep -o 'in [0-9]*' | grep -o '[0-9]*' || echo "?")
    n_findings=$(( $(find "$findings" -type f | wc -l) - findings_before ))
    [ "$code" -ne 0 ] || [ "$n_findings" -ne 0 ] && status=1
    summary+=("$target: $executions executions in ${seconds_used:-?} s, corpus $(ls "$corpus" | wc -l) inputs, $n_findings findings (exit $code; log $log)")
done
printf '%s\n' "${summary[@]}"
exit $status
