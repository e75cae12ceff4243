/*
 * Logs each played effect, then hands it to the sink if one is set.
 */
#include "core/CoreLink.h"

namespace CoreLink {
namespace {
std::function<void(SFX_TYPE)>& Sink() {
    static std::function<void(SFX_TYPE)> sink;
    return sink;
}
}  // namespace

std::vector<SFX_TYPE>& PlayedSounds() {
    static std::vector<SFX_TYPE> sounds = [] {
        std::vector<SFX_TYPE> v;
        v.reserve(256);
        return v;
    }();
    return sounds;
}

void SetSoundSink(std::function<void(SFX_TYPE)> sink) {
    Sink() = std::move(sink);
}

void PlaySFX(SFX_TYPE type) {
    auto& v = PlayedSounds();
    // Drops the oldest 128 at 256 entries, so the pushes here stay within the reserved capacity.
    if (v.size() >= 256) v.erase(v.begin(), v.begin() + 128);
    v.push_back(type);
    if (Sink()) Sink()(type);
}

}  // namespace CoreLink
