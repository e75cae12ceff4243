#pragma once
// Static access to the device bridge (INative), made on first use by the platform's factory
// (Platform::Install). Without one there is no bridge: no network, empty language and country
// (the game's default texts).
#include <functional>
#include <memory>
#include <string>

#include "services/INative.h"

class NativeManager {
  public:
    using Factory = std::function<std::unique_ptr<INative>()>;

    // Null when this platform has no bridge.
    static INative* native();
    // Replaces the bridge (null: the platform's on next use).
    static void SetNative(std::unique_ptr<INative> native);
    // This platform's bridge; kept across ResetForTests.
    static void SetPlatformFactory(Factory factory);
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
