/*
 * Backs PlatformFiles with SDL: Install hands it hooks for the base folder, the preferences folder
 * and size-limited asset reads.
 */
#include "engine/SdlPlatformFiles.h"

#include <SDL.h>

#include <cstdint>

#include "engine/PlatformFiles.h"

namespace SdlPlatformFiles {
namespace {

// Takes ownership of raw and frees it with SDL's allocator; null becomes an empty string.
std::string TakeSdlString(char* raw) {
    if (!raw) return {};
    std::string s = raw;
    SDL_free(raw);
    return s;
}

std::optional<std::string> ReadThroughSdl(const std::string& path, size_t maxBytes) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return std::nullopt;
    std::string out;
    const Sint64 size = SDL_RWsize(rw);
    // Only saves regrowth: SDL reports a negative size when unknown, so the loop below enforces
    // the limit itself.
    if (size > 0 && static_cast<uint64_t>(size) <= maxBytes) out.reserve(static_cast<size_t>(size));
    char buf[16384];
    size_t got;
    while ((got = SDL_RWread(rw, buf, 1, sizeof buf)) > 0) {
        // Exactly maxBytes passes; one byte more gives nothing, not a cut-off text.
        if (out.size() + got > maxBytes) {
            SDL_RWclose(rw);
            return std::nullopt;
        }
        out.append(buf, got);
    }
    SDL_RWclose(rw);
    return out;
}

}  // namespace

void Install() {
    PlatformFiles::Hooks hooks;
    hooks.basePath = [] { return TakeSdlString(SDL_GetBasePath()); };
    hooks.prefPath = [] {
        std::string p = TakeSdlString(SDL_GetPrefPath("Orrivale", "Orrivale"));
        while (!p.empty() && (p.back() == '/' || p.back() == '\\')) p.pop_back();
        return p;
    };
    hooks.readAsset = ReadThroughSdl;
    PlatformFiles::Install(std::move(hooks));
}

}  // namespace SdlPlatformFiles
