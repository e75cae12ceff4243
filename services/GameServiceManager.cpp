/*
 * Holds the single GameServiceManager and forwards the game's calls to the service that Init
 * created. The manager, the two factories, and the screens pointer live in function-local statics
 * outside the object, so factories and screens can be set before the manager exists and outlast
 * Shutdown. Operations that need a service pass through Ready, which logs and refuses when there
 * is none; queries, removals and score reports skip the log. Calls that carry result callbacks
 * still answer them with a failure, so no caller is left waiting.
 */
#include "services/GameServiceManager.h"

#include "engine/Debug.h"

namespace {
std::unique_ptr<GameServiceManager>& Slot() {
    static std::unique_ptr<GameServiceManager> s;
    return s;
}
GameServiceManager::Factory& FactorySlot() {
    static GameServiceManager::Factory f;
    return f;
}
GameServiceManager::Factory& PlatformSlot() {
    static GameServiceManager::Factory f;
    return f;
}
// Returns a reference to the pointer so that SetScreens can assign through it. The screens are not
// owned here.
IGameServiceScreens*& ScreensSlot() {
    static IGameServiceScreens* s = nullptr;
    return s;
}
}  // namespace

// After Shutdown this makes a new manager with no service, and Init has to be called again before
// operations work.
GameServiceManager& GameServiceManager::Instance() {
    if (!Slot()) Slot() = std::make_unique<GameServiceManager>();
    return *Slot();
}

void GameServiceManager::Shutdown() {
    Slot().reset();
}

// Clears only the factory set through SetServiceFactory; the platform's factory and the screens
// stay.
void GameServiceManager::ResetForTests() {
    Slot().reset();
    FactorySlot() = nullptr;
}

void GameServiceManager::SetServiceFactory(Factory factory) {
    FactorySlot() = std::move(factory);
}

void GameServiceManager::SetPlatformFactory(Factory factory) {
    PlatformSlot() = std::move(factory);
}

void GameServiceManager::SetScreens(IGameServiceScreens* screens) {
    ScreensSlot() = screens;
}

IGameServiceScreens* GameServiceManager::screens() {
    return ScreensSlot();
}

bool GameServiceManager::Ready(const char* operation) const {
    if (gameService) return true;
    Debug::LogWarning(fmt::format("Game service not started : {0}", operation));
    return false;
}

void GameServiceManager::Init() {
    // The factory from SetServiceFactory wins over the platform's; if neither is set, make is
    // empty and no service is created.
    Factory& make = FactorySlot() ? FactorySlot() : PlatformSlot();
    // On a repeated Init the new service is built before the old one is destroyed, and
    // subscriptions held by the old one do not carry over.
    gameService = make ? make() : nullptr;
    if (!gameService) {
        Debug::LogWarning("Game service not available on this platform");
        return;
    }
    gameService->Init();
}

// Without a service the answer is the default: not valid, with the clock's epoch as its time.
SaveDataValid GameServiceManager::GetSaveDataValid() const {
    return gameService ? gameService->GetSaveDataValid() : SaveDataValid{};
}

// Before Init the subscriber is dropped, not kept for later, and the token is 0; subscribe after
// Init.
IGameService::Token GameServiceManager::AddEventChangeLogin(IGameService::LoginSubscriber s) {
    return Ready("AddEventChangeLogin") ? gameService->AddEventChangeLogin(std::move(s)) : 0;
}

void GameServiceManager::RemoveEventChangeLogin(IGameService::Token s) {
    if (gameService) gameService->RemoveEventChangeLogin(s);
}

IGameService::Token GameServiceManager::AddEventChangeSaveFile(IGameService::SaveFileSubscriber s) {
    return Ready("AddEventChangeSaveFile") ? gameService->AddEventChangeSaveFile(std::move(s)) : 0;
}

void GameServiceManager::RemoveEventChangeSaveFile(IGameService::Token s) {
    if (gameService) gameService->RemoveEventChangeSaveFile(s);
}

// False means either signed out or no service; the two cases are not told apart.
bool GameServiceManager::IsLogin() const {
    return gameService && gameService->IsLogin();
}

void GameServiceManager::Login(std::function<void(bool)> actionLoginResult,
                               std::function<void()> onCompleteSaveFile) {
    // Without a service both callbacks run inside this call, the login result first. Each is
    // tested because both default to empty.
    if (!Ready("Login")) {
        if (actionLoginResult) actionLoginResult(false);
        if (onCompleteSaveFile) onCompleteSaveFile();
        return;
    }
    gameService->Login(std::move(actionLoginResult), std::move(onCompleteSaveFile));
}

void GameServiceManager::Logout() {
    if (Ready("Logout")) gameService->Logout();
}

// A report made without a service is lost; nothing queues it for a later Init.
void GameServiceManager::ReportAchievemnet(const std::string& id) {
    if (Ready("ReportAchievemnet")) gameService->ReportAchievemnet(id);
}

void GameServiceManager::ReportAchievemnet(const std::string& id, int32_t step) {
    if (Ready("ReportAchievemnet")) gameService->ReportAchievemnet(id, step);
}

void GameServiceManager::ShowAchievement() {
    if (Ready("ShowAchievement")) gameService->ShowAchievement();
}

void GameServiceManager::ReportLeaderboard(int64_t score, const std::string& id) {
    // Quietly: scores are reported on every change, also in runs that never start the service.
    if (gameService) gameService->ReportLeaderboard(score, id);
}

void GameServiceManager::ShowLeaderboard() {
    if (Ready("ShowLeaderboard")) gameService->ShowLeaderboard();
}

void GameServiceManager::ShowLeaderboard(const std::string& id) {
    if (Ready("ShowLeaderboard")) gameService->ShowLeaderboard(id);
}

void GameServiceManager::SaveData(std::vector<uint8_t> data,
                                  std::function<void(bool)> actionSaveResult) {
    // The failure is answered before SaveData returns, so the callback must not count on a later
    // frame.
    if (!Ready("SaveData")) {
        if (actionSaveResult) actionSaveResult(false);
        return;
    }
    gameService->SaveData(std::move(data), std::move(actionSaveResult));
}

void GameServiceManager::LoadData(
    std::function<void(bool, std::optional<std::vector<uint8_t>>)> actionLoadResult) {
    if (!Ready("LoadData")) {
        // Answers at once with no data, so a caller should look at the flag before using the
        // optional.
        if (actionLoadResult) actionLoadResult(false, std::nullopt);
        return;
    }
    gameService->LoadData(std::move(actionLoadResult));
}
