#pragma once
// Writes a Track as an Ogg Vorbis file. The stream ends on the track's exact last frame, so a
// clip decodes to as many frames as were rendered and repeats without a gap.
#include <string>

class Track;

class Ogg {
  public:
    // quality: libvorbisenc's VBR scale, -0.1 (smallest) to 1.0. The serial number is fixed,
    // so the same track always gives the same bytes. False when encoding or writing fails.
    static bool Write(const std::string& path, const Track& track, float quality);
};
