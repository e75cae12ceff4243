#pragma once
// The background music: a calm piece in D major (pads, bass, an electric-piano melody and a
// music-box arpeggio), about a minute and a half, fading in and out so it can restart after a
// pause or loop directly.
#include "Track.h"

class Music {
  public:
    static constexpr const char* kName = "bgm";
    static Track Render();
};
