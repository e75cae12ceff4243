# The browser build's outputs: the game as orrivale.js/.wasm/.data beside its own page
# (index.html, icon); the developer build as orrivale-dev.js/.wasm/.data beside a copy of the
# page that loads it (orrivale-dev.html), with the read-outs the browser tests call; and the
# busiest-frame benchmark as a page-or-node program.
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

# The page and its icon.
set(WEB_PAGE_OUT)
foreach(f index.html icon.svg)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${WEB_DIR}/${f} ${CMAKE_BINARY_DIR}/${f}
    DEPENDS ${WEB_DIR}/${f} VERBATIM)
  list(APPEND WEB_PAGE_OUT ${CMAKE_BINARY_DIR}/${f})
endforeach()
if(TARGET orrivale-dev)
  set(WEB_DEV_PAGE ${CMAKE_BINARY_DIR}/orrivale-dev.html)
  add_custom_command(OUTPUT ${WEB_DEV_PAGE}
    COMMAND ${CMAKE_COMMAND} -DIN=${WEB_DIR}/index.html -DOUT=${WEB_DEV_PAGE}
      -P ${CMAKE_SOURCE_DIR}/cmake/WebDevPage.cmake
    DEPENDS ${WEB_DIR}/index.html ${CMAKE_SOURCE_DIR}/cmake/WebDevPage.cmake VERBATIM)
  list(APPEND WEB_PAGE_OUT ${WEB_DEV_PAGE})
endif()
# The privacy policy opens beside the game's page (the content inside the package is not a page).
file(GLOB PRIVACY_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/Privacy/*.html)
foreach(f ${PRIVACY_PAGES})
  get_filename_component(name ${f} NAME)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/Privacy/${name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${f} ${CMAKE_BINARY_DIR}/Privacy/${name}
    DEPENDS ${f} VERBATIM)
  list(APPEND WEB_PAGE_OUT ${CMAKE_BINARY_DIR}/Privacy/${name})
endforeach()
add_custom_target(orrivale_page ALL DEPENDS ${WEB_PAGE_OUT})

set(WEB_COMMON_LINK
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=1048576
  # Without these opening the audio device throws and the canvas stays black. A file, as
  # the names start with $, which the shell between would eat.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${WEB_DIR}/library-functions.json
  "-sEXPORTED_RUNTIME_METHODS=[\"ccall\",\"cwrap\",\"UTF8ToString\",\"FS\"]")

# The resources folder, without the build's own files, and the Thai word dictionary where
# libthai looks for it by default. Repeated options are grouped with SHELL: because CMake
# drops repeated link options.
set(WEB_PACKAGE "SHELL:--preload-file ${ORRIVALE_RES_DIR}@/res"
  "SHELL:--preload-file ${ORRIVALE_WEB_PREFIX}/share/libthai/thbrk.tri@/usr/share/libthai/thbrk.tri"
  "SHELL:--exclude-file '*CMakeFiles*'" "SHELL:--exclude-file '*.cmake'"
  "SHELL:--exclude-file '*.stamp'")

# The data file is re-packed whenever a resource or a rendered sound changes.
file(GLOB_RECURSE WEB_RES_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*)
set(WEB_EXPORTS "\"_main\",\"_orrivale_web_page_hidden\",\"_orrivale_web_storage_result\"")
function(orrivale_web_program target exports)
  set_target_properties(${target} PROPERTIES SUFFIX ".js"
    LINK_DEPENDS "${WEB_DIR}/pre.js;${WEB_SOUND_STAMP};${WEB_RES_SRC}")
  target_link_options(${target} PRIVATE ${WEB_COMMON_LINK} -lidbfs.js -sENVIRONMENT=web
    --pre-js ${WEB_DIR}/pre.js ${WEB_PACKAGE} "-sEXPORTED_FUNCTIONS=[${exports}]")
  add_dependencies(${target} orrivale_page)
endfunction()
orrivale_web_program(orrivale "${WEB_EXPORTS}")
if(TARGET orrivale-dev)
  orrivale_web_program(orrivale-dev "${WEB_EXPORTS},\"_orrivale_debug_state\",\"_orrivale_debug_allocations\",\"_orrivale_debug_share\"")
endif()

# The busiest board frame, for the figures beside the desktop's.
if(EXISTS ${CMAKE_SOURCE_DIR}/bench/bench_effects.cpp)
  add_executable(bench_effects EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/bench_effects.cpp)
  target_include_directories(bench_effects PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(bench_effects PRIVATE orrivale_game benchmark::benchmark)
  set_target_properties(bench_effects PROPERTIES SUFFIX ".js" LINK_DEPENDS "${WEB_SOUND_STAMP}")
  target_link_options(bench_effects PRIVATE ${WEB_COMMON_LINK} -sENVIRONMENT=web,node
    ${WEB_PACKAGE})
  add_dependencies(bench_effects orrivale_resources)
endif()
