#pragma once
// Writes a Track as a 16-bit PCM RIFF/WAVE file.
#include <string>

class Track;

class Wav {
  public:
    // Samples are clamped to [-1, 1] and rounded; false when the file cannot be written.
    static bool Write(const std::string& path, const Track& track);
};
