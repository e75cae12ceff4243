#pragma once
// The ad settings from "Config/AdsSetting": the unit ids, the log and test switches, and
// the network's published test ids. Read afresh by every Load; a missing or broken file
// gives empty ids and both switches off (logged).
#include <vector>

#include "ads/AdsIds.h"

struct AdsSetting {
    bool IsEnableLog = false;
    bool IsTestAds = false;
    std::vector<AdsIds> bannerID;
    std::vector<AdsIds> interstitialID;
    std::vector<AdsIds> rewardID;
    std::vector<AdsIds> nativeID;
    // The network's published test units, used instead of ours when IsTestAds is on.
    AdsIds testBannerID;
    AdsIds testInterstitialID;
    AdsIds testRewardID;

    static AdsSetting Load();
    // Turns the diagnostic log lines on whatever the file says (the developers' --dev); the
    // shipped file has them off.
    static void ForceLog(bool on);
    static AdsSetting FromJsonText(const std::string& text);
};
