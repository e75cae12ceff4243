#include "ui/GameStartup.h"

#include "ads/AdManager.h"
#include "constellation/ConstellationManager.h"
#include "core/CoreLink.h"
#include "core/GameManager.h"
#include "data/Data.h"
#include "data/DataLoader.h"
#include "data/DataManager.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "services/GameServiceManager.h"
#include "services/NativeManager.h"
#include "services/ServicesStartup.h"
#include "services/SoundManager.h"
#include "ui/ServiceLinks.h"
#include "ui/TranslateManager.h"

namespace GameStartup {

std::string DeviceLanguage() {
    return NativeManager::GetLanguageCode();
}

bool LoadPlayerData(std::string& error) {
    DataLoader::Load();
    if (!DataLoader::IsPlayable()) {
        error = "The game's block tables are missing or broken, so no game can be dealt.";
        Debug::LogError(error);
        return false;
    }
    Data& data = DataManager::data();
    data.uiCoin(data.coin());
    ConstellationManager::Instance().Init();
    return true;
}

bool Run(std::string& error) {
    // Platform services, in the start-up order, until the intro scene makes these calls
    // itself: the links (so the stored best reaches the leaderboard as the data loads), the
    // analytics check, the game service with its silent sign-in, then after the data the
    // analytics back ends and the device bridge.
    ServiceLinks::Install();
    ServicesStartup::InitFirebase();
    ServicesStartup::InitGameService();
    // (end of the first services block)

    auto& tm = TranslateManager::Instance();
    tm.Init();
    tm.SetLanguageData(TranslateManager::LanguageFromDeviceCode(DeviceLanguage()));

    if (!LoadPlayerData(error)) return false;
    // Ad start-up (moves into SceneIntro's start-up order): Init, then the stored ad-free flag.
    AdManager::Instance()->Init();
    AdManager::Instance()->SetRemoveAds(DataManager::data().isRemoveAds());

    // Platform services after the data and the ads.
    ServicesStartup::InitAnalytics();
    ServicesStartup::InitNative();
    // (end of the second services block)

    GameManager::SetStartState();
    CoreLink::SetSoundSink([](CoreLink::SFX_TYPE t) { SoundManager::Instance()->PlaySFX(t); });
    return true;
}

void Shutdown() {
    // Before the preferences close: pending leaderboard writes land, the worker ends.
    GameServiceManager::Shutdown();
}

}  // namespace GameStartup
