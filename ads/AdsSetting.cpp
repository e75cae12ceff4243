/*
 * Turns the JSON settings text into an AdsSetting, field by field. A missing or wrongly typed
 * value falls back to an empty id, an empty list or false, so one bad entry doesn't spoil the
 * rest. Load adds the forced log switch last, over whatever was parsed.
 */
#include "ads/AdsSetting.h"

#include <nlohmann/json.hpp>

#include "engine/Debug.h"
#include "engine/Resources.h"

namespace {

AdsIds ReadIds(const nlohmann::json& j) {
    AdsIds ids;
    if (!j.is_object()) return ids;
    if (auto it = j.find("ios_ID"); it != j.end() && it->is_string()) ids.ios_ID = *it;
    if (auto it = j.find("aos_ID"); it != j.end() && it->is_string()) ids.aos_ID = *it;
    return ids;
}

std::vector<AdsIds> ReadList(const nlohmann::json& root, const char* key) {
    std::vector<AdsIds> list;
    auto it = root.find(key);
    if (it == root.end() || !it->is_array()) return list;
    // A non-object entry still adds an empty AdsIds, so later entries keep their index.
    for (const auto& e : *it) list.push_back(ReadIds(e));
    return list;
}

// Only a JSON true counts; 1 or "true" reads as false.
bool ReadBool(const nlohmann::json& root, const char* key) {
    auto it = root.find(key);
    return it != root.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

AdsSetting AdsSetting::FromJsonText(const std::string& text) {
    AdsSetting s;
    // With exceptions off, broken text gives a discarded value, which fails the object check
    // below.
    auto root = nlohmann::json::parse(text, nullptr, false);
    if (!root.is_object()) {
        Debug::LogError("Config/AdsSetting is not a JSON object; no ad units");
        return s;
    }
    s.IsEnableLog = ReadBool(root, "IsEnableLog");
    s.IsTestAds = ReadBool(root, "IsTestAds");
    s.bannerID = ReadList(root, "bannerID");
    s.interstitialID = ReadList(root, "interstitialID");
    s.rewardID = ReadList(root, "rewardID");
    s.nativeID = ReadList(root, "nativeID");
    if (auto it = root.find("testBannerID"); it != root.end()) s.testBannerID = ReadIds(*it);
    if (auto it = root.find("testInterstitialID"); it != root.end())
        s.testInterstitialID = ReadIds(*it);
    if (auto it = root.find("testRewardID"); it != root.end()) s.testRewardID = ReadIds(*it);
    return s;
}

namespace {
bool& ForcedLog() {
    static bool on = false;
    return on;
}
}  // namespace

// Affects later Load calls only; settings already loaded keep their value, and FromJsonText
// ignores it.
void AdsSetting::ForceLog(bool on) {
    ForcedLog() = on;
}

AdsSetting AdsSetting::Load() {
    auto text = Resources::LoadText("Config/AdsSetting");
    AdsSetting s;
    if (text)
        s = FromJsonText(*text);
    else
        Debug::LogError("No file path : Config/AdsSetting");
    // Applied outside the branch, so it holds even when the file is missing.
    if (ForcedLog()) s.IsEnableLog = true;
    return s;
}
