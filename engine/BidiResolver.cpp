/*
 * Classifies a paragraph's characters and brackets, has FriBidi work out the embedding levels from
 * both, and narrows them to bytes for the caller.
 */
#include "engine/BidiResolver.h"

#include <fribidi.h>

#include "engine/Debug.h"

namespace {

struct Buffers {
    std::vector<FriBidiCharType> types;
    std::vector<FriBidiBracketType> brackets;
    std::vector<FriBidiLevel> levels;
};

// One set shared by all calls, so its capacity is reused; two threads must not resolve at once.
Buffers& Tmp() {
    static Buffers b;
    return b;
}

}  // namespace

uint8_t BidiResolver::Resolve(const uint32_t* cps, size_t n, std::vector<uint8_t>& levels) {
    // Zeroed up front, so the failure return below already leaves left-to-right levels.
    levels.assign(n, 0);
    if (n == 0) return 0;
    Buffers& t = Tmp();
    t.types.resize(n);
    t.brackets.resize(n);
    t.levels.resize(n);
    const auto len = FriBidiStrIndex(n);
    static_assert(sizeof(FriBidiChar) == sizeof(uint32_t));
    const auto* chars = reinterpret_cast<const FriBidiChar*>(cps);
    fribidi_get_bidi_types(chars, len, t.types.data());
    fribidi_get_bracket_types(chars, len, t.types.data(), t.brackets.data());
    // Neutral on entry asks for detection; the call overwrites dir with the direction it found.
    FriBidiParType dir = FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(t.types.data(), t.brackets.data(), len, &dir,
                                            t.levels.data()) == 0) {
        static bool logged = false;
        if (!logged) Debug::LogError("Bidi levels failed; text laid out left to right");
        logged = true;
        return 0;
    }
    for (size_t i = 0; i < n; ++i) levels[i] = uint8_t(t.levels[i]);
    return FRIBIDI_IS_RTL(dir) ? 1 : 0;
}
