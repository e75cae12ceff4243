/*
 * Hands each start-up step to its service; only the analytics check and the game-service sign-in
 * branch on a result.
 */
#include "services/ServicesStartup.h"

#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "services/AnalyticsManager.h"
#include "services/AnalyticsPlatform.h"
#include "services/GPGSIds.h"
#include "services/GameServiceManager.h"
#include "services/NativeManager.h"

namespace ServicesStartup {

void InitFirebase() {
    // The status is judged inside the callback because the check answers later; collection is
    // switched on only for Available.
    AnalyticsPlatform::CheckDependenciesAsync([](int32_t status) {
        if (status == AnalyticsPlatform::Available)
            AnalyticsPlatform::SetAnalyticsCollectionEnabled(true);
        else
            Debug::LogError(
                fmt::format("Could not resolve all Firebase dependencies: {0}", status));
    });
}

void InitGameService() {
    GPGSIds::Load();
    GameServiceManager& gs = GameServiceManager::Instance();
    gs.Init();
    // With the default 0, a player with no stored flag is not signed in at start-up.
    if (PlayerPrefs::GetInt("ORRIVALE_IS_LOGIN", 0) != 0) gs.Login();
}

void InitAnalytics() {
    AnalyticsManager::Instance().Init();
}

void InitNative() {
    NativeManager::Init();
}

}  // namespace ServicesStartup
