#pragma once
// Recipes for the game's 24 sound effects, each rendered as a mono clip.
#include <string>
#include <vector>

#include "Track.h"

class SoundEffects {
  public:
    struct Clip {
        std::string name;  // file base name, as the game loads it
        Track track;
    };
    // All effects in the order of the game's effect identifiers.
    static std::vector<Clip> RenderAll();
};
