#include "platform/desktop/GameServiceOnline.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "core/IngameData.h"
#include "core/ReplayCodec.h"
#include "data/DataManager.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Resources.h"
#include "services/FramePump.h"
#include "services/GPGSIds.h"
#include "services/GameServiceManager.h"
#include "services/IGameServiceScreens.h"
#include "services/NativeManager.h"
#include "util/Serialization.h"

using nlohmann::json;

namespace {

GameServiceOnline::ReplaySource& ReplaySlot() {
    static GameServiceOnline::ReplaySource s;
    return s;
}

// The live game's record, its score as the board shows it now.
std::optional<GameServiceOnline::Replay> LiveReplay() {
    const IngameData& game = DataManager::ingame();
    if (game.replay.moves.empty()) return std::nullopt;
    ReplayData copy = game.replay;
    if (!copy.isComplete) copy.score = game.score;
    return GameServiceOnline::Replay{std::to_string(copy.seed), ReplayCodec::ToJson(copy)};
}

// A retry key for the account's creation: it can fetch the account a new token while the
// server keeps it, so it is as hard to guess as a token (256 bits from the system's source).
std::string NewAccountKey() {
    std::random_device source;
    static const char* const kHex = "0123456789abcdef";
    std::string key = "account-";
    for (int i = 0; i < 8; ++i) {
        uint32_t word = source();
        for (int n = 0; n < 8; ++n, word >>= 4) key += kHex[word & 15];
    }
    return key;
}

constexpr int32_t kRows = 100;
constexpr int32_t kAroundRows = 10;

bool Answered(const OnlineAnswer& a) {
    return a.status > 0 && a.status < 500;
}

std::optional<json> Object(const OnlineAnswer& a) {
    if (a.status != 200) return std::nullopt;
    auto j = json::parse(a.body, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    return j;
}

LeaderboardPage PageFrom(const json& top, const json& around) {
    LeaderboardPage page;
    page.ok = true;
    for (const auto& e : top.value("entries", json::array()))
        page.top.push_back(LeaderboardEntry{e.value("rank", int64_t{0}), 0,
                                            e.value("name", std::string()),
                                            e.value("score", int64_t{0})});
    if (around.is_object() && around.contains("me") && around["me"].is_object()) {
        const auto& me = around["me"];
        page.player =
            LeaderboardEntry{me.value("rank", int64_t{0}), 0, me.value("name", std::string()),
                             me.value("score", int64_t{0})};
    }
    page.total = top.value("total", int64_t{0});
    return page;
}

}  // namespace

void GameServiceOnline::SetReplaySource(ReplaySource source) {
    ReplaySlot() = std::move(source);
}

std::string GameServiceOnline::ConfiguredUrl(const std::string& option) {
    if (!option.empty()) return option;
    if (auto text = Resources::LoadText("Config/server")) {
        auto j = json::parse(*text, nullptr, false);
        if (j.is_object() && j["url"].is_string()) return j["url"].get<std::string>();
    }
    return {};
}

GameServiceOnline::GameServiceOnline(std::unique_ptr<IOnlineTransport> transport,
                                     std::string dataDir)
    : m_dataDir(dataDir.empty() ? Application::persistentDataPath() : std::move(dataDir)),
      m_transport(std::move(transport)) {
    const std::string db =
        m_dataDir.empty() ? ":memory:" : m_dataDir + "/" + GameServiceStore::kFileName;
    m_local = std::make_unique<GameServiceDesktop>(std::make_unique<GameServiceStore>(db));
    m_outbox = std::make_unique<OnlineOutbox>(db);
    m_network.AddEventChangeNetwork([this](bool connected) {
        if (connected) Retry();  // a connect report sends what waits, whatever the back-off
    });
}

GameServiceOnline::~GameServiceOnline() {
    if (m_pumpToken) FramePump::Unregister(m_pumpToken);
}

void GameServiceOnline::Init() {
    m_local->Init();
    if (!m_pumpToken) m_pumpToken = FramePump::Register([this] { Pump(); });
    FollowDevice();
    Debug::Log("Game service : online");
    QueueAccount();
}

std::string GameServiceOnline::ReadToken() {
    if (m_dataDir.empty()) return {};
    std::ifstream in(m_dataDir + "/" + kTokenFile);
    std::string t;
    in >> t;
    return t;
}

void GameServiceOnline::WriteToken(const std::string& token) {
    if (m_dataDir.empty()) return;
    const std::string path = m_dataDir + "/" + kTokenFile;
    // Made readable by the owner only before a byte is written.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
        Debug::LogError("Online: cannot keep the account's token");
        return;
    }
    fchmod(fd, 0600);
    bool ok = ::write(fd, token.data(), token.size()) == (ssize_t)token.size();
    ::close(fd);
    if (!ok) Debug::LogError("Online: cannot keep the account's token");
    OnlineOutbox::NotifyChanged();
}

bool GameServiceOnline::hasAccount() {
    return !ReadToken().empty();
}

int64_t GameServiceOnline::SaveVersion() {
    if (m_dataDir.empty()) return 0;
    std::ifstream in(m_dataDir + "/" + kSaveVersionFile);
    int64_t v = 0;
    in >> v;
    return v;
}

void GameServiceOnline::WriteSaveVersion(int64_t v) {
    if (m_dataDir.empty()) return;
    std::ofstream(m_dataDir + "/" + kSaveVersionFile, std::ios::trunc) << v;
    OnlineOutbox::NotifyChanged();
}

void GameServiceOnline::QueueAccount() {
    // The account follows the local profile: made once, for the name the player signed in
    // with.
    const auto& player = m_local->localPlayer();
    if (!player || hasAccount()) return;
    // A row already waiting keeps its key: its first sending may have made the account, and
    // only that key answers it again instead of making a second one.
    auto waiting = m_outbox->Oldest("player");
    const std::string key = waiting && !waiting->key.empty() ? waiting->key : NewAccountKey();
    m_outbox->Put("player", "player", json{{"name", player->name}}.dump(), key);
    Wake();
}

void GameServiceOnline::Login(std::function<void(bool)> actionLoginResult,
                              std::function<void()> onCompleteSaveFile) {
    m_local->Login(
        [this, actionLoginResult = std::move(actionLoginResult)](bool ok) {
            if (ok) QueueAccount();
            if (actionLoginResult) actionLoginResult(ok);
        },
        std::move(onCompleteSaveFile));
}

void GameServiceOnline::ReportLeaderboard(int64_t score, const std::string& id) {
    m_local->ReportLeaderboard(score, id);
    QueueGame(score);
}

void GameServiceOnline::QueueGame(int64_t score) {
    if (!m_local->localPlayer()) return;
    auto replay = ReplaySlot() ? ReplaySlot()() : LiveReplay();
    if (!replay || replay->json.empty()) return;
    // One waiting row per game, holding its furthest state; each state has its own retry key.
    const std::string key = replay->id + ":" + std::to_string(score);
    if (key == m_lastReplayKey) return;
    m_lastReplayKey = key;
    m_outbox->Put("score", "game:" + replay->id, replay->json, key);
    Wake();
}

void GameServiceOnline::SaveData(std::vector<uint8_t> data,
                                 std::function<void(bool)> actionSaveResult) {
    if (m_local->localPlayer()) {
        const std::string b64 = Util::Serialization::ToBase64(data);
        const auto stamp = std::chrono::system_clock::now().time_since_epoch().count();
        m_outbox->Put("save", "save", b64, "save:" + std::to_string(stamp));
        Wake();
    }
    m_local->SaveData(std::move(data), std::move(actionSaveResult));
}

void GameServiceOnline::Fetch(OnlineRequest request, IOnlineTransport::Done done) {
    m_transport->Send(std::move(request), Guard(std::move(done)));
}

void GameServiceOnline::LoadData(
    std::function<void(bool, std::optional<std::vector<uint8_t>>)> actionLoadResult) {
    const std::string token = ReadToken();
    if (token.empty() || !m_network.GetIsEnableNetwork()) {
        m_local->LoadData(std::move(actionLoadResult));
        return;
    }
    Fetch(
        {"GET", "/v1/savegame", "", token, ""},
        [this, actionLoadResult = std::move(actionLoadResult)](OnlineAnswer a) mutable {
            m_online = Answered(a);
            if (auto j = Object(a); j && (*j)["data"].is_string()) {
                if (auto bytes = Util::Serialization::FromBase64((*j)["data"].get<std::string>())) {
                    WriteSaveVersion(j->value("version", int64_t{0}));
                    actionLoadResult(true, std::move(bytes));
                    return;
                }
            }
            m_local->LoadData(std::move(actionLoadResult));  // offline or nothing online
        });
}

void GameServiceOnline::ShowLeaderboard() {
    ShowLeaderboard(GPGSIds::leaderboard_rank);
}

void GameServiceOnline::ShowLeaderboard(const std::string& id) {
    AfterSending([this, id] { FetchBoards(id); });
}

void GameServiceOnline::AfterSending(std::function<void()> show) {
    // What waits in the outbox (a score just reported at the sign-in, say) goes first, so the
    // board shows it ranked; a server that is being waited on is not waited for again.
    const bool waiting = m_nextTry != Clock::time_point{} && Clock::now() < m_nextTry;
    if (m_network.GetIsEnableNetwork() && !waiting && m_outbox->Count() > 0) {
        m_afterSend = std::move(show);
        m_maybeQueued = true;
        SendNext();
        return;
    }
    show();
}

void GameServiceOnline::ShowAfterSending() {
    if (!m_afterSend) return;
    auto show = std::move(m_afterSend);
    m_afterSend = nullptr;
    show();
}

void GameServiceOnline::ReportAchievemnet(const std::string& id) {
    Debug::Log("Achievements: " + id + " is granted by the server's verified scores");
}

void GameServiceOnline::ReportAchievemnet(const std::string& id, int32_t) {
    ReportAchievemnet(id);
}

void GameServiceOnline::ShowAchievement() {
    AfterSending([this] {
        if (!m_local->localPlayer() || ReadToken().empty() || !m_network.GetIsEnableNetwork()) {
            m_local->ShowAchievement();
            return;
        }
        FetchAchievements([this](std::optional<json> list) {
            if (!list) {
                m_local->ShowAchievement();  // what this machine was told before
                return;
            }
            auto* screens = GameServiceManager::screens();
            if (!screens) {
                Debug::Log("Achievements: no screen to show them on");
                return;
            }
            AchievementScreenData data;
            data.ok = true;
            data.signedIn = true;
            for (const auto& a : *list)
                if (a.is_object())
                    data.rows.push_back(AchievementScreenRow{a.value("id", std::string()),
                                                             a.value("score", int64_t{0}),
                                                             a.value("unlocked", false)});
            screens->ShowAchievements(std::move(data));
        });
    });
}

void GameServiceOnline::FetchAchievements(std::function<void(std::optional<json>)> done) {
    const std::string token = ReadToken();
    if (token.empty()) return done(std::nullopt);
    Fetch({"GET", "/v1/achievements", "", token, ""},
          [this, done = std::move(done)](OnlineAnswer a) {
              m_online = Answered(a);
              auto j = Object(a);
              if (!j || !(*j)["achievements"].is_array()) return done(std::nullopt);
              json list = (*j)["achievements"];
              for (const auto& row : list)
                  if (row.is_object() && row.value("unlocked", false) && row.contains("id") &&
                      row["id"].is_string() && m_local->localPlayer())
                      m_local->ReportAchievemnet(row["id"].get<std::string>());
              done(std::move(list));
          });
}

void GameServiceOnline::FetchBoards(const std::string& id) {
    auto offline = [this, id] {
        m_local->SetOfflineNotice(true);
        m_local->ShowLeaderboard(id);
        m_local->SetOfflineNotice(false);
    };
    if (!m_network.GetIsEnableNetwork()) {
        m_online = false;
        offline();
        return;
    }
    // The four boards are asked at once; the screen opens when the last answer is in.
    struct Boards {
        std::optional<json> allTop, weekTop, allMe, weekMe;
        int waiting = 0;
        bool mine = false;
    };
    auto boards = std::make_shared<Boards>();
    const std::string token = ReadToken();
    boards->mine = !token.empty() && m_local->localPlayer().has_value();
    auto finish = [this, id, boards, offline] {
        if (--boards->waiting > 0) return;
        m_online = boards->allTop && boards->weekTop;
        if (!m_online) {
            offline();
            return;
        }
        auto* screens = GameServiceManager::screens();
        if (!screens) {
            Debug::Log("Leaderboard: no screen to show it on");
            return;
        }
        const auto& player = m_local->localPlayer();
        LeaderboardScreenData data;
        data.leaderboardId = id;
        data.signedIn = player.has_value();
        data.playerName = player ? player->name : "";
        data.allTime = PageFrom(*boards->allTop, boards->allMe.value_or(json()));
        data.thisWeek = PageFrom(*boards->weekTop, boards->weekMe.value_or(json()));
        std::function<void()> signOut;
        if (data.signedIn) signOut = [this] { m_local->SignOut(); };
        screens->ShowLeaderboard(std::move(data), std::move(signOut));
    };
    auto ask = [&](const std::string& query, bool mine, std::optional<json> Boards::*slot) {
        ++boards->waiting;
        Fetch({"GET", "/v1/leaderboards/best" + query, "", mine ? token : "", ""},
              [boards, slot, finish](OnlineAnswer a) {
                  (*boards).*slot = Object(a);
                  finish();
              });
    };
    const std::string rows = "&limit=" + std::to_string(kRows);
    const std::string near = "&around=me&limit=" + std::to_string(kAroundRows);
    ask("?span=all" + rows, false, &Boards::allTop);
    ask("?span=week" + rows, false, &Boards::weekTop);
    if (boards->mine) {
        ask("?span=all" + near, true, &Boards::allMe);
        ask("?span=week" + near, true, &Boards::weekMe);
    }
}

void GameServiceOnline::FollowDevice() {
    // Read every frame rather than only on the bridge's change notices: a bridge that never
    // announces its first state (the desktop's) still wakes the line, and the state only
    // tells its subscribers of a change.
    if (NativeManager::native())
        m_network.CallbackNetworkState(NativeManager::GetIsEnableNetwork() ? "true" : "false");
}

void GameServiceOnline::Pump() {
    m_local->Pump();
    FollowDevice();
    // A finished game is sent with its final score, whatever was reported on the way; one
    // finished before the sign-in is sent once signed in.
    if (!ReplaySlot() && m_local->localPlayer()) {
        const ReplayData& r = DataManager::ingame().replay;
        if (r.isComplete && !r.moves.empty() && (r.seed != m_sentSeed || r.score != m_sentScore)) {
            m_sentSeed = r.seed;
            m_sentScore = r.score;
            QueueGame(r.score);
        }
    }
    m_transport->Pump();
    SendNext();
}

void GameServiceOnline::Wake() {
    m_maybeQueued = true;
}

void GameServiceOnline::Retry() {
    m_maybeQueued = true;
    m_nextTry = {};
    m_retrySeconds = 0;
    SendNext();
}

void GameServiceOnline::SendNext() {
    // Nothing is tried while the device is disconnected: its connect report wakes the line.
    if (m_sending) return;  // its answer carries on
    if (!m_maybeQueued || !m_network.GetIsEnableNetwork() ||
        (m_nextTry != Clock::time_point{} && Clock::now() < m_nextTry)) {
        ShowAfterSending();
        return;
    }
    auto item = m_outbox->Oldest();
    if (!item) {
        m_maybeQueued = false;
        ShowAfterSending();
        return;
    }
    const std::string token = ReadToken();
    // Without an account the account goes first, wherever it waits in the line.
    if (token.empty() && item->kind != "player") {
        item = m_outbox->Oldest("player");
        if (!item) {
            m_maybeQueued = false;  // made on sign-in, which has not happened here
            ShowAfterSending();
            return;
        }
    }
    OnlineRequest request;
    if (item->kind == "player") {
        if (!token.empty()) {  // made already
            m_outbox->Remove(item->id, item->key);
            SendNext();
            return;
        }
        request = {"POST", "/v1/players", item->body, "", item->key};
    } else if (item->kind == "score" || item->kind == "save") {
        if (item->kind == "score")
            request = {"POST", "/v1/scores", item->body, token, item->key};
        else
            request = {"PUT", "/v1/savegame",
                       json{{"version", SaveVersion()}, {"data", item->body}}.dump(), token,
                       item->key};
    } else {
        m_outbox->Remove(item->id, item->key);  // a kind this build does not know: dropped
        SendNext();
        return;
    }
    m_sending = true;
    ++m_attempts;
    Fetch(std::move(request), [this, item = *item](OnlineAnswer a) {
        m_sending = false;
        m_online = Answered(a);
        if (Settle(item, a)) {
            m_outbox->Remove(item.id, item.key);
            // A verified score may have granted achievements: this machine learns them.
            if (item.kind == "score" && a.status == 201)
                FetchAchievements([](std::optional<json>) {});
            m_retrySeconds = 0;
            m_nextTry = {};
            SendNext();
            return;
        }
        // Waits: the server is down, busy or asked to slow down. The wait grows so a server
        // that stays down costs a request a minute, not one a frame.
        m_retrySeconds = m_retrySeconds == 0 ? kFirstRetrySeconds
                                             : std::min(m_retrySeconds * 2, kLastRetrySeconds);
        const int wait = std::max(m_retrySeconds, std::min(a.retryAfter, kLastRetrySeconds));
        m_nextTry = Clock::now() + std::chrono::seconds(wait);
        ShowAfterSending();
    });
}

bool GameServiceOnline::Settle(const OnlineOutbox::Item& item, const OnlineAnswer& a) {
    auto j = json::parse(a.body, nullptr, false);
    if (item.kind == "player" && a.status == 201) {
        if (j.is_object() && j["token"].is_string()) WriteToken(j["token"].get<std::string>());
        return true;
    }
    if (item.kind == "score") {
        if (a.status == 201) return true;
        if (a.status == 422) {
            Debug::LogError("Online: the server refused a game's replay");
            return true;
        }
    }
    if (item.kind == "save") {
        const int64_t base = SaveVersion();
        if (a.status == 200 && j.is_object()) {
            WriteSaveVersion(j.value("version", base + 1));
            return true;
        }
        if (a.status == 409 && j.is_object()) {
            // Another device saved first: its copy stays, and this one's next save builds on it.
            Debug::Log("Online: a newer saved game is on the server; this copy stays local");
            WriteSaveVersion(j.value("version", base));
            return true;
        }
    }
    if (a.status < 0 || a.status >= 500 || a.status == 429 || a.status == 401) return false;
    // Any other refusal will not change by sending it again.
    Debug::LogError("Online: the server refused a " + item.kind + " (" + std::to_string(a.status) +
                    ")");
    return true;
}
