#include "core/CoreLink.h"

namespace CoreLink {

std::vector<SFX_TYPE>& PlayedSounds() {
    static std::vector<SFX_TYPE> sounds;
    return sounds;
}

void PlaySFX(SFX_TYPE type) {
    auto& v = PlayedSounds();
    if (v.size() >= 256) v.erase(v.begin(), v.begin() + 128);
    v.push_back(type);
}

}  // namespace CoreLink
