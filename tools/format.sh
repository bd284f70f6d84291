#!/usr/bin/env bash
# The written style (.clang-format) over every C++ file git tracks.
#   tools/format.sh          reformat in place
#   tools/format.sh --check  list the files that differ from the style; exit 1 if any
set -euo pipefail
cd "$(dirname "$0")/.."
# One version: another formats some lines otherwise.
FORMAT=clang-format-14
command -v "$FORMAT" >/dev/null || { echo "format: $FORMAT is not installed" >&2; exit 1; }
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  bad=()
  for f in "${files[@]}"; do
    "$FORMAT" --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
  done
  if [ ${#bad[@]} -gt 0 ]; then
    echo "format: ${#bad[@]} file(s) differ from .clang-format (run tools/format.sh):"
    printf '  %s\n' "${bad[@]}"
    exit 1
  fi
  echo "format: ${#files[@]} files follow .clang-format"
else
  "$FORMAT" -i "${files[@]}"
fi
