#!/usr/bin/env bash
# Builds Velmora and runs every test. Without a display the tests run under
# a virtual X server, since the render window and widget tests need one.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/build.sh"
cd "$ROOT/build"
CTEST=(ctest --output-on-failure -j "$(nproc)" --timeout 600)
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1200x24" "${CTEST[@]}"
fi
exec "${CTEST[@]}"
