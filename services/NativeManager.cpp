/*
 * Forwards each device question to one lazily made bridge and answers a neutral value when there
 * is none: false, an empty string or token 0. Every forwarding call goes through native(), so the
 * first of them may run the platform factory. Language and country codes are put in upper case on
 * the way out.
 */
#include "services/NativeManager.h"

#include <cctype>

#include "engine/Debug.h"

namespace {
std::unique_ptr<INative>& Slot() {
    static std::unique_ptr<INative> s;
    return s;
}
NativeManager::Factory& PlatformSlot() {
    static NativeManager::Factory f;
    return f;
}
std::string Upper(std::string s) {
    // toupper on a negative char is undefined, hence the cast to unsigned char first.
    for (char& c : s) c = (char)std::toupper((unsigned char)c);
    return s;
}
}  // namespace

INative* NativeManager::native() {
    // A factory that answers null leaves the slot empty, so the next call runs it again.
    if (!Slot() && PlatformSlot()) Slot() = PlatformSlot()();
    return Slot().get();
}

void NativeManager::SetNative(std::unique_ptr<INative> n) {
    Slot() = std::move(n);
}

void NativeManager::SetPlatformFactory(Factory factory) {
    PlatformSlot() = std::move(factory);
}

bool NativeManager::GetIsEnableNetwork() {
    INative* n = native();
    return n && n->GetIsEnableNetwork();
}

std::string NativeManager::GetLanguageCode() {
    INative* n = native();
    std::string code = n ? Upper(n->GetLanguageCode()) : std::string();
    // The country is asked only for Chinese: "zh" with "hk" gives "TC", with "cn" or no country
    // "SC".
    if (code == "ZH") {
        std::string country = GetCountryCode();
        return country == "TW" || country == "HK" || country == "MO" ? "TC" : "SC";
    }
    if (code == "VI") return "VN";
    return code;
}

std::string NativeManager::GetCountryCode() {
    INative* n = native();
    return n ? Upper(n->GetCountryCode()) : std::string();
}

void NativeManager::Init() {
    if (INative* n = native())
        n->Init();
    else
        Debug::LogWarning(
            "Device bridge not available on this platform: no network, language "
            "or country");
}

INative::Token NativeManager::AddEventChangeNetwork(INative::NetworkSubscriber subscriber) {
    INative* n = native();
    return n ? n->AddEventChangeNetwork(std::move(subscriber)) : 0;
}

void NativeManager::RemoveEventChangeNetwork(INative::Token subscriber) {
    if (INative* n = native()) n->RemoveEventChangeNetwork(subscriber);
}
