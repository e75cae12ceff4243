#!/usr/bin/env bash
# Package tests, run by ctest from the build folder:
#   package_test.sh build BUILD_DIR          make the .deb (cpack)
#   package_test.sh lint BUILD_DIR           lintian, desktop-file-validate, appstreamcli
#   package_test.sh run BUILD_DIR            extract the .deb into a scratch root whose path has
#                                            spaces, start the installed game to its first
#                                            frame, then damage the content folder
#   package_test.sh install BUILD_DIR        cmake --install to a prefix with spaces and play
set -uo pipefail
what=$1
build=$(cd "$2" && pwd)
fails=0
ok() { echo "ok   $*"; }
fail() { echo "FAIL $*"; fails=$((fails + 1)); }
check() { local what=$1; shift; if "$@"; then ok "$what"; else fail "$what"; fi; }
deb() { ls -t "$build"/orrivale_*.deb 2>/dev/null | head -n 1; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/orrivale pkg.XXXXXX")
trap 'chmod -R u+w "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy

# Runs the game headless to its first frame; stdout+stderr in $out, exit code in $rc.
play() {
    local exe=$1; shift
    out=$("$exe" --headless --frames 1 --data-dir "$scratch/data" "$@" 2>&1)
    rc=$?
}

case $what in
build)
    rm -f "$build"/orrivale_*.deb
    (cd "$build" && cpack -G DEB >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; exit 1; }
    check "cpack made a .deb" test -s "$(deb)"
    ;;
lint)
    pkg=$(deb)
    [ -s "$pkg" ] || { fail "no package to check"; exit 1; }
    mkdir -p "$scratch/x" && dpkg-deb -x "$pkg" "$scratch/x"
    # lintian reports errors as "E:" lines and exits non-zero on them.
    lintian --fail-on error "$pkg" >"$scratch/lintian.log" 2>&1
    lrc=$?
    grep -E '^(E|W):' "$scratch/lintian.log"
    check "lintian reports no errors" test $lrc -eq 0
    check "desktop-file-validate passes" desktop-file-validate \
        "$scratch"/x/usr/share/applications/*.desktop
    meta=$(ls "$scratch"/x/usr/share/metainfo/*.metainfo.xml)
    check "appstreamcli validate passes" appstreamcli validate --no-net "$meta"
    check "appstreamcli has no note on the id, pedantic or not" \
        bash -c '! appstreamcli validate --no-net --pedantic "$0" 2>&1 | grep -q "cid-"' "$meta"
    id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$meta" | head -n 1)
    check "the menu entry is named after the id ($id)" \
        test -f "$scratch/x/usr/share/applications/$id.desktop"
    # Addresses on reserved test domains never resolve: none in what the package tells.
    dpkg-deb -f "$pkg" Homepage Maintainer >"$scratch/control"
    for f in "$meta" "$scratch/control" "$scratch"/x/usr/share/doc/orrivale/copyright; do
        check "$(basename "$f") has no address on a reserved domain" \
            bash -c '! grep -qE "[a-z0-9.-]+\.(example|invalid|test|localhost)([/:> \"]|$)" "$0"' "$f"
    done
    check "the package's homepage is the project page" \
        grep -qx "Homepage: https://github.com/orrivale/orrivale" "$scratch/control"
    # The screenshots are files of the repository, at the size the metadata says.
    src=$(cd "$(dirname "$0")/../.." && pwd)
    shots=$(grep -oE '<image[^>]*>[^<]+' "$meta")
    check "the metadata shows screenshots" test -n "$shots"
    while read -r line; do
        [ -n "$line" ] || continue
        url=${line##*>}
        w=$(sed -n 's/.*width="\([0-9]*\)".*/\1/p' <<<"$line")
        h=$(sed -n 's/.*height="\([0-9]*\)".*/\1/p' <<<"$line")
        rel=${url#https://raw.githubusercontent.com/orrivale/orrivale/main/}
        check "screenshot $rel is in the repository, $w x $h" \
            bash -c '[ "$1" != "$2" ] && file -b "$0/$1" | grep -q "PNG image data, $3 x $4"' \
            "$src" "$rel" "$url" "$w" "$h"
    done <<<"$shots"
    check "the metainfo has screenshots and release notes" \
        bash -c 'grep -q "<screenshot" "$0" && grep -q "<release " "$0"' "$meta"
    for s in 16 24 32 48 64 128 256 512; do
        f="$scratch/x/usr/share/icons/hicolor/${s}x${s}/apps/orrivale.png"
        check "icon ${s}x${s} is a ${s}x${s} PNG" \
            bash -c "file -b '$f' | grep -q 'PNG image data, $s x $s'"
    done
    man6="$scratch/x/usr/share/man/man6/orrivale.6.gz"
    zcat "$man6" >"$scratch/orrivale.6"
    # Every option the program takes is in the manual, written for a reader: no parser types.
    opts=$("$scratch/x/usr/games/orrivale" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)
    for o in $opts; do
        check "the manual page explains $o" grep -qF -- "$(sed 's/-/\\-/g' <<<"$o")" "$scratch/orrivale.6"
    done
    check "the manual page has no parser noise" bash -c '! grep -qE "INT:|TEXT|\\[0 \\\\- " "$0"' "$scratch/orrivale.6"
    check "the manual page names the game once" \
        test "$(grep -c 'block puzzle under the night sky' "$scratch/orrivale.6")" -eq 1
    command -v man >/dev/null && check "man renders it without warnings" \
        bash -c '! LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$0" 2>&1 >/dev/null | grep -q .' "$man6"
    check "the package depends on the SDL libraries it links" \
        bash -c "dpkg-deb -f '$pkg' Depends | grep -q libsdl2-2.0-0"
    # Players get the program without the developer options (those are orrivale-dev's).
    check "the package holds only the players' program" \
        bash -c "! dpkg-deb -c '$pkg' | grep -q orrivale-dev"
    check "its manual page has no developer options" \
        bash -c "! zcat '$scratch/x/usr/share/man/man6/orrivale.6.gz' | grep -qi -e scenario -e developer"
    check "which it refuses as unknown" \
        bash -c "! '$scratch/x/usr/games/orrivale' --headless --frames 1 --data-dir '$scratch/d' --scenario /dev/null 2>/dev/null"
    ;;
run)
    pkg=$(deb)
    [ -s "$pkg" ] || { fail "no package to run"; exit 1; }
    root="$scratch/scratch root"
    mkdir -p "$root" && dpkg-deb -x "$pkg" "$root"
    exe="$root/usr/games/orrivale"
    play "$exe" --screenshot "$scratch/first.png"
    check "the installed game reaches its first frame (rc=$rc)" test $rc -eq 0
    check "and draws it" test -s "$scratch/first.png"
    grep -q "content folder" <<<"$out" && fail "content check complained: $out"

    # The menu entry's command, in a real window under Xvfb.
    entry=$(ls "$root"/usr/share/applications/*.desktop)
    cmd=$(sed -n 's/^Exec=//p' "$entry")
    check "the menu entry starts the installed program" test -x "$root/usr/games/$cmd"
    if command -v xvfb-run >/dev/null; then
        out=$(SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1080x1920x24" \
            "$root/usr/games/$cmd" --frames 30 --data-dir "$scratch/window" 2>&1)
        rc=$?
        check "which plays in a window (rc=$rc)" test $rc -eq 0
    fi

    # Read-only content plays.
    chmod -R a-w "$root/usr/share/orrivale"
    play "$exe"
    check "a read-only content folder plays (rc=$rc)" test $rc -eq 0
    chmod -R u+w "$root/usr/share/orrivale"

    # Partly deleted: named, exit 1.
    mv "$root/usr/share/orrivale/Sounds/bgm.ogg" "$scratch/bgm.ogg"
    mv "$root/usr/share/orrivale/Fonts/NotoSans-Regular.ttf" "$scratch/font.ttf"
    play "$exe"
    check "a partly deleted folder exits 1 (rc=$rc)" test $rc -eq 1
    check "and names what is missing" \
        bash -c 'grep -q "Sounds/bgm.ogg" <<<"$0" && grep -q "Fonts/NotoSans-Regular.ttf" <<<"$0"' "$out"

    # Missing: the installed place is named, not some other folder.
    mv "$root/usr/share/orrivale" "$scratch/content"
    play "$exe"
    check "a missing content folder exits 1 (rc=$rc)" test $rc -eq 1
    check "and names the installed place" bash -c 'grep -qF "$1/usr/share/orrivale" <<<"$0"' "$out" "$root"
    # --res-dir still overrides.
    mv "$scratch/bgm.ogg" "$scratch/content/Sounds/bgm.ogg"
    mv "$scratch/font.ttf" "$scratch/content/Fonts/NotoSans-Regular.ttf"
    play "$exe" --res-dir "$scratch/content"
    check "--res-dir points the installed game at another copy (rc=$rc)" test $rc -eq 0
    ;;
install)
    prefix="$scratch/my prefix"
    cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
        { cat "$scratch/install.log"; exit 1; }
    check "cmake --install puts the binary in bin/" test -x "$prefix/bin/orrivale"
    check "and the content in share/orrivale/" test -s "$prefix/share/orrivale/manifest.txt"
    check "without the build's bookkeeping" \
        bash -c '! find "$0/share/orrivale" -name "*.cmake" -o -name CMakeFiles -o -name ".stamp" | grep -q .' "$prefix"
    play "$prefix/bin/orrivale" --screenshot "$scratch/first.png"
    check "the game installed under a prefix with spaces plays (rc=$rc)" test $rc -eq 0
    # Relocatable: the whole prefix moved elsewhere still finds its content.
    mv "$prefix" "$scratch/moved prefix"
    play "$scratch/moved prefix/bin/orrivale"
    check "a moved prefix still plays (rc=$rc)" test $rc -eq 0
    ;;
*)
    echo "usage: $0 build|lint|run|install BUILD_DIR" >&2
    exit 2
    ;;
esac
[ $fails -eq 0 ] || echo "last output: ${out:-}"
echo "package $what: $fails problem(s)"
exit $((fails > 0))
