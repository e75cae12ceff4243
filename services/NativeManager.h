#pragma once
// Static access to the device bridge (INative), chosen on first use: the desktop answers on
// every platform this tree builds for today; a port installs its own with SetNative.
#include <memory>
#include <string>

#include "services/INative.h"

class NativeManager {
  public:
    static INative& native();
    // Replaces the bridge (null: the desktop one on next use).
    static void SetNative(std::unique_ptr<INative> native);
    static void ResetForTests() { SetNative(nullptr); }

    static bool GetIsEnableNetwork();
    // Upper case. Chinese answers "TC" in Taiwan, Hong Kong and Macau and "SC" elsewhere, and
    // Vietnamese "VN": the translation table names those columns so, and the ISO codes alone
    // would leave those players reading English although their texts exist.
    static std::string GetLanguageCode();
    // Upper case.
    static std::string GetCountryCode();
    static void Init();
    static INative::Token AddEventChangeNetwork(INative::NetworkSubscriber subscriber);
    static void RemoveEventChangeNetwork(INative::Token subscriber);
};
