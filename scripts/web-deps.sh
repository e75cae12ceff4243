#!/usr/bin/env bash
# Builds the C libraries of the browser build (SDL2 with ttf/HarfBuzz, image/PNG+SVG and
# mixer/WAV+OGG, FreeType, libpng, zlib, SQLite, libcrypto, Google Benchmark, FriBidi,
# libunibreak, libthai with libdatrie and its word dictionary) with Debian's
# emscripten from Debian bookworm source packages, into DIR/prefix. Header-only libraries
# (nlohmann-json, CLI11) are copied from the host's -dev packages.
# Usage: web-deps.sh DIR. Writes DIR/prefix/.complete last, holding this script's checksum: a
# prefix without it, or made by another version of the script, is rebuilt.
set -euo pipefail
W=$(realpath -m "${1:?usage: web-deps.sh DIR}")
J=${JOBS:-$(nproc)}
P=$W/prefix S=$W/src B=$W/build
STAMP=$P/.complete
SUM=$(sha1sum <"${BASH_SOURCE[0]}" | cut -d' ' -f1)
[ "$(cat "$STAMP" 2>/dev/null)" = "$SUM" ] && exit 0
export NODE_PATH=/usr/share/nodejs # emcc's JS optimiser needs Debian's acorn
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

# Sources come from the release suite: security-pocket sources are not served by the mirror.
if ! grep -rqs '^Types: deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
    awk 'BEGIN{RS="";ORS="\n\n"} /Suites: bookworm bookworm-updates/' /etc/apt/sources.list.d/debian.sources |
        sed 's/^Types: deb$/Types: deb-src/' | $SUDO tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
    $SUDO apt-get update -qq
fi

rm -rf "$P" "$B"
mkdir -p "$P/include" "$P/lib" "$S" "$B"
cd "$S"
for p in libsdl2 libsdl2-ttf libsdl2-image libsdl2-mixer freetype harfbuzz sqlite3 libpng1.6 zlib \
    openssl benchmark fmtlib fribidi libunibreak libthai libdatrie; do
    ls -d "$S/$p"-[0-9]*/ >/dev/null 2>&1 || apt-get source -qq "$p/bookworm" >/dev/null 2>&1 ||
        { echo "web-deps: apt-get source $p/bookworm failed" >&2; exit 1; }
done
src() { ls -d "$S/$1"-[0-9]*/ | head -1; }
t0=$(date +%s)
step() { echo "web-deps: [$(($(date +%s) - t0)) s] $*"; }

CM=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$P" -DCMAKE_PREFIX_PATH="$P"
    -DCMAKE_FIND_ROOT_PATH="$P" -DBUILD_SHARED_LIBS=OFF)
# The libraries the shipped program carries are built for size: their bytes come before the
# first frame, and their work in a frame is small beside our own code's. fmt and Google
# Benchmark keep the default (the first formats log lines, the second times things).
OZ="-Oz -DNDEBUG"
SMALL=(-DCMAKE_C_FLAGS_RELEASE="$OZ" -DCMAKE_CXX_FLAGS_RELEASE="$OZ")
cmk() {
    local n=$1 dir=$2
    shift 2
    mkdir -p "$B/$n" && cd "$B/$n"
    if emcmake cmake "${CM[@]}" "$@" "$dir" >cfg.log 2>&1 && ninja -j "$J" >build.log 2>&1 &&
        ninja install >install.log 2>&1; then
        step "$n"
    else
        echo "web-deps: $n failed (logs in $B/$n)" >&2
        return 1
    fi
}

# zlib's CMake project fails under emcmake; its few files compile by hand.
mkdir -p "$B/zlib" && cd "$B/zlib"
Z=$(src zlib)
cp "$Z/zconf.h.in" zconf.h
for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
    inftrees trees uncompr zutil; do
    emcc -Oz -DHAVE_UNISTD_H -DHAVE_STDARG_H -I. -c "$Z/$f.c" -o "$f.o"
done
emar rcs "$P/lib/libz.a" ./*.o
cp "$Z/zlib.h" zconf.h "$P/include/"
step zlib

# The text libraries are a few plain C files each (their tables come generated in the
# sources): compiled by hand like zlib, which skips three configure runs.
cc_lib() { # archive source-dir flags...
    local a=$1 d=$2
    shift 2
    mkdir -p "$B/$a" && cd "$B/$a"
    emcc -Oz "$@" -c "$d"/*.c # one emcc for all: its start-up costs more than a file
    emar rcs "$P/lib/$a.a" ./*.o
}
F=$(src fribidi)
mkdir -p "$P/include/fribidi"
sed -e 's/@PACKAGE@/fribidi/; s/@PACKAGE_NAME@/GNU FriBidi/; s/@PACKAGE_BUGREPORT@//' \
    -e 's/@FRIBIDI_VERSION@/1.0.8/; s/@FRIBIDI_MAJOR_VERSION@/1/; s/@FRIBIDI_MINOR_VERSION@/0/' \
    -e 's/@FRIBIDI_MICRO_VERSION@/8/; s/@FRIBIDI_INTERFACE_VERSION@/4/g; s/@SIZEOF_INT@/4/' \
    -e 's/@FRIBIDI_MSVC_BUILD_PLACEHOLDER@//' "$F/lib/fribidi-config.h.in" >"$P/include/fribidi/fribidi-config.h"
cp "$F"/lib/fribidi*.h "$P/include/fribidi/"
cc_lib libfribidi "$F/lib" -DHAVE_STDLIB_H=1 -DHAVE_STRING_H=1 -DHAVE_STRINGIZE=1 -DFRIBIDI_LIB_STATIC \
    -I"$P/include/fribidi" -I"$F/lib"
U=$(src libunibreak)
mkdir -p "$B/libunibreak" && cd "$B/libunibreak"
emcc -Oz -c "$U"/src/{linebreak,linebreakdata,linebreakdef}.c
emar rcs "$P/lib/libunibreak.a" ./*.o
cp "$U/src/linebreak.h" "$U/src/linebreakdef.h" "$P/include/"
D=$(src libdatrie)
mkdir -p "$P/include/datrie"
cp "$D"/datrie/{alpha-map,trie,triedefs,typedefs}.h "$P/include/datrie/"
cc_lib libdatrie "$D/datrie" -I"$D" -I"$D/datrie"
T=$(src libthai)
cp -r "$T/include/thai" "$P/include/"
rm -f "$P/include/thai/Makefile"*
mkdir -p "$B/libthai" && cd "$B/libthai"
emcc -Oz -DDICT_DIR=\"/usr/share/libthai\" -I"$T/include" -I"$T/src" -I"$P/include" \
    -c "$T"/src/{thbrk,thwbrk,thctype,thwchar,thstr,thcell,thwctype,thwstr}/*.c
emar rcs "$P/lib/libthai.a" ./*.o
# The dictionary is data, the same on every machine: the host's libthai-data file, under the
# path the library looks in by default.
mkdir -p "$P/share/libthai" && cp /usr/share/libthai/thbrk.tri "$P/share/libthai/"
step "fribidi, libunibreak, libdatrie, libthai"

ZL=(-DZLIB_LIBRARY="$P/lib/libz.a" -DZLIB_INCLUDE_DIR="$P/include")
FT=(-DFREETYPE_LIBRARY="$P/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$P/include/freetype2")
pids=()
# SDL2's configure runs a few hundred feature checks: it goes first, beside the others.
# Not in the browser game: force feedback, motion sensors, battery state, USB pads (the
# browser's gamepads stay), YUV video surfaces and run-length-encoded blits. SDL's own text
# conversions (UTF-8/16/32, Latin-1) replace the C library's iconv, whose legacy Chinese,
# Japanese and Korean code tables would otherwise come along.
cmk sdl2 "$(src libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_HAPTIC=OFF \
    -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_HIDAPI=OFF -DSDL_SYSTEM_ICONV=OFF \
    -DCMAKE_C_FLAGS_RELEASE="$OZ -DSDL_HAVE_YUV=0 -DSDL_HAVE_RLE=0" &
pids+=($!)
(
    # The journal-free WAL mode needs shared memory the browser's file system lacks; without
    # it SQLite keeps a rollback journal, so a committed store is always one whole file.
    # The stores use plain tables through prepared statements: the JSON functions, UTF-16
    # texts, shared cache, tracing, progress callbacks, declared column types, incremental
    # blobs, automatic indexes and the schema-reading pragmas are left out (none of these
    # changes the SQL grammar, so the ready-made amalgamation stays right).
    mkdir -p "$B/sqlite" && cd "$B/sqlite" && "$(src sqlite3)/configure" >cfg.log 2>&1 &&
        make sqlite3.c >build.log 2>&1 &&
        emcc -Oz -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_WAL \
            -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_OMIT_JSON -DSQLITE_OMIT_UTF16 \
            -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_OMIT_TRACE -DSQLITE_OMIT_PROGRESS_CALLBACK \
            -DSQLITE_OMIT_DECLTYPE -DSQLITE_OMIT_DEPRECATED -DSQLITE_OMIT_INCRBLOB \
            -DSQLITE_OMIT_AUTOMATIC_INDEX -DSQLITE_OMIT_INTROSPECTION_PRAGMAS \
            -DSQLITE_OMIT_COMPLETE -DSQLITE_OMIT_GET_TABLE -DSQLITE_OMIT_TCL_VARIABLE \
            -DSQLITE_OMIT_COMPILEOPTION_DIAGS -DSQLITE_OMIT_DESERIALIZE -DSQLITE_UNTESTABLE \
            -DSQLITE_LIKE_DOESNT_MATCH_BLOBS -DSQLITE_MAX_EXPR_DEPTH=0 -c sqlite3.c -o sqlite3.o &&
        emar rcs "$P/lib/libsqlite3.a" sqlite3.o && cp sqlite3.h "$P/include/" && step sqlite
) &
pids+=($!)
(
    rm -rf "$B/ossl" && cp -r "$(src openssl)" "$B/ossl" && cd "$B/ossl" &&
        CC=emcc CXX=em++ AR=emar RANLIB=emranlib ./Configure linux-generic32 no-asm no-threads \
            no-shared no-dso no-engine no-sock no-tests no-ui-console no-afalgeng no-async \
            -DOPENSSL_NO_SECURE_MEMORY >cfg.log 2>&1 &&
        make -j"$J" build_generated >gen.log 2>&1 && make -j"$J" libcrypto.a >build.log 2>&1 &&
        cp libcrypto.a "$P/lib/" && cp -r include/openssl "$P/include/" && step libcrypto
) &
pids+=($!)
cmk benchmark "$(src benchmark)" -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
    -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_INSTALL=ON -DGIT_VERSION=0.0.0 &
pids+=($!)
cmk fmt "$(src fmtlib)" -DFMT_TEST=OFF -DFMT_DOC=OFF -DFMT_INSTALL=ON &
pids+=($!)
cmk png "$(src libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    "${ZL[@]}" "${SMALL[@]}"
# FreeType with the drivers of the shipped faces only: TrueType outlines (hinted, so the
# bytecode interpreter stays) and CFF in OpenType for the CJK faces, with the auto-hinter
# that light hinting uses and the anti-aliasing renderer. None of the faces has bitmaps,
# colour layers, SVG glyphs or variations, and none is a Mac resource or a compressed file.
rm -rf "$B/freetype-src" && cp -r "$(src freetype)" "$B/freetype-src"
FC=$B/freetype-src/include/freetype/config
cat >"$FC/ftmodule.h" <<'EOF'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Driver_ClassRec, cff_driver_class )
FT_USE_MODULE( FT_Module_Class, psaux_module_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, pshinter_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
EOF
for o in FT_CONFIG_OPTION_USE_LZW FT_CONFIG_OPTION_MAC_FONTS FT_CONFIG_OPTION_GUESSING_EMBEDDED_RFORK \
    FT_CONFIG_OPTION_INCREMENTAL FT_CONFIG_OPTION_SVG FT_CONFIG_OPTION_ADOBE_GLYPH_LIST \
    TT_CONFIG_OPTION_EMBEDDED_BITMAPS TT_CONFIG_OPTION_COLOR_LAYERS TT_CONFIG_OPTION_GX_VAR_SUPPORT \
    TT_CONFIG_OPTION_BDF AF_CONFIG_OPTION_INDIC; do
    grep -q "^#define $o\b" "$FC/ftoption.h" || { echo "web-deps: no $o in ftoption.h" >&2; exit 1; }
    sed -i "s|^#define $o\b.*|/* $o: not needed here */|" "$FC/ftoption.h"
done
cmk freetype "$B/freetype-src" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON "${ZL[@]}" "${SMALL[@]}"
# HarfBuzz shapes through FreeType's font functions (SDL_ttf's hb_ft font), so its own
# glyph loaders, drawing, colour, variations, Apple layout, legacy kerning and the
# fallback shapers for fonts without layout tables are left out; every shaper for the
# scripts stays. Built for size, which also turns off its per-lookup caches: a text is
# shaped when it changes, not every frame.
HB="-Os -DNDEBUG -DHB_TINY"
cmk harfbuzz "$(src harfbuzz)" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_HAVE_GLIB=OFF \
    -DHB_HAVE_ICU=OFF -DHB_BUILD_UTILS=OFF "${FT[@]}" -DCMAKE_C_FLAGS_RELEASE="$HB" \
    -DCMAKE_CXX_FLAGS_RELEASE="$HB"
for p in "${pids[@]}"; do wait "$p"; done
pids=()
SD=(-DSDL2_DIR="$P/lib/cmake/SDL2")
cmk ttf "$(src libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF \
    "${SD[@]}" "${FT[@]}" "${SMALL[@]}" &
pids+=($!)
cmk image "$(src libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON \
    -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF \
    -DSDL2IMAGE_JXL=OFF "${SD[@]}" -DPNG_LIBRARY="$P/lib/libpng16.a" \
    -DPNG_PNG_INCLUDE_DIR="$P/include" "${ZL[@]}" "${SMALL[@]}" &
pids+=($!)
cmk mixer "$(src libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_WAVE=ON "${SD[@]}" \
    "${SMALL[@]}" &
pids+=($!)
for p in "${pids[@]}"; do wait "$p"; done

cp -r /usr/include/nlohmann /usr/include/CLI "$P/include/"
echo "$SUM" >"$STAMP"
step "done: $P"
