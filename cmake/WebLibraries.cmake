# The browser build's libraries: static archives in the prefix that scripts/web-deps.sh
# builds, under the target names the desktop build gets from find_package. Archives go to the
# linker by full path (emcc maps -lSDL2_mixer and the like to its own downloading ports).
set(ORRIVALE_WEB_PREFIX "${CMAKE_BINARY_DIR}/deps/prefix" CACHE PATH "Prefix of the browser libraries")
set(P ${ORRIVALE_WEB_PREFIX})
if(NOT EXISTS ${P}/.complete)
  message(FATAL_ERROR "No browser libraries in ${P}: run scripts/web-deps.sh (make web does)")
endif()

function(orrivale_web_archive target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${P}/lib/${file}
    INTERFACE_INCLUDE_DIRECTORIES "${P}/include" INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()
function(orrivale_web_headers target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${P}/include"
    INTERFACE_COMPILE_DEFINITIONS "${ARGN}")
endfunction()

orrivale_web_archive(ZLIB::ZLIB libz.a)
orrivale_web_archive(PNG::PNG libpng16.a ZLIB::ZLIB)
orrivale_web_archive(Freetype::Freetype libfreetype.a ZLIB::ZLIB)
orrivale_web_archive(PkgConfig::HARFBUZZ libharfbuzz.a Freetype::Freetype)
set_property(TARGET PkgConfig::HARFBUZZ APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${P}/include/harfbuzz)
orrivale_web_archive(SDL2::SDL2 libSDL2.a)
set_property(TARGET SDL2::SDL2 APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${P}/include/SDL2)
orrivale_web_archive(SDL2_ttf::SDL2_ttf libSDL2_ttf.a SDL2::SDL2 PkgConfig::HARFBUZZ Freetype::Freetype)
orrivale_web_archive(SDL2_image::SDL2_image libSDL2_image.a SDL2::SDL2 PNG::PNG)
orrivale_web_archive(SDL2_mixer::SDL2_mixer libSDL2_mixer.a SDL2::SDL2)
orrivale_web_archive(PkgConfig::FRIBIDI libfribidi.a)
set_property(TARGET PkgConfig::FRIBIDI APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${P}/include/fribidi)
set_property(TARGET PkgConfig::FRIBIDI APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS FRIBIDI_LIB_STATIC)
orrivale_web_archive(PkgConfig::UNIBREAK libunibreak.a)
orrivale_web_archive(Datrie::Datrie libdatrie.a)
orrivale_web_archive(PkgConfig::LIBTHAI libthai.a Datrie::Datrie)
orrivale_web_archive(SQLite::SQLite3 libsqlite3.a)
orrivale_web_archive(OpenSSL::Crypto libcrypto.a)
orrivale_web_archive(benchmark::benchmark libbenchmark.a)
orrivale_web_archive(fmt::fmt libfmt.a)
orrivale_web_headers(nlohmann_json::nlohmann_json)
orrivale_web_headers(CLI11::CLI11)
# No threads in the browser build (its code takes the no-thread paths): nothing to link.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# Exceptions are on in both builds; emcc turns them off unless asked, at compile and link.
# WebAssembly's own exceptions: the JavaScript-based ones route every call that may throw
# through JavaScript, which costs the frame a good part of its time.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# A routine resuming its parent at its end is a tail call (symmetric transfer), which
# WebAssembly has as a feature of its own.
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
# The frame's own loops (matrices, text pixels, sorting) in 128-bit lanes, and block copies
# and fills as the single instructions WebAssembly has for them instead of byte loops and
# calls out to JavaScript. Every browser with tail calls has both.
add_compile_options(-msimd128 -mbulk-memory)
add_link_options(-msimd128 -mbulk-memory)
# The coroutine library is still the experimental one there (engine/Coroutine.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)
