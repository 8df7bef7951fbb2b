#!/usr/bin/env bash
# Whole-process comparison: velmora-render against the smallest VTK program
# that renders the same volume with VTK's CPU ray caster (vtk_minimal_render),
# each started RUNS times as a whole process under /usr/bin/time -v; prints
# the median wall-clock time, CPU time and peak resident memory of both and
# their ratio. The volume is a generated 256 x 256 x 133 8-bit CT-like
# phantom (override with NX NY NZ), the image 512 x 512.
#   bench/whole_process.sh [BUILD_DIR] [RUNS]
# velmora-render needs no display; VTK's program gets a virtual X server
# started once for all runs (so neither pays for a server start).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
RUNS="${2:-7}"
NX="${NX:-256}" NY="${NY:-256}" NZ="${NZ:-133}"
WORK="$(mktemp -d)"
trap 'kill "${XVFB_PID:-}" 2>/dev/null || true; rm -rf "$WORK"' EXIT

VOLUME="$("$BUILD/tools/velmora-generate" --size-xyz "$NX" "$NY" "$NZ" --bits 8 --output-dir "$WORK")"
# The transfer functions the VTK program builds in, as the companion file:
# a raw file's companions are named by the part before its dimensions
# (phantom_NXxNYxNZ.raw -> phantom.TFF).
cat > "${VOLUME%_*}.TFF" <<'TFF'
2
skin%230%179%153%0.08%56%58%45%45
bone%255%255%242%0.8%153%102%2%45
TFF

if [ -z "${DISPLAY:-}" ]; then
  Xvfb :97 -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  VTK_DISPLAY=:97
  sleep 1
else
  VTK_DISPLAY="$DISPLAY"
fi

# Runs a command RUNS times; prints "wall cpu rss" medians (s, s, MiB).
measure() {
  local log="$WORK/time.log"
  : > "$WORK/samples"
  for _ in $(seq "$RUNS"); do
    /usr/bin/time -v -o "$log" "$@" >/dev/null 2>&1
    awk -F': ' '
      /Elapsed \(wall clock\)/ { n = split($2, t, ":"); wall = (n == 3) ? t[1]*3600 + t[2]*60 + t[3] : t[1]*60 + t[2] }
      /User time/ { user = $2 } /System time/ { sys = $2 }
      /Maximum resident set size/ { rss = $2 / 1024 }
      END { printf "%.3f %.3f %.1f\n", wall, user + sys, rss }' "$log" >> "$WORK/samples"
  done
  for column in 1 2 3; do
    sort -n -k"$column","$column" "$WORK/samples" | awk -v c="$column" '{ v[NR] = $c }
      END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
  done | paste -sd' '
}

# A first run warms the caches and proves the companion is read: without it
# the two programs would not render the same functions.
warmup=$(env -u DISPLAY "$BUILD/tools/velmora-render" --size 512 512 --output "$WORK/velmora.tif" "$VOLUME" 2>&1)
if grep -q "Transfer Function File" <<<"$warmup"; then
  echo "velmora-render did not read the transfer function companion" >&2
  exit 1
fi
ours=$(measure env -u DISPLAY "$BUILD/tools/velmora-render" --size 512 512 --output "$WORK/velmora.tif" "$VOLUME")
vtk=$(measure env DISPLAY="$VTK_DISPLAY" "$BUILD/bench/vtk_minimal_render" "$VOLUME" "$NX" "$NY" "$NZ" 8 1 1 1 512 512 "$WORK/vtk.tif")
read -r ow oc om <<<"$ours"
read -r vw vc vm <<<"$vtk"
echo "volume ${NX}x${NY}x${NZ} 8-bit phantom, 512 x 512, $RUNS runs each, medians"
printf '| program | wall s | CPU s | peak RSS MiB |\n|---|---|---|---|\n'
printf '| velmora-render | %s | %s | %s |\n| vtk_minimal_render | %s | %s | %s |\n' "$ow" "$oc" "$om" "$vw" "$vc" "$vm"
awk -v a="$ow" -v b="$vw" -v c="$oc" -v d="$vc" 'BEGIN { printf "ratio ours/VTK: %.2f wall clock, %.2f CPU time\n", a / b, c / d }'
