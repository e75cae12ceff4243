#include "platform/web/BrowserFiles.h"

#include <string>
#include <string_view>

#include "engine/FontLibrary.h"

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

bool Fetch(std::string_view rel) {
    const std::string path(rel);
    return orrivale_fetch_later(path.c_str()) != 0;
}
}  // namespace

void BrowserFiles::Install() {
    FontLibrary::SetFaceRequester([](std::string_view regular, std::string_view bold) {
        const bool a = Fetch(std::string(kFonts) + std::string(regular));
        const bool b = Fetch(std::string(kFonts) + std::string(bold));
        return a && b;
    });
}

// The page calls this when a fetched file is in place (ok) or could not be fetched.
extern "C" EMSCRIPTEN_KEEPALIVE void orrivale_web_file_arrived(const char* rel, int ok) {
    std::string_view r = rel ? rel : "";
    if (r.substr(0, kFonts.size()) == kFonts)
        FontLibrary::FaceFileArrived(r.substr(kFonts.size()), ok != 0);
}
