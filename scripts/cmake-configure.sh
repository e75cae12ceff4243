#!/usr/bin/env bash
# Configures a CMake build folder: cmake-configure.sh [--emcmake] DIR [CMAKE ARGUMENTS...].
# Ninja and ccache are chosen here, when the configure runs (after install-deps.sh), not when
# make reads the Makefile: on a fresh machine they are not installed yet at that moment. A
# folder configured before keeps the generator its CMakeCache.txt names, since CMake refuses to
# switch the generator of an existing folder. Safe to run again on a configured folder.
# --emcmake configures through emscripten's emcmake (the browser build).
set -euo pipefail
cmake=(cmake)
if [ "${1:-}" = --emcmake ]; then
  cmake=(emcmake cmake)
  shift
fi
[ $# -ge 1 ] || { echo "usage: $0 [--emcmake] DIR [CMAKE ARGUMENTS...]" >&2; exit 2; }
dir=$1
shift

gen=()
cache=$dir/CMakeCache.txt
existing=""
[ -f "$cache" ] && existing=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$cache")
if [ -n "$existing" ]; then
  gen=(-G "$existing")
elif command -v ninja >/dev/null 2>&1; then
  gen=(-G Ninja)
fi

# ccache lets several checkouts of the tree share compiled objects.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

set -x
"${cmake[@]}" -S . -B "$dir" "${gen[@]}" "${launcher[@]}" "$@"
