#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from the house format (.clang-format) and names
# each such file; `make format` rewrites them. Debian 12's clang-format 14 is the reference:
# other versions break some lines differently.
set -euo pipefail
cd "$(dirname "$0")/.."
cf=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$cf" ]; then
  echo "check-format: clang-format not found (make deps installs it)" >&2
  exit 2
fi
files=()
while IFS= read -r -d '' f; do
  [ -f "$f" ] && files+=("$f")  # a file deleted but not yet staged is not checked
done < <(git ls-files -z '*.cpp' '*.h')
[ ${#files[@]} -eq 0 ] && exit 0

status=0
out=$("$cf" --dry-run -Werror "${files[@]}" 2>&1) || status=$?
[ "$status" -eq 0 ] && exit 0
bad=$(printf '%s\n' "$out" |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ -z "$bad" ]; then
  # clang-format failed for another reason (a bad .clang-format, an unreadable file): show it.
  printf '%s\n' "$out" >&2
  exit "$status"
fi
echo "check-format: these files differ from the house format (make format rewrites them):" >&2
printf '%s\n' "$bad" | sed 's/^/  /' >&2
exit 1
