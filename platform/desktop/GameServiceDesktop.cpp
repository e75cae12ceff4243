/*
 * Runs sign-in, saved games, leaderboards and achievements against a local store of profiles.
 * Requests go to the store, those with an answer take a callback, and the pump registered in Init
 * drives the store from the frame loop. m_player is the authenticated profile, while m_isLogin
 * holds the result of the latest Login and is cleared by Init and Logout, so a profile can be
 * known without being logged in. Login authenticates, then opens the save; that sets the handle
 * SaveData and LoadData work through.
 */
#include "platform/desktop/GameServiceDesktop.h"

#include <chrono>
#include <ctime>

#include "data/DataManager.h"
#include "data/Table.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "services/FramePump.h"
#include "services/GPGSIds.h"
#include "services/GameServiceManager.h"
#include "services/IGameServiceScreens.h"
#include "services/PlayerName.h"

namespace {

// The name the prompt offers again after a sign-out.
constexpr const char* kLastNameKey = "ORRIVALE_PLAYER_NAME";

// One clock shared by all instances, made on first use. An empty function means the system clock.
std::function<int64_t()>& ClockSlot() {
    static std::function<int64_t()> c;
    return c;
}

std::string StorePath() {
    const std::string& dir = Application::persistentDataPath();
    // With no data folder there is no path to build, so the store gets SQLite's name for a
    // database kept in memory.
    if (dir.empty()) return ":memory:";
    return dir + "/" + GameServiceStore::kFileName;
}

std::string LocalDateTimeText(int64_t unixSeconds) {
    std::time_t t = (std::time_t)unixSeconds;
    std::tm tm{};
#ifdef _WIN32
    // The Windows function takes its arguments in the opposite order. Both variants fill the
    // caller's tm instead of a shared static one.
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    // The format gives 19 characters for a four-digit year, plus the terminator.
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

}  // namespace

GameServiceDesktop::GameServiceDesktop()
    : GameServiceDesktop(std::make_unique<GameServiceStore>(StorePath())) {}

GameServiceDesktop::GameServiceDesktop(std::unique_ptr<GameServiceStore> store)
    : m_store(std::move(store)) {}

GameServiceDesktop::~GameServiceDesktop() {
    // The registered callback captures this, so it must be gone before the object is.
    if (m_pumpToken) FramePump::Unregister(m_pumpToken);
}

IGameServiceScreens* GameServiceDesktop::screens() {
    return GameServiceManager::screens();
}

void GameServiceDesktop::SetClockForTests(std::function<int64_t()> now) {
    ClockSlot() = std::move(now);
}

int64_t GameServiceDesktop::Now() {
    if (ClockSlot()) return ClockSlot()();
    return (int64_t)std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void GameServiceDesktop::Pump() {
    m_store->Pump();
    // The screen is tested first: without one the notice is not taken from the store.
    if (screens() && m_store->TakeRenewedNotice()) screens()->ShowNotice(kRenewedNoticeKey);
}

void GameServiceDesktop::Init() {
    m_isLogin = false;
    // The token check keeps a repeated Init from registering a second pump.
    if (!m_pumpToken) m_pumpToken = FramePump::Register([this] { Pump(); });
    FramePump::EnsureNode();
    Debug::Log("Game service : local profiles");
    SetValidity(false, Now());
    // The profile signed in last time is authenticated again at start, as an online service
    // keeps its account; IsLogin still waits for this run's Login. A start-up read, off the
    // frame loop, so the stored best reported while the data loads can reach the board.
    if (!m_player) {
        m_store->RememberedPlayer(Guard([this](std::optional<GameServiceStore::Player> p) {
            // m_player is tested again because a sign-in may have finished before this answer
            // came; that profile is kept.
            if (p && !m_player) m_player = std::move(p);
        }));
        m_store->Flush();
    }
}

// Subscribers are told on every call, even when validity stays the same, and after the fields are
// set. The time is the save's modification time when valid, and the moment of the change when not.
void GameServiceDesktop::SetValidity(bool isValid, int64_t unixSeconds) {
    m_saveDataValid.isValid = isValid;
    m_saveDataValid.dateTime = std::chrono::system_clock::from_time_t((std::time_t)unixSeconds);
    eventChangeSaveFile.Invoke(m_saveDataValid);
}

IGameService::Token GameServiceDesktop::AddEventChangeLogin(LoginSubscriber subscriber) {
    return eventChangeLogin.Add(std::move(subscriber));
}

void GameServiceDesktop::RemoveEventChangeLogin(Token subscriber) {
    eventChangeLogin.Remove(subscriber);
}

IGameService::Token GameServiceDesktop::AddEventChangeSaveFile(SaveFileSubscriber subscriber) {
    return eventChangeSaveFile.Add(std::move(subscriber));
}

void GameServiceDesktop::RemoveEventChangeSaveFile(Token subscriber) {
    eventChangeSaveFile.Remove(subscriber);
}

bool GameServiceDesktop::IsLogin() const {
    return IsAuthenticated() && m_isLogin;
}

void GameServiceDesktop::Login(std::function<void(bool)> actionLoginResult,
                               std::function<void()> onCompleteSaveFile) {
    // A silent sign-in (no one waits for it) may only resume a remembered profile; asking
    // for a name is for a player who pressed a button.
    const bool interactive = actionLoginResult || onCompleteSaveFile;
    Authenticate(interactive, [this, actionLoginResult = std::move(actionLoginResult),
                               onCompleteSaveFile = std::move(onCompleteSaveFile)](bool success) {
        // The flag is set before the callbacks run, so they already see the new login state. On
        // failure onCompleteSaveFile is called at once; on success it waits for the save to open.
        m_isLogin = success;
        if (actionLoginResult) actionLoginResult(success);
        eventChangeLogin.Invoke(success);
        if (success)
            OpenSaveGame(onCompleteSaveFile);
        else if (onCompleteSaveFile)
            onCompleteSaveFile();
    });
}

// Calls done at once when a profile is known. Otherwise done is queued, and callers that arrive
// during a running attempt share its result; the interactive flag of the call that started it
// decides whether the player is asked.
void GameServiceDesktop::Authenticate(bool interactive, std::function<void(bool)> done) {
    if (m_player) {
        done(true);
        return;
    }
    m_waitingAuth.push_back(std::move(done));
    if (m_authenticating) return;
    m_authenticating = true;
    m_store->RememberedPlayer(Guard([this, interactive](std::optional<GameServiceStore::Player> p) {
        if (!p && interactive && screens() && !m_store->available()) {
            // A player pressed a button: the board says it is unavailable rather than
            // nothing happening.
            LeaderboardScreenData data;
            data.leaderboardId = GPGSIds::leaderboard_rank;
            screens()->ShowLeaderboard(std::move(data), nullptr);
        }
        // The attempt ends here without a prompt when a profile was remembered, when the sign-in
        // is silent, or when the screen or the store is lacking. Except in the first case p is
        // normally empty, which means failure.
        if (p || !interactive || !screens() || !m_store->available()) {
            FinishAuthenticate(std::move(p));
            return;
        }
        std::string suggested = PlayerName::Clean(PlayerPrefs::GetString(kLastNameKey));
        screens()->ShowSignIn(
            suggested, Guard([this](std::optional<std::string> name) {
                // Cancelling gives no name, and a name may be empty once cleaned; both end the
                // attempt as a failure.
                std::string clean = name ? PlayerName::Clean(*name) : std::string();
                if (clean.empty()) {
                    Debug::Log(name ? "Sign-in refused : no usable name" : "Sign-in cancelled");
                    FinishAuthenticate(std::nullopt);
                    return;
                }
                m_store->SignIn(clean,
                                Guard([this](std::optional<GameServiceStore::Player> signedIn) {
                                    if (signedIn) {
                                        // The id lets the next start resume this profile. The name
                                        // is stored apart, in the preferences, so it survives
                                        // SignOut, which clears the remembered id.
                                        m_store->Remember(signedIn->id);
                                        PlayerPrefs::SetString(kLastNameKey, signedIn->name);
                                    }
                                    FinishAuthenticate(std::move(signedIn));
                                }));
            }));
    }));
}

// Every path of an attempt must end here: until m_authenticating is cleared, later callers are
// queued and no new attempt starts.
void GameServiceDesktop::FinishAuthenticate(std::optional<GameServiceStore::Player> player) {
    m_authenticating = false;
    if (player) m_player = std::move(player);
    // Success is judged by m_player, not by the argument, so a profile that the read in Init
    // delivered meanwhile still counts.
    const bool success = m_player.has_value();
    if (!success) Debug::Log("Sign-in failed");
    // The queue is emptied before the callbacks run, so one that calls Authenticate again cannot
    // change the list being walked.
    auto waiting = std::move(m_waitingAuth);
    m_waitingAuth.clear();
    for (auto& fn : waiting) fn(success);
}

// Keeps m_player and the save handle: scores still go to the profile, and the next Login succeeds
// without asking for a name.
void GameServiceDesktop::Logout() {
    m_isLogin = false;
    SetValidity(false, Now());
    eventChangeLogin.Invoke(false);
}

void GameServiceDesktop::SignOut() {
    // The profile, the handle and the remembered id are cleared before Logout tells the
    // subscribers, so none of them finds the old profile.
    m_player.reset();
    m_saveGameData.reset();
    m_store->Remember(std::nullopt);
    Logout();
}

void GameServiceDesktop::OpenSaveGame(std::function<void()> onComplete) {
    if (!m_player) return;
    // The id is copied because m_player may change before the answer comes. The handle carries it
    // too, so later reads and writes go to the profile whose save was opened.
    const int64_t playerId = m_player->id;
    m_store->OpenSave(playerId, kSaveFileName,
                      Guard([this, playerId, onComplete](std::optional<int64_t> modified) {
                          if (!modified) return;  // validity unchanged, completion dropped
                          m_saveGameData = SaveGameHandle{playerId, kSaveFileName, *modified};
                          // Validity is announced before onComplete, so a completion that loads or
                          // saves finds the new state.
                          SetValidity(true, *modified);
                          if (onComplete) onComplete();
                      }));
}

void GameServiceDesktop::ReportAchievemnet(const std::string& id) {
    if (m_player) m_store->UnlockAchievement(id, m_player->id);
}

void GameServiceDesktop::ReportAchievemnet(const std::string& id, int32_t step) {
    if (m_player) m_store->IncrementAchievement(id, m_player->id, step);
}

void GameServiceDesktop::ReportLeaderboard(int64_t score, const std::string& id) {
    // Without an authenticated player the score is dropped, never kept for later: the next
    // sign-in reports the stored best instead.
    if (!m_player) return;
    m_store->Submit(id, m_player->id, score, Now());
}

void GameServiceDesktop::ShowLeaderboard() {
    ShowLeaderboard(GPGSIds::leaderboard_rank);
}

void GameServiceDesktop::ShowLeaderboard(const std::string& id) {
    // Shared because both callbacks fill it after this method has returned.
    auto data = std::make_shared<LeaderboardScreenData>();
    data->leaderboardId = id;
    data->signedIn = m_player.has_value();
    if (m_player) data->playerName = m_player->name;
    // 0 is passed as the player id when no one is signed in.
    const int64_t playerId = m_player ? m_player->id : 0;
    const int64_t now = Now();
    // Both answers come back in order, in the same pump: the second one opens the screen.
    m_store->Query(id, GameServiceStore::PERIOD::ALL_TIME, playerId, kLeaderboardRows, now,
                   [data](GameServiceStore::Page page) { data->allTime = std::move(page); });
    m_store->Query(id, GameServiceStore::PERIOD::THIS_WEEK, playerId, kLeaderboardRows, now,
                   Guard([this, data](GameServiceStore::Page page) {
                       data->thisWeek = std::move(page);
                       if (!data->allTime.ok) Debug::LogError("Leaderboard unavailable");
                       if (!screens()) {
                           Debug::Log("Leaderboard: no screen to show it on");
                           return;
                       }
                       // Stays empty for a signed-out player, so the screen gets no sign-out
                       // action.
                       std::function<void()> signOut;
                       if (data->signedIn) signOut = Guard([this] { SignOut(); });
                       screens()->ShowLeaderboard(std::move(*data), std::move(signOut));
                   }));
}

void GameServiceDesktop::ShowAchievement() {
    const bool signedIn = m_player.has_value();
    // Used both as the store's callback and directly. Signed out, it runs with no answer, and ok
    // is still true: the rows are shown, all locked. Signed in, a missing answer makes ok false.
    auto build = Guard([signedIn](std::optional<std::vector<GameServiceStore::Achievement>> got) {
        AchievementScreenData data;
        data.signedIn = signedIn;
        data.ok = got.has_value() || !signedIn;
        const auto ids = GPGSIds::Achievements();
        // Maps a table row's key to the configured id; a key that is not listed is used as the id
        // itself.
        auto configured = [&](const std::string& key) -> std::string {
            for (auto& [k, id] : ids)
                if (k == key) return *id;
            return key;
        };
        for (const auto& row : DataManager::table().achieveScoreTables) {
            if (!row) continue;
            // A row starts locked and takes the store's state when the ids match.
            AchievementScreenRow r{configured(row->id), row->score, false};
            if (got)
                for (const auto& a : *got)
                    if (a.id == r.id) r.unlocked = a.unlocked;
            data.rows.push_back(std::move(r));
        }
        if (!screens()) {
            Debug::Log("Achievements: no screen to show them on");
            return;
        }
        screens()->ShowAchievements(std::move(data));
    });
    if (signedIn)
        m_store->Achievements(m_player->id, std::move(build));
    else
        build(std::nullopt);
}

void GameServiceDesktop::SaveData(std::vector<uint8_t> data,
                                  std::function<void(bool)> actionSaveResult) {
    // The handle comes from OpenSaveGame, so a save made before one has opened is refused at once.
    if (!m_saveGameData) {
        if (actionSaveResult) actionSaveResult(false);
        return;
    }
    // Taken once, so the date text and the number stored with the save name the same moment.
    const int64_t now = Now();
    m_store->WriteSave(m_saveGameData->playerId, m_saveGameData->name, std::move(data),
                       LocalDateTimeText(now), now, Guard([this, actionSaveResult](bool ok) {
                           if (!ok) {
                               if (actionSaveResult) actionSaveResult(false);
                               return;
                           }
                           // The save is opened again to refresh the handle's modification time
                           // and the validity; success is reported after that, not right after the
                           // write.
                           OpenSaveGame([actionSaveResult] {
                               if (actionSaveResult) actionSaveResult(true);
                           });
                       }));
}

void GameServiceDesktop::LoadData(
    std::function<void(bool, std::optional<std::vector<uint8_t>>)> actionLoadResult) {
    // The handle is tested when read runs, not when LoadData is called, because reopening the save
    // may replace it first.
    auto read = Guard([this, actionLoadResult] {
        if (!m_saveGameData) {
            if (actionLoadResult) actionLoadResult(false, std::nullopt);
            return;
        }
        m_store->ReadSave(m_saveGameData->playerId, m_saveGameData->name,
                          [actionLoadResult](std::optional<GameServiceStore::SaveGame> save) {
                              if (!actionLoadResult) return;
                              if (save)
                                  actionLoadResult(true, std::move(save->data));
                              else
                                  actionLoadResult(false, std::nullopt);
                          });
    });
    // A valid save is reopened before it is read. Otherwise the read goes straight ahead: after
    // Logout the kept handle still serves, while after SignOut there is none and the result is
    // false.
    if (m_saveDataValid.isValid)
        OpenSaveGame(read);
    else
        read();
}
