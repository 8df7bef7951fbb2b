#!/usr/bin/env bash
# Builds Velmora and starts it (under a virtual X server when no display is set).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/build.sh" >/dev/null
XRUN=()
if [ -z "${DISPLAY:-}" ]; then XRUN=(xvfb-run -a -s "-screen 0 1600x1200x24 -noreset"); fi
if [ -x "$ROOT/build/app/velmora" ]; then
  exec "${XRUN[@]}" "$ROOT/build/app/velmora" "$@"
fi
# Until the main window lands: render a generated sample volume headless.
OUT="${1:-$ROOT/build/sample.tif}"
"$ROOT/build/tools/velmora-generate" --size 128 --bits 8 --output-dir "$ROOT/build" >/dev/null
exec "${XRUN[@]}" "$ROOT/build/tools/velmora-render" --size 512 512 --output "$OUT" "$ROOT/build/phantom_128x128x128.raw"
