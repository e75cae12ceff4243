# cmake -DRES_DIR=<dir> -P ResourceManifest.cmake: lists every content file below RES_DIR in
# RES_DIR/manifest.txt (sorted, one relative path a line), the list the game checks at start.
# Build bookkeeping that shares the folder (CMake's own files, stamps) is left out. The file
# is rewritten only when the list changed.
file(GLOB_RECURSE files RELATIVE ${RES_DIR} ${RES_DIR}/*)
list(FILTER files EXCLUDE REGEX "^CMakeFiles/|(^|/)\\.|^manifest\\.txt$|\\.cmake$|\\.tmp$|^Makefile$")
list(SORT files)
list(JOIN files "\n" text)
set(text "${text}\n")
set(out ${RES_DIR}/manifest.txt)
set(old "")
if(EXISTS ${out})
  file(READ ${out} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${out} "${text}")
endif()
