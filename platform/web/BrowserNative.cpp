#include "platform/web/BrowserNative.h"

#include <emscripten.h>

namespace {
BrowserNative* g_current = nullptr;

// (The macro passes its body as tokens: "===" would come out as "== =".)
EM_JS(int, orrivale_page_online, (), {
    if (typeof navigator == 'undefined') return 1;
    return navigator.onLine ? 1 : 0;
});
}  // namespace

// The page's online and offline events (pre.js).
extern "C" EMSCRIPTEN_KEEPALIVE void orrivale_web_network(int online) {
    if (BrowserNative* n = BrowserNative::current()) n->OnPageNetwork(online != 0);
}

BrowserNative::BrowserNative() {
    g_current = this;
}

BrowserNative::~BrowserNative() {
    if (g_current == this) g_current = nullptr;
}

void BrowserNative::Init() {
    SetNetwork(orrivale_page_online() != 0);
}

BrowserNative* BrowserNative::current() {
    return g_current;
}
