/*
 * Lookups go through one shared provider slot; while it is empty, the built-in labels answer.
 */
#include "board/HudText.h"

namespace HudText {

namespace {
Provider& Current() {
    // Built on first use, so it exists however early a caller arrives.
    static Provider provider;
    return provider;
}
}  // namespace

std::string GetTranslateText(std::string_view key) {
    if (const Provider& p = Current()) return p(key);
    if (key == "normal003") return "BEST";
    if (key == "normal004") return "SCORE";
    return std::string(key);
}

void SetProvider(Provider provider) {
    Current() = std::move(provider);
}

}  // namespace HudText
