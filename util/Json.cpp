/*
 * Cuts the array text out of a dumped one-key envelope, and parses general JSON without throwing
 * on malformed text.
 */
#include "util/Json.h"

namespace Util {

std::string Json::Unwrap(const JsonValue& wrapper, bool prettyPrint) {
    std::string text = prettyPrint ? wrapper.dump(4) : wrapper.dump();
    // The envelope's key holds no colon, so the first one ends it.
    size_t colon = text.find(':');
    size_t brace = text.rfind('}');
    if (colon == std::string::npos || brace == std::string::npos || brace <= colon) return "[]";
    return text.substr(colon + 1, brace - colon - 1);
}

nlohmann::json JsonFull::DeserializeObject(std::string_view json) {
    return nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
}

}  // namespace Util
