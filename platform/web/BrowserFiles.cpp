#include "platform/web/BrowserFiles.h"

#include <string>
#include <string_view>

#include "engine/Audio.h"
#include "engine/FontLibrary.h"
#include "engine/LineBreaker.h"

#include <emscripten.h>

// True when the page has the file in its list of fetched-later files and is fetching it.
EM_JS(int, orrivale_fetch_later, (const char* rel), {
    var name = UTF8ToString(rel);
    if (!Module.orrivaleFetch || !Module.orrivaleFetchable || !Module.orrivaleFetchable(name))
        return 0;
    Module.orrivaleFetch(name);
    return 1;
});

namespace {
constexpr std::string_view kFonts = "Fonts/";
// Where libthai looks for its dictionary; only Thai text needs it.
constexpr std::string_view kThaiDictionary = "/usr/share/libthai/thbrk.tri";

bool Fetch(std::string_view rel) {
    const std::string path(rel);
    return orrivale_fetch_later(path.c_str()) != 0;
}
}  // namespace

void BrowserFiles::Install() {
    FontLibrary::SetFaceRequester([](std::string_view regular, std::string_view bold) {
        const bool a = Fetch(std::string(kFonts) + std::string(regular));
        const bool b = Fetch(std::string(kFonts) + std::string(bold));
        // The Thai face comes with its word dictionary, before a text needs it.
        if (regular.find("Thai") != std::string_view::npos) LineBreaker::RequestDictionary();
        return a && b;
    });
    LineBreaker::SetDictionaryRequester([] { return Fetch(kThaiDictionary); });
    Audio::SetFileRequester([](std::string_view rel) { return Fetch(rel); });
}

// The page calls this when a fetched file is in place (ok) or could not be fetched.
extern "C" EMSCRIPTEN_KEEPALIVE void orrivale_web_file_arrived(const char* rel, int ok) {
    std::string_view r = rel ? rel : "";
    if (r.substr(0, kFonts.size()) == kFonts) {
        FontLibrary::FaceFileArrived(r.substr(kFonts.size()), ok != 0);
    } else if (r == kThaiDictionary) {
        LineBreaker::DictionaryArrived(ok != 0);
        if (ok) FontLibrary::RelayAllTexts();
    } else {
        Audio::FileArrived(r, ok != 0);
    }
}
