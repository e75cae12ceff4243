/*
 * Fills the desktop game service's store with made-up players and opens its sign-in, leaderboard
 * and achievements screens without clicks. Both jobs reach the service through Desktop() and do
 * nothing when another service is installed. Store calls answer through callbacks, so each batch
 * of them ends with a Flush.
 */
#include "app/DevServices.h"

#include <array>

#include "engine/Debug.h"
#include "engine/SceneManager.h"
#include "platform/desktop/GameServiceDesktop.h"
#include "services/GPGSIds.h"
#include "services/GameServiceManager.h"
#include "ui/GameServiceScreens.h"
#include "ui/SceneMain.h"
#include "ui/ServiceLinks.h"

namespace DevServices {

namespace {
// Null when no service is set or it is not the desktop one, so callers check before touching the
// store.
GameServiceDesktop* Desktop() {
    return dynamic_cast<GameServiceDesktop*>(GameServiceManager::Instance().gameService.get());
}
}  // namespace

void AddSamplePlayers(int32_t count) {
    GameServiceDesktop* gs = Desktop();
    if (!gs) return;
    static constexpr std::array<const char*, 16> kNames{
        "Nova",  "Orion",  "さくら", "Lyra",  "مريم",  "Vega",     "Altair",  "민준",
        "Deneb", "Андрей", "Sirius", "Rigel", "Lucía", "Ngọc Lan", "Polaris", "小明"};
    GameServiceStore& store = gs->store();
    const int64_t now = GameServiceDesktop::Now();
    for (int32_t i = 0; i < count; ++i) {
        std::string name = kNames[(size_t)i % kNames.size()];
        // Past the 16 names the list repeats with a number: i = 16 gives "Nova 2", i = 32 "Nova
        // 3".
        if (i >= (int32_t)kNames.size()) name += " " + std::to_string(i / kNames.size() + 1);
        // Scattered but the same on each run: with count 20, i = 1 gives 2400 + 62 * 613 + 19 * 41
        // = 41185.
        const int64_t score = 2400 + (int64_t)((i * 7919) % 97) * 613 + (count - i) * 41;
        store.SignIn(name, [&store, score, now, i](std::optional<GameServiceStore::Player> p) {
            if (!p) return;
            // Some played earlier weeks only.
            store.Submit(GPGSIds::leaderboard_rank, p->id, score, i % 3 ? now : now - 8 * 86400);
        });
    }
    store.Flush();
}

void OpenScreenInMainScene(const std::string& screen, const std::string& name) {
    // Static, so the handler can still read it after this function has returned.
    static Event<const std::string&>::Token token = 0;
    token = SceneManager::sceneLoaded().Add([screen, name](const std::string& scene) {
        if (scene != SceneMain::SceneName) return;
        // Unhooked at the first main scene, so coming back to it later does not open the screen
        // again.
        SceneManager::sceneLoaded().Remove(token);
        OpenScreen(screen, name);
    });
}

bool OpenScreen(const std::string& screen, const std::string& name) {
    GameServiceDesktop* gs = Desktop();
    if (!gs) return false;
    if (screen == "signin") {
        GameServiceScreens::Instance().ShowSignIn(name, [](std::optional<std::string>) {});
        return true;
    }
    if (screen != "leaderboard" && screen != "achievements") return false;
    // As the result popup's button: sign in, report the stored best, show.
    auto show = [screen] {
        if (screen == "leaderboard")
            ServiceLinks::OnLeaderboardButton();
        else
            GameServiceManager::Instance().Login([](bool ok) {
                if (ok) GameServiceManager::Instance().ShowAchievement();
            });
    };
    // A signed-in player is kept as is, and name is ignored.
    if (gs->IsAuthenticated()) {
        show();
        return true;
    }
    gs->store().SignIn(name.empty() ? "Player" : name,
                       [gs](std::optional<GameServiceStore::Player> p) {
                           // Must be remembered before Init runs below, since Init picks the
                           // profile up from there.
                           if (p) gs->store().Remember(p->id);
                       });
    gs->store().Flush();
    // Reads the remembered profile back as a start would.
    GameServiceManager::Instance().Init();
    show();
    return true;
}

}  // namespace DevServices
