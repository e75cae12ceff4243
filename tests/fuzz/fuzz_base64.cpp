// Base64 both ways: any bytes encode and decode back; any text that decodes is canonical, so
// encoding the result gives the text again.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "FuzzCheck.h"
#include "util/Serialization.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzCheck::QuietOnce();
    using Util::Serialization;
    std::span<const uint8_t> bytes(data, size);
    std::string text = Serialization::ToBase64(bytes);
    auto back = Serialization::FromBase64(text);
    FUZZ_CHECK(back && back->size() == size && std::equal(back->begin(), back->end(), data));
    std::string_view asText(reinterpret_cast<const char*>(data), size);
    if (auto decoded = Serialization::FromBase64(asText))
        FUZZ_CHECK(Serialization::ToBase64(*decoded) == asText);
    return 0;
}
