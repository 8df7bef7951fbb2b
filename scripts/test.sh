#!/usr/bin/env bash
# Builds Velmora and runs every test. Without a display the tests run under
# a virtual X server, since the render window and widget tests need one.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/build.sh"
cd "$ROOT/build"
CTEST=(ctest --output-on-failure -j "$(nproc)" --timeout 600)
if [ -z "${DISPLAY:-}" ]; then
  # -noreset: an X server resets whenever its last client leaves and drops
  # the connections that arrive meanwhile, which fails tests run in parallel.
  exec xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" "${CTEST[@]}"
fi
exec "${CTEST[@]}"
