# CPack pre-build script: Debian keeps the programs of its games section in /usr/games, so
# the package moves the binary there from the GNU bin/ that `cmake --install` uses. The game
# finds its content relative to its own folder, and games/ sits as deep as bin/.
file(GLOB_RECURSE bins "${CPACK_TEMPORARY_DIRECTORY}/*/bin/orrivale")
if(NOT bins)
  file(GLOB_RECURSE bins "${CPACK_TEMPORARY_DIRECTORY}/bin/orrivale")
endif()
foreach(b ${bins})
  get_filename_component(bindir ${b} DIRECTORY)
  get_filename_component(prefix ${bindir} DIRECTORY)
  file(MAKE_DIRECTORY ${prefix}/games)
  file(RENAME ${b} ${prefix}/games/orrivale)
  file(GLOB left ${bindir}/*)
  if(NOT left)
    file(REMOVE_RECURSE ${bindir})
  endif()
endforeach()
