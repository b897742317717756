#!/usr/bin/env bash
# The desktop program used as a user would, on a virtual screen: a working folder whose
# settings.cfg names one input file and asks for automatic output; morphalyst started there,
# F5 pressed; the output files must appear next to the input file; Ctrl+Q must close the
# window and write settings.cfg again with the same input file. Then a second session: two
# CIFs named on the command line, F5, View -> Show best fit (Ctrl+B), File -> Export
# picture (Ctrl+Shift+E) into a PNG typed into the save dialog, Ctrl+Q; the PNG must exist
# and show something.
#
#   user_session.sh PATH/TO/morphalyst PATH/TO/tests/data
#
# Starts its own X server through xvfb-run and types with xdotool (Debian: xvfb, xauth, xdotool).
set -euo pipefail

if [ "${1:-}" != "--inside" ]; then
    for tool in xvfb-run xdotool; do
        command -v "$tool" >/dev/null || { echo "user_session: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
    done
    exec xvfb-run -a -s "-screen 0 1366x768x24" "$0" --inside "$@"
fi
shift
program=$(realpath "$1")
data=$(realpath "$2")

work=$(mktemp -d)
pid=""
finish() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT
fail() {
    echo "user_session: $*" >&2
    echo "--- console of morphalyst:" >&2
    cat "$work/console.log" >&2 || true
    exit 1
}

mkdir "$work/cifs"
cp "$data/NaCl_rocksalt.cif" "$work/cifs/"
printf "'input_dir';'%s/cifs/'\n'input_filenames';['NaCl_rocksalt.cif']\n'automatic_output';True\n" "$work" \
    > "$work/settings.cfg"

cd "$work"
QT_QPA_PLATFORM=xcb "$program" > "$work/console.log" 2>&1 &
pid=$!

window=""
for _ in $(seq 1 100); do
    window=$(xdotool search --onlyvisible --name '^Morphalyst$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its window appeared"
    sleep 0.2
done
[ -n "$window" ] || fail "no window titled Morphalyst within 20 s"
sleep 0.5
xdotool windowfocus --sync "$window"
xdotool key F5

output="$work/cifs/morphalyst_output"
for _ in $(seq 1 300); do
    [ -f "$output/morphalyst_report.log" ] && break
    sleep 0.2
done
[ -f "$output/morphalyst_report.log" ] || fail "F5 wrote no output files into $output within 60 s"
for expected in real_atom_arrangements.csv model_fits.csv; do
    [ -f "$output/$expected" ] || fail "$expected is missing from $output"
done
ls "$output"/*.out >/dev/null 2>&1 || fail "no report (.out) in $output"

: > "$work/settings.cfg"
xdotool windowfocus --sync "$window"
xdotool key ctrl+q
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
done
kill -0 "$pid" 2>/dev/null && fail "Ctrl+Q did not end the program within 20 s"
wait "$pid" || fail "the program ended with status $?"
pid=""

grep -qxF "'input_filenames';['NaCl_rocksalt.cif']" "$work/settings.cfg" || fail "settings.cfg lacks the input file"
grep -qxF "'input_dir';'$work/cifs/'" "$work/settings.cfg" || fail "settings.cfg lacks the input folder"
grep -qxF "'automatic_output';True" "$work/settings.cfg" || fail "settings.cfg lost automatic output"
[ "$(wc -l < "$work/settings.cfg")" -eq 30 ] || fail "settings.cfg should hold 30 lines"
echo "user_session: F5 wrote $(ls "$output" | wc -l) output files; Ctrl+Q wrote settings.cfg again."

# --- Second session: two files from the command line, the best fit exported as a picture.
cp "$data/CsCl_ideal_P1.cif" "$work/cifs/"
rm -rf "$output"
QT_QPA_PLATFORM=xcb "$program" "$work/cifs/NaCl_rocksalt.cif" "$work/cifs/CsCl_ideal_P1.cif" > "$work/console.log" 2>&1 &
pid=$!
window=""
for _ in $(seq 1 100); do
    window=$(xdotool search --onlyvisible --name '^Morphalyst$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its window appeared (second session)"
    sleep 0.2
done
[ -n "$window" ] || fail "no window titled Morphalyst within 20 s (second session)"
sleep 0.5
xdotool windowfocus --sync "$window"
xdotool key F5
for _ in $(seq 1 300); do
    [ -f "$output/morphalyst_report.log" ] && break
    sleep 0.2
done
[ -f "$output/morphalyst_report.log" ] || fail "F5 on two files wrote no report within 60 s"
sleep 0.5
xdotool windowfocus --sync "$window"
xdotool key ctrl+b
sleep 0.5
xdotool key ctrl+shift+e
dialog=""
for _ in $(seq 1 50); do
    dialog=$(xdotool search --onlyvisible --name '^Export picture$' 2>/dev/null | head -n 1 || true)
    [ -n "$dialog" ] && break
    sleep 0.2
done
[ -n "$dialog" ] || fail "Ctrl+Shift+E opened no 'Export picture' dialog"
xdotool windowfocus --sync "$dialog"
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 5 "$work/best_fit.png"
xdotool key Return
for _ in $(seq 1 50); do
    [ -s "$work/best_fit.png" ] && break
    sleep 0.2
done
[ -s "$work/best_fit.png" ] || fail "no picture written to $work/best_fit.png"
/usr/bin/python3 - "$work/best_fit.png" <<'PY' || fail "the exported picture is blank"
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n"
pos, idat, width, height, bpp = 8, b"", 0, 0, 4
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b"IHDR":
        width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        bpp = {0: 1, 2: 3, 4: 2, 6: 4}.get(colour, 4) * depth // 8
    elif kind == b"IDAT":
        idat += body
    pos += 12 + length
raw = zlib.decompress(idat)
stride = 1 + width * bpp
lit = sum(1 for row in range(height) for b in raw[row * stride + 1:(row + 1) * stride] if b > 40)
sys.exit(0 if lit > 200 else 1)
PY
xdotool windowfocus --sync "$window"
xdotool key ctrl+q
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
done
kill -0 "$pid" 2>/dev/null && fail "Ctrl+Q did not end the second session within 20 s"
wait "$pid" || fail "the second session ended with status $?"
pid=""
grep -qxF "'input_filenames';['NaCl_rocksalt.cif', 'CsCl_ideal_P1.cif']" "$work/settings.cfg" ||
    fail "settings.cfg lacks the two files of the command line"
echo "user_session: two files from the command line, F5, Ctrl+B, the best fit exported to a PNG of $(stat -c %s "$work/best_fit.png") bytes."
