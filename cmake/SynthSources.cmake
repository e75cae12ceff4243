# The sound synthesiser's sources: built for the desktop by tools/, and for the build machine
# by the browser build (cmake/WebTarget.cmake).
set(ORRIVALE_SYNTH_SOURCES
  ${CMAKE_SOURCE_DIR}/tools/synth/Instruments.cpp
  ${CMAKE_SOURCE_DIR}/tools/synth/Music.cpp
  ${CMAKE_SOURCE_DIR}/tools/synth/Ogg.cpp
  ${CMAKE_SOURCE_DIR}/tools/synth/Reverb.cpp
  ${CMAKE_SOURCE_DIR}/tools/synth/Rng.cpp
  ${CMAKE_SOURCE_DIR}/tools/synth/SoundEffects.cpp
  ${CMAKE_SOURCE_DIR}/tools/synth/Svf.cpp
  ${CMAKE_SOURCE_DIR}/tools/synth/Track.cpp
  ${CMAKE_SOURCE_DIR}/tools/synth/Wav.cpp
  ${CMAKE_SOURCE_DIR}/tools/synth/Wavetable.cpp
  ${CMAKE_SOURCE_DIR}/tools/synth/main.cpp
)
