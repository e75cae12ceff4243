#pragma once
// The game's fonts: content font names ("GodoB", "Pridi-Regular") resolve to a weight, and
// each script has its own face file (SDL_ttf has no fallback of its own). The bundled files
// are cut to the glyphs of the game's texts; each face's full system font, when installed,
// serves the glyphs outside the cut (`system` below). Opened fonts are
// cached per face, weight and pixel size; the script and direction HarfBuzz shapes with are
// set on the font each time it is handed out, only when they differ from what it has.
#include <SDL_ttf.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class FontLibrary {
  public:
    // One face file (or one face of a collection) per script family.
    enum class Face : uint8_t { Latin, Arabic, Thai, CJK_JP, CJK_KR, CJK_SC, CJK_TC, Count };

    // TTF_Init once; false (logged) when SDL_ttf cannot start.
    static bool EnsureInit();

    // Where the face files live; defaults to the resource root's "Fonts" folder.
    static void SetFontDirectory(std::string dir);
    static const std::string& fontDirectory();

    // Content font names map to a weight. Unknown names fall back to the default (regular)
    // and are logged once per name.
    static bool IsBold(std::string_view fontName);
    static void RegisterFontName(std::string name, bool bold);

    // The UI language ("KO", "JA", "SC", "TC", "EN", or a locale such as "zh-TW") decides
    // which regional face draws Han characters that the text itself does not settle.
    static void SetLanguage(std::string_view code);
    static Face cjkFace() { return s_cjkFace; }

    // A font of the face at the pixel size, with HarfBuzz set to the script (ISO 15924,
    // "Latn", "Arab", "Thai", "Hani", ...) and direction. Null when the face's file is
    // missing (logged once per file). The pointer stays valid until the cache evicts it,
    // so take it again for every use instead of keeping it.
    static TTF_Font* Get(Face face, bool bold, int pixelSize, const char* script = "Latn",
                         bool rtl = false, bool system = false);
    // Whether the face (at any size) has a glyph for the code point. A face fetched on
    // demand is asked for unless `fetch` is false (a fallback probe must not fetch it).
    static bool Provides(Face face, bool bold, uint32_t codePoint, bool system = false,
                         bool fetch = true);
    static bool IsAvailable(Face face, bool bold, bool system = false);
    // Tests switch the system fallback off to see a glyph that no font has.
    static void SetSystemFontsEnabled(bool enabled);
    // Logs once per code point that nothing can draw it (it shows as the face's box); true
    // the first time.
    static bool ReportMissingGlyph(uint32_t codePoint);
    // Forgets which missing glyphs, font names and files were logged, so each test sees its
    // own first report (the process keeps them otherwise).
    static void ResetReportsForTests();

    // Builds that fetch some face files while the game runs (the browser) install a requester:
    // asked with the face's two file names (relative to the font folder) when a bundled file
    // is missing, it answers true when the files are on their way. The face then counts as
    // not there yet, without an error, until FaceFileArrived. Languages whose script needs
    // such a face (Arabic, Thai, Han, Hangul) ask for it as soon as they are chosen, before any
    // text needs it.
    using FaceRequester = std::function<bool(std::string_view regular, std::string_view bold)>;
    static void SetFaceRequester(FaceRequester requester);
    // A fetched file is in the font folder (ok) or could not be fetched: the face is looked
    // for again, and every text is laid out again with it (faceEpoch changes).
    static void FaceFileArrived(std::string_view file, bool ok);
    // Changes whenever a face became available late; texts compare it with their layout's.
    static uint64_t faceEpoch();
    // Lays every text out again: something layouts depend on arrived late (a face, the Thai
    // line-break dictionary).
    static void RelayAllTexts();

    // Closes every cached font and frees the face files (tests, shutdown; call it before
    // TTF_Quit). Fonts are reopened on demand.
    static void CloseAll();
    static int openFontCount();
    // Number of TTF_OpenFont calls so far (benchmarks and cache tests).
    static uint64_t openCalls();

  private:
    static inline Face s_cjkFace = Face::CJK_KR;
};
