#include "engine/FontLibrary.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "engine/Debug.h"
#include "engine/RenderDevice.h"
#include "engine/Resources.h"

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define ORRIVALE_FONT_MMAP 1
#endif

namespace {

struct FaceFile {
    const char* regular;
    const char* bold;
    // The full font the bundled file was cut from, for glyphs outside the cut (a player's
    // name): where Debian's font packages put it, one face of a collection at `index`.
    const char* systemRegular;
    const char* systemBold;
    long index;
};

// Noto covers every language of the game; the build cuts each face to the glyphs the game's
// texts use.
#define ORRIVALE_NOTO "/usr/share/fonts/truetype/noto/"
#define ORRIVALE_NOTO_CJK "/usr/share/fonts/opentype/noto/"
constexpr FaceFile kFaceFiles[] = {
    {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf", ORRIVALE_NOTO "NotoSans-Regular.ttf",
     ORRIVALE_NOTO "NotoSans-Bold.ttf", 0},
    {"NotoSansArabicUI-Regular.ttf", "NotoSansArabicUI-Bold.ttf",
     ORRIVALE_NOTO "NotoSansArabicUI-Regular.ttf", ORRIVALE_NOTO "NotoSansArabicUI-Bold.ttf", 0},
    {"NotoSansThaiUI-Regular.ttf", "NotoSansThaiUI-Bold.ttf",
     ORRIVALE_NOTO "NotoSansThaiUI-Regular.ttf", ORRIVALE_NOTO "NotoSansThaiUI-Bold.ttf", 0},
    {"NotoSansCJKjp-Regular.otf", "NotoSansCJKjp-Bold.otf",
     ORRIVALE_NOTO_CJK "NotoSansCJK-Regular.ttc", ORRIVALE_NOTO_CJK "NotoSansCJK-Bold.ttc", 0},
    {"NotoSansCJKkr-Regular.otf", "NotoSansCJKkr-Bold.otf",
     ORRIVALE_NOTO_CJK "NotoSansCJK-Regular.ttc", ORRIVALE_NOTO_CJK "NotoSansCJK-Bold.ttc", 1},
    {"NotoSansCJKsc-Regular.otf", "NotoSansCJKsc-Bold.otf",
     ORRIVALE_NOTO_CJK "NotoSansCJK-Regular.ttc", ORRIVALE_NOTO_CJK "NotoSansCJK-Bold.ttc", 2},
    {"NotoSansCJKtc-Regular.otf", "NotoSansCJKtc-Bold.otf",
     ORRIVALE_NOTO_CJK "NotoSansCJK-Regular.ttc", ORRIVALE_NOTO_CJK "NotoSansCJK-Bold.ttc", 3},
};
#undef ORRIVALE_NOTO
#undef ORRIVALE_NOTO_CJK
static_assert(std::size(kFaceFiles) == size_t(FontLibrary::Face::Count));

constexpr int kMinPixels = 1;
constexpr int kMaxPixels = 512;
// Open fonts kept at once (a CJK face at one size holds about 0.6 MB); size sweeps of the
// self-fitting texts would otherwise pile them up.
constexpr size_t kMaxOpenFonts = 32;

struct Entry {
    TTF_Font* font = nullptr;
    char script[5] = "";
    bool rtl = false;
    uint64_t lastUse = 0;
};

// A face file held in memory: FreeType reads glyphs on demand, and reading them through
// file seeks costs more than the shaping itself. Mapped where the platform can, loaded
// through SDL (phone assets) otherwise.
struct FileData {
    void* data = nullptr;
    size_t size = 0;
    bool mapped = false;
    void Free() {
#ifdef ORRIVALE_FONT_MMAP
        if (mapped && data) munmap(data, size);
#endif
        if (!mapped && data) SDL_free(data);
        data = nullptr;
        size = 0;
    }
};

bool LoadFile(const std::string& path, FileData& out) {
#ifdef ORRIVALE_FONT_MMAP
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd >= 0) {
        struct stat st {};
        void* p = MAP_FAILED;
        if (fstat(fd, &st) == 0 && st.st_size > 0)
            p = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
        if (p != MAP_FAILED) {
            out.data = p;
            out.size = size_t(st.st_size);
            out.mapped = true;
            return true;
        }
    }
#endif
    size_t size = 0;
    void* p = SDL_LoadFile(path.c_str(), &size);
    if (!p || size == 0) {
        SDL_free(p);
        return false;
    }
    out.data = p;
    out.size = size;
    out.mapped = false;
    return true;
}

struct State {
    std::string dir;  // empty: <resources>/Fonts
    std::unordered_map<uint32_t, Entry> fonts;
    std::unordered_map<std::string, FileData> files;
    std::unordered_set<std::string> missingFiles;
    std::unordered_set<std::string> unknownNames;
    std::unordered_set<uint32_t> missingGlyphs;
    bool systemFonts = true;
    std::unordered_map<std::string, bool> names{
        {"GodoB", true},         {"Pridi-Regular", false}, {"NotoSans-Regular", false},
        {"NotoSans-Bold", true}, {"Default", false},       {"", false},
    };
    uint64_t clock = 0;
    uint64_t openCalls = 0;
    bool initTried = false;
    bool initOk = false;
    FontLibrary::FaceRequester requester;
    // Face files asked of the requester and not answered yet; failed ones with the time of
    // the failure (asked again after a pause, not on every text).
    std::unordered_set<std::string> pending;
    std::unordered_map<std::string, uint32_t> failedAt;
    uint64_t epoch = 0;
    // Fonts live for the run; close them at exit unless SDL_ttf is already gone (then
    // FreeType freed the faces with itself).
    ~State() {
        if (TTF_WasInit() <= 0) return;  // the faces may still read their files: keep them
        for (auto& [k, e] : fonts)
            if (e.font) TTF_CloseFont(e.font);
        for (auto& [k, f] : files) f.Free();
    }
};

State& S() {
    static State s;
    return s;
}

uint32_t Key(FontLibrary::Face face, bool bold, int px, bool system) {
    return (uint32_t(system) << 21) | (uint32_t(face) << 17) | (uint32_t(bold) << 16) |
           uint32_t(px);
}

void EvictIfFull() {
    auto& fonts = S().fonts;
    if (fonts.size() < kMaxOpenFonts) return;
    auto oldest = std::min_element(fonts.begin(), fonts.end(), [](const auto& a, const auto& b) {
        return a.second.lastUse < b.second.lastUse;
    });
    if (oldest->second.font) TTF_CloseFont(oldest->second.font);
    fonts.erase(oldest);
}

Entry* Open(FontLibrary::Face face, bool bold, int px, bool system, bool fetch = true) {
    if (face >= FontLibrary::Face::Count || !FontLibrary::EnsureInit()) return nullptr;
    auto& s = S();
    if (system && !s.systemFonts) return nullptr;
    px = std::clamp(px, kMinPixels, kMaxPixels);
    uint32_t key = Key(face, bold, px, system);
    if (auto it = s.fonts.find(key); it != s.fonts.end()) {
        it->second.lastUse = ++s.clock;
        return &it->second;
    }
    const FaceFile& ff = kFaceFiles[size_t(face)];
    std::string path = system ? std::string(bold ? ff.systemBold : ff.systemRegular)
                              : FontLibrary::fontDirectory() + "/" + (bold ? ff.bold : ff.regular);
    const long index = system ? ff.index : 0;  // the bundled cuts hold one face each
    if (s.missingFiles.count(path)) return nullptr;
    const char* fileName = bold ? ff.bold : ff.regular;
    if (!system && s.pending.count(fileName)) return nullptr;
    auto file = s.files.find(path);
    if (file == s.files.end()) {
        FileData data;
        if (!LoadFile(path, data)) {
            if (!system && s.requester) {
                if (!fetch) return nullptr;
                // Fetched on demand: on its way, or asked for again after a pause.
                constexpr uint32_t kRetryMs = 10000;
                auto failed = s.failedAt.find(fileName);
                if (failed != s.failedAt.end() && SDL_GetTicks() - failed->second < kRetryMs)
                    return nullptr;
                if (s.requester(ff.regular, ff.bold)) {
                    s.pending.insert(ff.regular);
                    s.pending.insert(ff.bold);
                    return nullptr;
                }
            }
            s.missingFiles.insert(path);
            // The full system fonts are optional; only the bundled ones are an error.
            if (system)
                Debug::Log(fmt::format("Font fallback not installed = {}", path));
            else
                Debug::LogError(fmt::format("No Font File = {}", path));
            return nullptr;
        }
        file = s.files.emplace(path, data).first;
    }
    ++s.openCalls;
    SDL_RWops* rw = SDL_RWFromConstMem(file->second.data, int(file->second.size));
    TTF_Font* f = rw ? TTF_OpenFontIndexRW(rw, 1, px, index) : nullptr;
    if (!f) {
        s.missingFiles.insert(path);
        Debug::LogError(fmt::format("No Font File = {} ({})", path, TTF_GetError()));
        return nullptr;
    }
    // Shaping decides the glyph positions; light hinting keeps the outlines' proportions
    // so measured widths scale with the size.
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    TTF_SetFontDirection(f, TTF_DIRECTION_LTR);
    EvictIfFull();
    Entry& e = s.fonts[key];
    e.font = f;
    e.lastUse = ++s.clock;
    return &e;
}

}  // namespace

bool FontLibrary::EnsureInit() {
    auto& s = S();
    if (TTF_WasInit() > 0) return true;
    if (s.initTried && !s.initOk) return false;
    s.initTried = true;
    s.initOk = TTF_Init() == 0;
    if (!s.initOk) Debug::LogError(fmt::format("TTF_Init failed : {}", TTF_GetError()));
    return s.initOk;
}

void FontLibrary::SetFontDirectory(std::string dir) {
    CloseAll();
    S().dir = std::move(dir);
    S().missingFiles.clear();
}

const std::string& FontLibrary::fontDirectory() {
    static std::string fallback;
    if (!S().dir.empty()) return S().dir;
    fallback = Resources::PathOf("Fonts");
    return fallback;
}

bool FontLibrary::IsBold(std::string_view fontName) {
    auto& s = S();
    auto it = s.names.find(std::string(fontName));
    if (it != s.names.end()) return it->second;
    if (s.unknownNames.insert(std::string(fontName)).second)
        Debug::LogWarning(fmt::format("No Font = {}, drawing with the default", fontName));
    return false;
}

void FontLibrary::RegisterFontName(std::string name, bool bold) {
    S().names[std::move(name)] = bold;
}

void FontLibrary::SetLanguage(std::string_view code) {
    std::string c;
    for (char ch : code) c += ch == '_' ? '-' : char(std::toupper((unsigned char)ch));
    auto starts = [&](const char* p) { return c.rfind(p, 0) == 0; };
    if (starts("JA") || starts("JP"))
        s_cjkFace = Face::CJK_JP;
    else if (c == "SC" || c == "ZH" || starts("ZH-CN") || starts("ZH-SG") || starts("ZH-HANS"))
        s_cjkFace = Face::CJK_SC;
    else if (c == "TC" || starts("ZH-"))  // Taiwan, Hong Kong, Macau, Hant
        s_cjkFace = Face::CJK_TC;
    else
        s_cjkFace = Face::CJK_KR;  // Korean, and the home default for other languages
    // A language written in another script needs its face at once: ask for it now, while
    // the start-up screen shows, rather than when the first text needs it.
    const bool cjk =
        starts("JA") || starts("JP") || starts("KO") || starts("ZH") || c == "SC" || c == "TC";
    const Face own = cjk            ? s_cjkFace
                     : starts("AR") ? Face::Arabic
                     : starts("TH") ? Face::Thai
                                    : Face::Latin;
    if (own != Face::Latin && S().requester) {
        IsAvailable(own, false);
        IsAvailable(own, true);
    }
}

void FontLibrary::SetFaceRequester(FaceRequester requester) {
    auto& s = S();
    s.requester = std::move(requester);
    s.pending.clear();
    s.failedAt.clear();
}

void FontLibrary::FaceFileArrived(std::string_view file, bool ok) {
    auto& s = S();
    const std::string name(file);
    s.pending.erase(name);
    if (!ok) {
        s.failedAt[name] = SDL_GetTicks();
        Debug::LogWarning(fmt::format("Font not fetched = {}; texts that need it wait", name));
        return;
    }
    s.failedAt.erase(name);
    // Forget that the path was missing, and lay every text out again with the new face.
    for (auto it = s.missingFiles.begin(); it != s.missingFiles.end();)
        it = it->size() >= name.size() &&
                     it->compare(it->size() - name.size(), name.size(), name) == 0
                 ? s.missingFiles.erase(it)
                 : std::next(it);
    RelayAllTexts();
}

uint64_t FontLibrary::faceEpoch() {
    return S().epoch;
}

void FontLibrary::RelayAllTexts() {
    ++S().epoch;
    RenderDevice::NoteTextureChanged();
}

TTF_Font* FontLibrary::Get(Face face, bool bold, int pixelSize, const char* script, bool rtl,
                           bool system) {
    Entry* e = Open(face, bold, pixelSize, system);
    if (!e) return nullptr;
    if (!script) script = "Latn";
    if (std::strncmp(e->script, script, 4) != 0) {
        TTF_SetFontScriptName(e->font, script);
        std::strncpy(e->script, script, 4);
        e->script[4] = 0;
    }
    if (e->rtl != rtl) {
        TTF_SetFontDirection(e->font, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
        e->rtl = rtl;
    }
    return e->font;
}

bool FontLibrary::Provides(Face face, bool bold, uint32_t codePoint, bool system, bool fetch) {
    // Coverage does not depend on size; one reference size serves every query.
    Entry* e = Open(face, bold, 32, system, fetch);
    return e && TTF_GlyphIsProvided32(e->font, codePoint) != 0;
}

bool FontLibrary::IsAvailable(Face face, bool bold, bool system) {
    return Open(face, bold, 32, system) != nullptr;
}

void FontLibrary::SetSystemFontsEnabled(bool enabled) {
    CloseAll();
    S().systemFonts = enabled;
    S().missingFiles.clear();
}

void FontLibrary::ResetReportsForTests() {
    S().missingGlyphs.clear();
    S().unknownNames.clear();
    S().missingFiles.clear();
}

bool FontLibrary::ReportMissingGlyph(uint32_t codePoint) {
    if (!S().missingGlyphs.insert(codePoint).second) return false;
    Debug::LogWarning(
        fmt::format("No font has a glyph for U+{:04X}; it shows as a box", codePoint));
    return true;
}

void FontLibrary::CloseAll() {
    for (auto& [k, e] : S().fonts)
        if (e.font) TTF_CloseFont(e.font);
    S().fonts.clear();
    for (auto& [k, f] : S().files) f.Free();
    S().files.clear();
}

int FontLibrary::openFontCount() {
    return int(S().fonts.size());
}

uint64_t FontLibrary::openCalls() {
    return S().openCalls;
}
