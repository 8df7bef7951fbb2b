#!/usr/bin/env bash
# Formats every C++ source of the project in the house style (.clang-format).
# With --check it changes nothing, names the files that are not formatted and
# fails when there is one.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  if report="$(clang-format --dry-run --Werror "${files[@]}" 2>&1)"; then
    exit 0
  fi
  echo "$report" >&2
  echo >&2
  echo "Not in the house style (run scripts/format.sh to format them):" >&2
  # clang-format reports "file:line:column: error: code should be clang-formatted".
  grep -o '^[^:[:space:]]*:[0-9]*:[0-9]*: error' <<<"$report" | cut -d: -f1 | sort -u | sed 's/^/  /' >&2
  exit 1
fi
exec clang-format -i "${files[@]}"
