// The stored game snapshot: its text form (Base64 of our record layout) as the store holds it.
// Whatever decodes must encode back to the very same text (a record of the previous layout:
// to a stable one of the current layout), and hold only what a game can.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "core/ConstData.h"
#include "core/IngameData.h"
#include "data/IngameDataSerializer.h"
#include "util/Serialization.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzCheck::QuietOnce();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    using Util::Serialization;
    IngameData g;
    if (!Serialization::GetDeserializeInto(text, g)) return 0;
    FUZZ_CHECK(g.score >= 0);
    FUZZ_CHECK(g.combo >= 0 && g.combo <= ConstData::maxCombo);
    FUZZ_CHECK(g.putCount >= 0 && g.putCount <= ConstData::maxPutCount);
    std::string again = Serialization::GetSerializeToString(g);
    // A record of the previous layout comes back in the current one; a current one unchanged.
    auto bytes = Serialization::FromBase64(text);
    const bool previous =
        bytes && bytes->size() > 1 && (*bytes)[1] == Util::Serializer<IngameData>::kPreviousTag;
    FUZZ_CHECK(previous || again == text);
    IngameData h;
    FUZZ_CHECK(Serialization::GetDeserializeInto(again, h));
    FUZZ_CHECK(Serialization::GetSerializeToString(h) == again);
    return 0;
}
