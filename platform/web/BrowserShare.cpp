#include "platform/web/BrowserShare.h"

#include <string>

#include <emscripten.h>

namespace {
// 1: share sheet, 2: clipboard, 0: neither. Both answer later; a refusal (the player closed
// the sheet, no permission) is only logged by the page.
EM_JS(int, orrivale_share, (const char* text, const char* url), {
    var t = UTF8ToString(text);
    var u = UTF8ToString(url);
    if (navigator.share) {
        var data = {text : t};
        if (u) data.url = u;
        navigator.share(data).catch(function(e) { console.log("Share: " + e.name); });
        return 1;
    }
    if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(u ? t + " " + u : t).catch(function(e) {
            console.log("Share: clipboard refused (" + e.name + ")");
        });
        return 2;
    }
    return 0;
});
}  // namespace

BrowserShare::Via BrowserShare::Share(std::string_view text, std::string_view url) {
    std::string t(text), u(url);
    switch (orrivale_share(t.c_str(), u.c_str())) {
        case 1:
            return Via::ShareSheet;
        case 2:
            return Via::Clipboard;
        default:
            return Via::None;
    }
}
