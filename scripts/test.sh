#!/usr/bin/env bash
# Checks the formatting, builds Velmora with warnings as errors and runs every
# test. Without a display the tests run under a virtual X server, since the
# render window and widget tests need one.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/setup.sh"
if ! "$ROOT/scripts/format.sh" --check; then
  echo "Formatting check failed: the files above are not formatted." >&2
  exit 1
fi
"$ROOT/scripts/build.sh" -DVELMORA_WARNINGS_AS_ERRORS=ON
cd "$ROOT/build"
CTEST=(ctest --output-on-failure -j "$(nproc)" --timeout 600)
if [ -z "${DISPLAY:-}" ]; then
  # -noreset: an X server resets whenever its last client leaves and drops
  # the connections that arrive meanwhile, which fails tests run in parallel.
  exec xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" "${CTEST[@]}"
fi
exec "${CTEST[@]}"
