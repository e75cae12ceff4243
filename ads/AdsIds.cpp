/*
 * Compares the platform name exactly and returns a reference into the record, which must outlive
 * its use.
 */
#include "ads/AdsIds.h"

#include <string_view>

#include "engine/Application.h"

const std::string& AdsIds::GetID() const {
    return std::string_view(Application::platform()) == "Android" ? aos_ID : ios_ID;
}
