#!/usr/bin/env bash
# Time per frame of each kind of film at 512 x 512 on the generated 256^3
# phantom, through velmora-render --film. Each film is rendered once as its
# first frame alone and once whole; the difference over the remaining frames
# is the time per frame, without reading the volume and starting up.
#   bench/film_frames.sh [BUILD_DIR] [FRAMES] [PROCESSES]
# PROCESSES > 1 runs the films under mpirun with that many processes.
set -euo pipefail

build=${1:-build}
frames=${2:-10}
processes=${3:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/tools/velmora-generate" --size 256 --output-dir "$work" >/dev/null
volume="$work/phantom_256x256x256.raw"

pose="0%1%90%1%0%1%1.2%$frames%"
start="0%1%0%1%0%1%1%2%"
cat >"$work/fc.vkp" <<KEYS
FocusContext 2
128%128%384%256%256%256%128%128%128%60%2%0.05%0.95%0.05%1%1%$start
128%128%384%256%256%256%150%128%128%80%2%0.05%0.95%0.05%1%1%$pose
KEYS
cat >"$work/dith.vkp" <<KEYS
Dithering 2
1%1%1%1%1%0%$start
0.5%1.5%1%1%1%0%$pose
KEYS
cat >"$work/ml.vkp" <<KEYS
MagicLamp 2
30%0.2%0%${start}0%0%
30%0.2%0%${pose}40%20%
KEYS
cat >"$work/dof.vkp" <<KEYS
DepthOfField 2
0%10%$frames%8%0%
128%128%200%
128%128%60%
KEYS

# Prints the wall-clock and the CPU seconds (user + system, all processes)
# of rendering frames 0 ... last.
run() {
  local last=$1 keys=$2 out=$3
  mkdir -p "$out"
  local command=("$build/tools/velmora-render" --size 512 512 --film "$keys" --output-dir "$out"
                 --frames 0 "$last" "$volume")
  if [ "$processes" -gt 1 ]; then
    command=(mpirun --allow-run-as-root --oversubscribe -np "$processes" "${command[@]}")
  fi
  local TIMEFORMAT='%R %U %S'
  { time "${command[@]}" >/dev/null 2>&1; } 2>&1 | awk '{ printf "%s %.3f", $1, $2 + $3 }'
}

# Per frame: (whole film - first frame alone) / (frames - 1), which leaves out
# reading the volume and starting up.
printf '%-6s %12s %12s %16s %16s\n' film "1 frame" "$frames frames" "per frame wall" "per frame CPU"
for kind in fc dith ml dof; do
  read -r oneWall oneCpu <<<"$(run 0 "$work/$kind.vkp" "$work/$kind-one")"
  read -r allWall allCpu <<<"$(run $((frames - 1)) "$work/$kind.vkp" "$work/$kind-all")"
  awk -v k="$kind" -v n="$frames" -v ow="$oneWall" -v aw="$allWall" -v oc="$oneCpu" -v ac="$allCpu" \
    'BEGIN { printf "%-6s %11.2fs %11.2fs %15.3fs %15.3fs\n", k, ow, aw, (aw - ow) / (n - 1), (ac - oc) / (n - 1) }'
done
