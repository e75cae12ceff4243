/*
 * Formats each share request into one debug log entry and hands nothing to the platform, so
 * imagePath is printed but never opened.
 */
#include "services/ShareClass.h"

#include "engine/Debug.h"

void ShareClass::ShareText(const std::string& title, const std::string& contents) {
    Debug::Log(fmt::format("Share Title : {0} \n Contents : {1}", title, contents));
}

void ShareClass::ShareImageWithText(const std::string& title, const std::string& contents,
                                    const std::string& imagePath) {
    Debug::Log(fmt::format("Share Title : {0} \n Contents : {1}\n path : {2}", title, contents,
                           imagePath));
}
