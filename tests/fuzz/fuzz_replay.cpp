// Replays as a server, a file or a link hands them over: the first byte picks the form (even:
// JSON text, odd: the compact bytes, both then also as base64url). Reading and verifying never
// crash or throw; a refusal always says why; an accepted replay reproduces its own score; and
// whatever reads writes back to the same record in both forms.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "core/ReplayCodec.h"
#include "core/ReplayVerifier.h"
#include "data/DataLoader.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"

namespace {

void CheckVerdict(const ReplayVerifier::Result& r, const ReplayData* replay) {
    FUZZ_CHECK(r.ok == r.reason.empty());
    FUZZ_CHECK(r.failedMove >= -1);
    if (r.ok && replay) FUZZ_CHECK(r.score == replay->score);
}

void CheckRoundTrip(const ReplayData& replay) {
    std::string why;
    auto fromJson = ReplayCodec::FromJson(ReplayCodec::ToJson(replay), why);
    FUZZ_CHECK(fromJson && fromJson->moves == replay.moves && fromJson->seed == replay.seed &&
               fromJson->score == replay.score);
    auto fromLink = ReplayCodec::FromLink(ReplayCodec::ToLink(replay), why);
    FUZZ_CHECK(fromLink && fromLink->moves == replay.moves && fromLink->combo == replay.combo &&
               fromLink->starNeed == replay.starNeed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzCheck::QuietOnce();
    static const bool loaded = [] {
        Resources::SetRoot(ORRIVALE_SOURCE_RES_DIR);
        PlayerPrefs::OpenInMemory();
        DataLoader::Load();
        return true;
    }();
    (void)loaded;
    if (size == 0) return 0;
    std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string why;
    if ((data[0] & 1) == 0) {
        auto replay = ReplayCodec::FromJson(body, why);
        FUZZ_CHECK(replay || !why.empty());
        CheckVerdict(ReplayVerifier::Verify(body), replay ? &*replay : nullptr);
        if (replay) CheckRoundTrip(*replay);
        return 0;
    }
    auto replay = ReplayCodec::FromBinary(body, why);
    FUZZ_CHECK(replay || !why.empty());
    if (replay) {
        CheckVerdict(ReplayVerifier::VerifyReplay(*replay), &*replay);
        CheckRoundTrip(*replay);
    }
    std::string link = ReplayCodec::Base64UrlEncode(std::vector<uint8_t>(body.begin(), body.end()));
    CheckVerdict(ReplayVerifier::VerifyLink(link), replay ? &*replay : nullptr);
    // The body read as link text directly: any byte string.
    CheckVerdict(ReplayVerifier::VerifyLink(body), nullptr);
    return 0;
}
