# The browser build's outputs: the game as orrivale.js/.wasm/.data, laid out with its page,
# service worker, manifest and icons in dist/ (what ships); the developer build, with the
# read-outs the browser tests call, the same way in dev/; and the busiest-frame benchmark as a
# page-or-node program.
set(WEB_DIR ${CMAKE_SOURCE_DIR}/platform/web)

# Sounds are rendered at build time, so the synthesiser is compiled for the build machine,
# with the host's libvorbis for the Ogg files as on the desktop (the cross build's pkg-config
# looks into the emscripten sysroot, so the host's is asked with its own search path).
include(${CMAKE_SOURCE_DIR}/cmake/SynthSources.cmake)
set(WEB_SYNTH_SRC ${ORRIVALE_SYNTH_SOURCES})
set(WEB_SYNTH ${CMAKE_BINARY_DIR}/host/orrivale-synth)
set(WEB_SOUND_STAMP ${ORRIVALE_RES_DIR}/Sounds/.stamp)
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=PKG_CONFIG_LIBDIR --unset=PKG_CONFIG_PATH
  --unset=PKG_CONFIG_SYSROOT_DIR /usr/bin/pkg-config --cflags --libs vorbisenc vorbisfile vorbis ogg
  OUTPUT_VARIABLE WEB_VORBIS RESULT_VARIABLE WEB_VORBIS_BAD OUTPUT_STRIP_TRAILING_WHITESPACE)
set(WEB_SYNTH_FLAGS)
if(NOT WEB_VORBIS_BAD)
  separate_arguments(WEB_SYNTH_FLAGS UNIX_COMMAND "-DORRIVALE_SYNTH_OGG=1 ${WEB_VORBIS}")
else()
  message(WARNING "No host libvorbis: the browser build's sounds stay WAV")
endif()
add_custom_command(OUTPUT ${WEB_SYNTH}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host
  COMMAND c++ -std=c++20 -O2 -pthread ${WEB_SYNTH_SRC} ${WEB_SYNTH_FLAGS} -o ${WEB_SYNTH}
  DEPENDS ${WEB_SYNTH_SRC} VERBATIM)
add_custom_command(OUTPUT ${WEB_SOUND_STAMP}
  COMMAND ${WEB_SYNTH} ${ORRIVALE_RES_DIR}/Sounds
  COMMAND ${CMAKE_COMMAND} -E touch ${WEB_SOUND_STAMP}
  DEPENDS ${WEB_SYNTH} VERBATIM)
add_custom_target(orrivale_sounds DEPENDS ${WEB_SOUND_STAMP})
add_dependencies(orrivale_resources orrivale_sounds)

# The privacy policy opens beside the game's page (the content inside the package is not a
# page): shipped under its own name in Privacy/.
file(GLOB PRIVACY_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/Privacy/*.html)
set(WEB_EXTRA_ARGS)
foreach(f ${PRIVACY_PAGES})
  get_filename_component(name ${f} NAME)
  list(APPEND WEB_EXTRA_ARGS --extra Privacy/${name}=${f})
endforeach()

set(WEB_COMMON_LINK
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=1048576
  # Without these opening the audio device throws and the canvas stays black. A file, as
  # the names start with $, which the shell between would eat.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${WEB_DIR}/library-functions.json
  "-sEXPORTED_RUNTIME_METHODS=[\"ccall\",\"cwrap\",\"UTF8ToString\",\"FS\"]")

# Files left out of the data file and fetched while the game runs: the faces of the scripts
# only some languages need (Arabic, Thai, Han and Hangul) and the Thai word dictionary, asked
# for when the language or a text needs them; the sounds, fetched after the first frame (the
# synthesiser names them at build time: the whole folder), and the music, fetched when the
# game first plays it. The content list checked at start leaves them out too.
set(WEB_LAZY Fonts/NotoSansArabicUI-Regular.ttf Fonts/NotoSansArabicUI-Bold.ttf
  Fonts/NotoSansThaiUI-Regular.ttf Fonts/NotoSansThaiUI-Bold.ttf)
foreach(r jp kr sc tc)
  list(APPEND WEB_LAZY Fonts/NotoSansCJK${r}-Regular.otf Fonts/NotoSansCJK${r}-Bold.otf)
endforeach()
set(WEB_LAZY_DIRS Sounds)
set(WEB_ON_DEMAND Sounds/bgm.ogg)
set(WEB_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)
set(WEB_MANIFEST ${WEB_PACKAGE_DIR}/manifest.txt)
add_custom_target(orrivale_web_manifest ALL
  COMMAND ${CMAKE_COMMAND} -DIN=${ORRIVALE_RES_DIR}/manifest.txt -DOUT=${WEB_MANIFEST}
    "-DLEAVE=${WEB_LAZY}" "-DLEAVE_DIRS=${WEB_LAZY_DIRS}" -P ${CMAKE_SOURCE_DIR}/cmake/WebManifest.cmake
  BYPRODUCTS ${WEB_MANIFEST} VERBATIM)
add_dependencies(orrivale_web_manifest orrivale_manifest)

# The resources folder, without the build's own files and the fetched-later ones. Repeated
# options are grouped with SHELL: because CMake drops repeated link options.
set(WEB_PACKAGE "SHELL:--preload-file ${ORRIVALE_RES_DIR}@/res"
  "SHELL:--preload-file ${WEB_MANIFEST}@/res/manifest.txt"
  "SHELL:--exclude-file '*CMakeFiles*'" "SHELL:--exclude-file '*.cmake'"
  "SHELL:--exclude-file '*.stamp'" "SHELL:--exclude-file '${ORRIVALE_RES_DIR}/manifest.txt'")
# The dictionary goes where libthai looks for it by default.
set(WEB_LAZY_ARGS --lazy /usr/share/libthai/thbrk.tri=${ORRIVALE_WEB_PREFIX}/share/libthai/thbrk.tri)
foreach(f ${WEB_LAZY})
  list(APPEND WEB_PACKAGE "SHELL:--exclude-file '${ORRIVALE_RES_DIR}/${f}'")
  list(APPEND WEB_LAZY_ARGS --lazy ${f}=${ORRIVALE_RES_DIR}/${f})
endforeach()
foreach(d ${WEB_LAZY_DIRS})
  list(APPEND WEB_PACKAGE "SHELL:--exclude-file '${ORRIVALE_RES_DIR}/${d}/*'")
  list(APPEND WEB_LAZY_ARGS --lazy-dir ${d}=${ORRIVALE_RES_DIR}/${d})
endforeach()
foreach(f ${WEB_ON_DEMAND})
  list(APPEND WEB_LAZY_ARGS --on-demand ${f})
endforeach()
# The benchmark runs without a page: its data file keeps the sounds and the dictionary.
set(WEB_BENCH_PACKAGE "SHELL:--preload-file ${ORRIVALE_RES_DIR}@/res"
  "SHELL:--preload-file ${WEB_MANIFEST}@/res/manifest.txt"
  "SHELL:--preload-file ${ORRIVALE_WEB_PREFIX}/share/libthai/thbrk.tri@/usr/share/libthai/thbrk.tri"
  "SHELL:--exclude-file '*CMakeFiles*'" "SHELL:--exclude-file '*.cmake'"
  "SHELL:--exclude-file '*.stamp'" "SHELL:--exclude-file '${ORRIVALE_RES_DIR}/manifest.txt'"
  "SHELL:--exclude-file '${ORRIVALE_RES_DIR}/Sounds/bgm.ogg'")
foreach(f ${WEB_LAZY})
  list(APPEND WEB_BENCH_PACKAGE "SHELL:--exclude-file '${ORRIVALE_RES_DIR}/${f}'")
endforeach()

# The data file is re-packed whenever a resource or a rendered sound changes.
file(GLOB_RECURSE WEB_RES_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*)
set(WEB_EXPORTS "\"_main\",\"_orrivale_web_page_hidden\",\"_orrivale_web_storage_result\",\"_orrivale_web_file_arrived\",\"_orrivale_web_network\"")
function(orrivale_web_program target exports)
  set_target_properties(${target} PROPERTIES SUFFIX ".js"
    LINK_DEPENDS "${WEB_DIR}/pre.js;${WEB_SOUND_STAMP};${WEB_RES_SRC};${WEB_MANIFEST}")
  # Fetch for the online game service; its own IndexedDB cache is not used (the data folder
  # has its storage already).
  target_link_options(${target} PRIVATE ${WEB_COMMON_LINK} -lidbfs.js -sENVIRONMENT=web
    -sFETCH=1 -sFETCH_SUPPORT_INDEXEDDB=0
    --pre-js ${WEB_DIR}/pre.js ${WEB_PACKAGE} "-sEXPORTED_FUNCTIONS=[${exports}]")
  add_dependencies(${target} orrivale_web_manifest)
endfunction()

# The folder of a program's shipped files (scripts/web-dist.py): the page, the service worker
# and the manifest, every other file under its content hash. The players' dist/ carries
# precompressed copies for the host; the developer build's dev/ is only for the tests.
set(WEB_PAGE_FILES ${WEB_DIR}/index.html ${WEB_DIR}/sw.js ${WEB_DIR}/app.webmanifest
  ${WEB_DIR}/icon.svg ${WEB_DIR}/icon-192.png ${WEB_DIR}/icon-512.png)
function(orrivale_web_dist target out)
  set(stamp ${CMAKE_BINARY_DIR}/${target}.dist.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${ORRIVALE_PYTHON} ${CMAKE_SOURCE_DIR}/scripts/web-dist.py --out ${out}
      --program ${CMAKE_BINARY_DIR}/${target} --page ${WEB_DIR}/index.html --sw ${WEB_DIR}/sw.js
      --manifest ${WEB_DIR}/app.webmanifest --asset ${WEB_DIR}/icon.svg
      --asset ${WEB_DIR}/icon-192.png --asset ${WEB_DIR}/icon-512.png ${WEB_LAZY_ARGS}
      --texts ${CMAKE_SOURCE_DIR}/resources/Table/translate.json ${WEB_EXTRA_ARGS} ${ARGN}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    # The fetched-later files come from the sounds and the font cut, which the program's
    # data file follows too.
    DEPENDS ${target} ${CMAKE_SOURCE_DIR}/scripts/web-dist.py ${WEB_PAGE_FILES} ${WEB_SOUND_STAMP}
      ${CMAKE_SOURCE_DIR}/resources/Table/translate.json ${PRIVACY_PAGES}
    COMMENT "Laying out ${out}" VERBATIM)
  add_custom_target(${target}_dist ALL DEPENDS ${stamp})
endfunction()

orrivale_web_program(orrivale "${WEB_EXPORTS}")
orrivale_web_dist(orrivale ${CMAKE_BINARY_DIR}/dist --compress)
if(TARGET orrivale-dev)
  orrivale_web_program(orrivale-dev "${WEB_EXPORTS},\"_orrivale_debug_state\",\"_orrivale_debug_button\",\"_orrivale_debug_allocations\",\"_orrivale_debug_share\",\"_orrivale_debug_end_soon\"")
  orrivale_web_dist(orrivale-dev ${CMAKE_BINARY_DIR}/dev --title "Orrivale (developer build)")
endif()

# The busiest board frame, for the figures beside the desktop's.
if(EXISTS ${CMAKE_SOURCE_DIR}/bench/bench_effects.cpp)
  add_executable(bench_effects EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/bench_effects.cpp)
  target_include_directories(bench_effects PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(bench_effects PRIVATE orrivale_game benchmark::benchmark)
  set_target_properties(bench_effects PROPERTIES SUFFIX ".js" LINK_DEPENDS "${WEB_SOUND_STAMP}")
  target_link_options(bench_effects PRIVATE ${WEB_COMMON_LINK} -sENVIRONMENT=web,node
    ${WEB_BENCH_PACKAGE})
  add_dependencies(bench_effects orrivale_resources orrivale_web_manifest)
endif()
