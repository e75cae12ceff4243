/*
 * Forwards each device question to one shared INative, built as the desktop bridge if none is
 * installed when it is first needed. Language and country codes are upper-cased on the way out,
 * and Chinese and Vietnamese are renamed. The slot has no lock, so replacing the bridge must not
 * overlap calls from another thread.
 */
#include "services/NativeManager.h"

#include <cctype>

#include "services/DesktopNative.h"

namespace {
std::unique_ptr<INative>& Slot() {
    static std::unique_ptr<INative> s;
    return s;
}
std::string Upper(std::string s) {
    for (char& c : s) c = (char)std::toupper((unsigned char)c);
    return s;
}
}  // namespace

INative& NativeManager::native() {
    if (!Slot()) Slot() = std::make_unique<DesktopNative>();
    return *Slot();
}

void NativeManager::SetNative(std::unique_ptr<INative> n) {
    // Destroys the previous bridge, so a reference kept from native() dangles after this.
    Slot() = std::move(n);
}

bool NativeManager::GetIsEnableNetwork() {
    return native().GetIsEnableNetwork();
}

std::string NativeManager::GetLanguageCode() {
    std::string code = Upper(native().GetLanguageCode());
    if (code == "ZH") {
        // Already upper case, so "zh" with "hk" gives "TC"; an empty country gives "SC".
        std::string country = GetCountryCode();
        return country == "TW" || country == "HK" || country == "MO" ? "TC" : "SC";
    }
    if (code == "VI") return "VN";
    return code;
}

std::string NativeManager::GetCountryCode() {
    return Upper(native().GetCountryCode());
}

void NativeManager::Init() {
    native().Init();
}

INative::Token NativeManager::AddEventChangeNetwork(INative::NetworkSubscriber subscriber) {
    return native().AddEventChangeNetwork(std::move(subscriber));
}

void NativeManager::RemoveEventChangeNetwork(INative::Token subscriber) {
    native().RemoveEventChangeNetwork(subscriber);
}
