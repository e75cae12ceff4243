# cmake -DIN=manifest.txt -DOUT=package/manifest.txt "-DLEAVE=a;b" "-DLEAVE_DIRS=d" -P
# WebManifest.cmake: the content list of the browser's data file, without the files it fetches
# later (named, or every file of a folder). Rewritten only when it changed.
file(STRINGS ${IN} lines)
list(REMOVE_ITEM lines ${LEAVE})
foreach(d ${LEAVE_DIRS})
  list(FILTER lines EXCLUDE REGEX "^${d}/")
endforeach()
list(JOIN lines "\n" text)
set(text "${text}\n")
set(old "")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUT} "${text}")
endif()
