#!/usr/bin/env bash
# Builds Velmora and starts it. Without arguments it opens a generated CT-like
# sample volume that comes with its own transfer functions and gradient curve;
# `scripts/run.sh VOLUME` opens that volume instead, and `scripts/run.sh --empty`
# starts with no volume. Without a display the sample is rendered to an image.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/build.sh" >/dev/null
BUILD="$ROOT/build"
SAMPLE_DIR="$BUILD/sample"

sample_volume() {
  "$BUILD/tools/velmora-generate" --size 128 --bits 8 --companions --output-dir "$SAMPLE_DIR"
}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: rendering the sample volume to an image instead of opening the window."
  VOLUME="$(sample_volume)"
  OUT="$BUILD/sample.tif"
  "$BUILD/tools/velmora-render" --size 800 800 --output "$OUT" "$VOLUME" >/dev/null
  echo "Image written to $OUT"
  exit 0
fi

case "${1:-}" in
  "") exec "$BUILD/app/velmora" "$(sample_volume)" ;;
  --empty) exec "$BUILD/app/velmora" ;;
  *) exec "$BUILD/app/velmora" "$@" ;;
esac
