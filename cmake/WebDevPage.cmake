# The developer build's page: the players' page with the program's files renamed, so it loads
# orrivale-dev.js/.wasm/.data. Usage: cmake -DIN=index.html -DOUT=orrivale-dev.html -P this.
file(READ ${IN} page)
foreach(ext js wasm data)
  string(REPLACE "'orrivale.${ext}'" "'orrivale-dev.${ext}'" page "${page}")
  string(REPLACE "\"orrivale.${ext}\"" "\"orrivale-dev.${ext}\"" page "${page}")
endforeach()
string(REPLACE "<title>Orrivale</title>" "<title>Orrivale (developer build)</title>" page "${page}")
if(NOT page MATCHES "orrivale-dev\\.js")
  message(FATAL_ERROR "${IN} no longer loads orrivale.js by that name: update ${CMAKE_CURRENT_LIST_FILE}")
endif()
file(WRITE ${OUT} "${page}")
