#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the fonts need (the font cut needs
# python3-fonttools, the sound encoder libvorbis, the package and its checks dpkg-dev, file,
# help2man, lintian, desktop-file-utils and appstream, the fuzz targets clang-14 with its
# libFuzzer runtime libclang-rt-14-dev, the format check clang-format); with "web" also those of
# the browser build and its tests (emscripten, Chromium and its setuid sandbox for machines
# without user namespaces, the tools that build the libraries from source, brotli for the
# precompressed copies of the shipped files). Idempotent:
# apt-get update runs only when something is missing.
set -euo pipefail
PKGS=(build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev nlohmann-json3-dev
  libsqlite3-dev libssl-dev libfmt-dev libcli11-dev xvfb xauth sqlite3
  fonts-noto-core fonts-noto-ui-core fonts-noto-cjk fonts-dejavu-core ccache
  libvorbis-dev python3-fonttools libfribidi-dev libunibreak-dev libthai-dev
  dpkg-dev file help2man lintian desktop-file-utils appstream
  clang-14 libclang-rt-14-dev clang-format)
if [ "${1:-}" = web ]; then
  PKGS+=(emscripten chromium chromium-sandbox tcl python3 brotli)
  command -v node >/dev/null && command -v npm >/dev/null || PKGS+=(nodejs npm)
fi
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
# sudo drops the environment: the setting goes through env, so no package asks a question.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}
echo "Installing: ${missing[*]}"
as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  "${missing[@]}"
