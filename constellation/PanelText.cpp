/*
 * Looks up translated texts and fills in a number.
 */
#include "constellation/PanelText.h"

#include <fmt/format.h>

#include "engine/Debug.h"
#include "ui/TranslateManager.h"

namespace PanelText {

std::string Get(std::string_view key) {
    return TranslateManager::Instance().GetTranslateText(key);
}

std::string Format(std::string_view key, int32_t value) {
    return FormatText(Get(key), value);
}

std::string FormatText(std::string_view format, int32_t value) {
    try {
        // The format is known only at run time, so fmt checks it here and throws format_error when
        // it is malformed.
        return fmt::format(fmt::runtime(format), value);
    } catch (const fmt::format_error&) {
        Debug::LogError(fmt::format("Format Fail : {}", format));
        return std::string(format);
    }
}

}  // namespace PanelText
