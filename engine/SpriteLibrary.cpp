/*
 * Caches sprites by name and turns SVG or PNG files into textures. Get looks in the cache first,
 * then has Load rasterise or decode the file and stores the result, even a failed one. Entries
 * stay at fixed addresses, so Add and ReloadAll overwrite them in place while ReleaseTextures
 * empties only their textures. Loading needs a render device; without one Get answers a shared
 * empty sprite and caches nothing.
 */
#include "engine/SpriteLibrary.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <unordered_map>

#include "engine/Debug.h"
#include "engine/RenderDevice.h"
#include "engine/Resources.h"

namespace {

// is_transparent together with std::equal_to<> lets find take a string_view without building a
// std::string.
struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// unique_ptr keeps each Sprite at a fixed address while the map rehashes.
using Cache = std::unordered_map<std::string, std::unique_ptr<Sprite>, Hash, std::equal_to<>>;
Cache& Sprites() {
    static Cache c;
    return c;
}
// Limits the missing-device message to one; Clear arms it again.
bool g_warnedNoDevice = false;

// Sizes and borders in SVG units, borders as left, bottom, right, top. A width or height of zero
// tells Load that no usable size was found.
struct SvgInfo {
    float width = 0, height = 0;
    float border[4] = {0, 0, 0, 0};
};

// Finds name="value" in a tag, with either quote kind and spaces allowed around the equals sign.
// Candidates that fail a test are skipped and the search goes on behind them.
std::optional<std::string> Attribute(std::string_view tag, std::string_view name) {
    size_t pos = 0;
    while ((pos = tag.find(name, pos)) != std::string_view::npos) {
        // Whitespace must come before the name, so "width" doesn't match inside "stroke-width".
        bool boundary = pos == 0 || tag[pos - 1] == ' ' || tag[pos - 1] == '\n' ||
                        tag[pos - 1] == '\t' || tag[pos - 1] == '\r';
        size_t eq = pos + name.size();
        while (eq < tag.size() && tag[eq] == ' ') ++eq;
        if (boundary && eq < tag.size() && tag[eq] == '=') {
            size_t q = eq + 1;
            while (q < tag.size() && tag[q] == ' ') ++q;
            if (q < tag.size() && (tag[q] == '"' || tag[q] == '\'')) {
                // The closing quote must be of the opening kind, so a value in double quotes may
                // contain an apostrophe.
                size_t end = tag.find(tag[q], q + 1);
                if (end != std::string_view::npos)
                    return std::string(tag.substr(q + 1, end - q - 1));
            }
        }
        pos += name.size();
    }
    return std::nullopt;
}

SvgInfo ParseSvg(const std::string& text) {
    SvgInfo info;
    size_t start = text.find("<svg");
    if (start == std::string::npos) return info;
    size_t end = text.find('>', start);
    // Without a '>' end is npos and the length is larger than what remains, so substr takes the
    // rest of the text.
    std::string_view tag = std::string_view(text).substr(start, end - start);
    // strtof stops at the first character that isn't part of a number, so "78px" reads as 78.
    auto number = [](const std::string& s) { return std::strtof(s.c_str(), nullptr); };
    if (auto w = Attribute(tag, "width")) info.width = number(*w);
    if (auto h = Attribute(tag, "height")) info.height = number(*h);
    // If either dimension is unusable, both come from the viewBox: "0 0 78 40" gives 78 x 40.
    if (info.width <= 0 || info.height <= 0) {
        if (auto vb = Attribute(tag, "viewBox")) {
            float v[4] = {0, 0, 0, 0};
            const char* p = vb->c_str();
            for (float& f : v) {
                char* next = nullptr;
                f = std::strtof(p, &next);
                // Nothing was parsed, so the values after this one keep their zeros.
                if (next == p) break;
                p = next;
                while (*p == ',' || *p == ' ') ++p;
            }
            info.width = v[2];
            info.height = v[3];
        }
    }
    if (auto b = Attribute(tag, "data-border")) {
        const char* p = b->c_str();
        for (float& f : info.border) {
            char* next = nullptr;
            f = std::strtof(p, &next);
            // A short list such as "4 8" sets left and bottom and leaves the others at 0.
            if (next == p) break;
            p = next;
        }
    }
    return info;
}

SDL_Texture* MakeTexture(SDL_Surface* s) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(RenderDevice::Get(), s);
    RenderDevice::NoteTextureChanged();
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    return t;
}

// Loads the file into a sprite; false when neither file exists or decoding fails.
bool Load(std::string_view name, Sprite& out) {
    std::string base = Resources::PathOf("Sprites/" + std::string(name));
    // A readable .svg wins over the .png, and if it then fails there is no fallback to the .png.
    if (auto svg = Resources::ReadFile(base + ".svg")) {
        SvgInfo info = ParseSvg(*svg);
        if (info.width <= 0 || info.height <= 0) {
            Debug::LogError(fmt::format("Sprite '{}' has no size", name));
            return false;
        }
        float scale = RenderDevice::pixelsPerCanvasUnit();
        // Rounded up so a fractional size keeps its last texel: 78 units at scale 1.5 give 117,
        // and 33 give 50 rather than 49.
        int w = std::clamp((int)std::ceil(info.width * scale), 1, 4096);
        int h = std::clamp((int)std::ceil(info.height * scale), 1, 4096);
        // The stream reads svg's memory without copying it, so svg has to outlive rw. The sized
        // loader doesn't close the stream, hence the explicit close below.
        SDL_RWops* rw = SDL_RWFromConstMem(svg->data(), (int)svg->size());
        SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (!s) {
            Debug::LogError(fmt::format("Sprite '{}' could not be read: {}", name, IMG_GetError()));
            return false;
        }
        out.texture = MakeTexture(s);
        out.rect = {0, 0, s->w, s->h};
        // Taken from the real raster width, so the world size doesn't depend on the scale: 117
        // texels for 78 units give 150 per world unit, and 117 / 150 = 0.78.
        out.pixelsPerUnit = (float)s->w * 100.0f / info.width;
        float texelsPerUnit = (float)s->w / info.width;
        // Borders are stored in texels: 10 units at 1.5 texels each become 15.
        for (int i = 0; i < 4; ++i) out.border[i] = info.border[i] * texelsPerUnit;
        SDL_FreeSurface(s);
        return out.texture != nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFile((base + ".png").c_str(), "rb");
    // Fails without a message of its own; Get logs the missing sprite.
    if (!rw) return false;
    // The 1 makes the loader close the stream, on failure too.
    SDL_Surface* s = IMG_Load_RW(rw, 1);
    if (!s) {
        Debug::LogError(fmt::format("Sprite '{}' could not be read: {}", name, IMG_GetError()));
        return false;
    }
    out.texture = MakeTexture(s);
    out.rect = {0, 0, s->w, s->h};
    out.pixelsPerUnit = 100.0f;
    SDL_FreeSurface(s);
    return out.texture != nullptr;
}

constexpr std::string_view kWhiteName = "__white";

SDL_Texture* MakeWhiteTexture() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    SDL_Texture* t = MakeTexture(s);
    SDL_FreeSurface(s);
    return t;
}

// Stands in while there is no device. It never enters the cache, so a later Get tries the load
// again.
const Sprite& Empty() {
    static const Sprite e{};
    return e;
}

}  // namespace

const Sprite* SpriteLibrary::Get(std::string_view name) {
    auto& c = Sprites();
    if (auto it = c.find(name); it != c.end()) return it->second.get();
    if (!RenderDevice::Get()) {
        if (!g_warnedNoDevice) Debug::LogError("SpriteLibrary: no render device yet");
        g_warnedNoDevice = true;
        return &Empty();
    }
    auto sprite = std::make_unique<Sprite>();
    sprite->name = std::string(name);
    if (!Load(name, *sprite)) {
        // Cached as an empty sprite so the miss is logged only once.
        Debug::LogError(fmt::format("No Sprite : {}", name));
        sprite->texture = nullptr;
        sprite->rect = {0, 0, 0, 0};
    }
    // Taken before the move; the heap object stays where it is when the map takes ownership.
    const Sprite* raw = sprite.get();
    c.emplace(std::string(name), std::move(sprite));
    return raw;
}

// A cached miss answers false without touching the disk. For uncached names a file only has to
// open, so true doesn't promise that it will decode.
bool SpriteLibrary::Exists(std::string_view name) {
    auto& c = Sprites();
    if (auto it = c.find(name); it != c.end()) return it->second->texture != nullptr;
    std::string base = Resources::PathOf("Sprites/" + std::string(name));
    for (const char* ext : {".svg", ".png"}) {
        if (SDL_RWops* rw = SDL_RWFromFile((base + ext).c_str(), "rb")) {
            SDL_RWclose(rw);
            return true;
        }
    }
    return false;
}

const Sprite* SpriteLibrary::Add(std::string_view name, SDL_Texture* texture, float ppu) {
    auto sprite = std::make_unique<Sprite>();
    sprite->name = std::string(name);
    sprite->texture = texture;
    sprite->pixelsPerUnit = ppu > 0 ? ppu : 100.0f;
    if (texture) {
        int w = 0, h = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        sprite->rect = {0, 0, w, h};
    }
    auto& c = Sprites();
    auto it = c.find(name);
    if (it != c.end()) {
        // Keep the address stable for holders of the old pointer.
        if (it->second->texture) SDL_DestroyTexture(it->second->texture);
        *it->second = *sprite;
        return it->second.get();
    }
    const Sprite* raw = sprite.get();
    c.emplace(std::string(name), std::move(sprite));
    return raw;
}

const Sprite* SpriteLibrary::White() {
    auto& c = Sprites();
    if (auto it = c.find(kWhiteName); it != c.end()) return it->second.get();
    // Nothing is cached here, so the square can still be made once a device exists.
    if (!RenderDevice::Get()) return &Empty();
    // 4 x 4 texels make one world unit.
    return Add(kWhiteName, MakeWhiteTexture(), 4.0f);
}

void SpriteLibrary::SetBorder(std::string_view name, float left, float bottom, float right,
                              float top) {
    // Cached entries are created non-const, so the cast may write to them. The shared empty sprite
    // really is const, and the texture check returns before it is touched.
    auto* s = const_cast<Sprite*>(Get(name));
    if (!s->texture) return;
    // Texels per canvas unit: the sprite spans worldSize * 100 canvas units.
    float k = s->pixelsPerUnit / 100.0f;
    // At 150 texels per world unit k is 1.5, so a border of 10 is stored as 15.
    s->border[0] = left * k;
    s->border[1] = bottom * k;
    s->border[2] = right * k;
    s->border[3] = top * k;
}

void SpriteLibrary::Clear() {
    for (auto& [name, s] : Sprites())
        if (s->texture) SDL_DestroyTexture(s->texture);
    // Erasing an entry doesn't free its texture, which is why the loop above comes first.
    Sprites().clear();
    g_warnedNoDevice = false;
}

// Scale and borders stay in the entries because ReloadAll needs the old values to rescale borders
// set in code.
void SpriteLibrary::ReleaseTextures() {
    for (auto& [name, s] : Sprites()) {
        if (s->texture) SDL_DestroyTexture(s->texture);
        s->texture = nullptr;
    }
}

void SpriteLibrary::ReloadAll() {
    if (!RenderDevice::Get()) return;
    for (auto& [name, s] : Sprites()) {
        if (s->texture) SDL_DestroyTexture(s->texture);
        s->texture = nullptr;
        // The white square has no file, so it is drawn again; its size and scale are the same on
        // every device.
        if (name == kWhiteName) {
            s->texture = MakeWhiteTexture();
            continue;
        }
        // Loaded into a separate sprite, so the old scale and borders are still there to compute
        // k.
        Sprite fresh;
        fresh.name = name;
        if (Load(name, fresh)) {
            // Borders set in code survive, rescaled to the new raster.
            bool fileBorders =
                fresh.border[0] + fresh.border[1] + fresh.border[2] + fresh.border[3] > 0;
            // Going from 150 to 300 texels per world unit gives k = 2, so a border of 15 becomes
            // 30. Borders from the file take precedence and are already in new texels.
            float k = s->pixelsPerUnit > 0 ? fresh.pixelsPerUnit / s->pixelsPerUnit : 1.0f;
            if (!fileBorders)
                for (int i = 0; i < 4; ++i) fresh.border[i] = s->border[i] * k;
            *s = fresh;
        } else
            s->rect = {0, 0, 0, 0};
    }
}

// Counts cache entries, including failed lookups and the white square.
size_t SpriteLibrary::loadedCount() {
    return Sprites().size();
}
