#include "platform/desktop/GameServiceOnline.h"

#include <fcntl.h>
#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/IngameData.h"
#include "core/ReplayCodec.h"
#include "data/DataManager.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "services/FramePump.h"
#include "services/GPGSIds.h"
#include "services/GameServiceManager.h"
#include "services/IGameServiceScreens.h"
#include "util/FileInOut.h"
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

constexpr int32_t kRows = 100;
constexpr int32_t kAroundRows = 10;

struct Answer {
    int status = -1;  // -1: no answer at all
    std::string body;
    int retryAfter = 0;
};

LeaderboardPage PageFrom(const json& top, const json& around, int64_t* total) {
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
    if (total) *total = page.total;
    return page;
}

}  // namespace

struct GameServiceOnline::Http {
    explicit Http(const std::string& url) : client(url) {
        client.set_connection_timeout(2, 0);
        client.set_read_timeout(5, 0);
        client.set_write_timeout(5, 0);
    }
    Answer Send(const std::string& method, const std::string& path, const std::string& body,
                const std::string& token, const std::string& key) {
        httplib::Headers h;
        if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
        if (!key.empty()) h.emplace("Idempotency-Key", key);
        httplib::Result r = method == "GET" ? client.Get(path.c_str(), h)
                            : method == "PUT"
                                ? client.Put(path.c_str(), h, body, "application/json")
                                : client.Post(path.c_str(), h, body, "application/json");
        Answer a;
        if (!r) return a;
        a.status = r->status;
        a.body = r->body;
        if (r->has_header("Retry-After"))
            a.retryAfter = std::atoi(r->get_header_value("Retry-After").c_str());
        return a;
    }
    httplib::Client client;
};

void GameServiceOnline::SetReplaySource(ReplaySource source) {
    ReplaySlot() = std::move(source);
}

GameServiceOnline::GameServiceOnline(std::string baseUrl, std::string dataDir)
    : m_baseUrl(std::move(baseUrl)),
      m_dataDir(dataDir.empty() ? Application::persistentDataPath() : std::move(dataDir)) {
    const std::string db =
        m_dataDir.empty() ? ":memory:" : m_dataDir + "/" + GameServiceStore::kFileName;
    m_local = std::make_unique<GameServiceDesktop>(std::make_unique<GameServiceStore>(db));
    m_outbox = std::make_unique<OnlineOutbox>(db);
    m_http = std::make_unique<Http>(m_baseUrl);
}

GameServiceOnline::~GameServiceOnline() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable()) m_worker.join();
    if (m_pumpToken) FramePump::Unregister(m_pumpToken);
}

void GameServiceOnline::Init() {
    m_local->Init();
    if (!m_pumpToken) m_pumpToken = FramePump::Register([this] { Pump(); });
    Debug::Log("Game service : online");
    if (!m_worker.joinable()) m_worker = std::thread([this] { WorkerLoop(); });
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
}

void GameServiceOnline::QueueAccount() {
    // The account follows the local profile: made once, for the name the player signed in
    // with.
    const auto& player = m_local->localPlayer();
    if (!player || hasAccount()) return;
    m_outbox->Put("player", "player", json{{"name", player->name}}.dump(), "");
    Retry();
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
    Retry();
}

void GameServiceOnline::SaveData(std::vector<uint8_t> data,
                                 std::function<void(bool)> actionSaveResult) {
    if (m_local->localPlayer()) {
        const std::string b64 = Util::Serialization::ToBase64(data);
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        m_outbox->Put("save", "save", b64, "save:" + std::to_string(stamp));
        Retry();
    }
    m_local->SaveData(std::move(data), std::move(actionSaveResult));
}

void GameServiceOnline::LoadData(
    std::function<void(bool, std::optional<std::vector<uint8_t>>)> actionLoadResult) {
    auto fallback = [this, actionLoadResult]() mutable { m_local->LoadData(actionLoadResult); };
    std::lock_guard lock(m_mutex);
    m_jobs.push_back([this, actionLoadResult, fallback]() mutable {
        const std::string token = ReadToken();
        Answer a = token.empty() ? Answer{} : m_http->Send("GET", "/v1/savegame", "", token, "");
        m_online = a.status > 0 && a.status < 500;
        auto j = json::parse(a.body, nullptr, false);
        if (a.status == 200 && j.is_object() && j["data"].is_string()) {
            auto bytes = Util::Serialization::FromBase64(j["data"].get<std::string>());
            if (bytes) {
                WriteSaveVersion(j.value("version", int64_t{0}));
                Post([actionLoadResult, got = std::move(bytes)]() { actionLoadResult(true, got); });
                return;
            }
        }
        Post(fallback);  // offline or nothing stored online: this machine's copy
    });
    m_wake.notify_all();
}

void GameServiceOnline::ShowLeaderboard() {
    ShowLeaderboard(GPGSIds::leaderboard_rank);
}

void GameServiceOnline::ShowLeaderboard(const std::string& id) {
    const bool signedIn = m_local->localPlayer().has_value();
    const std::string name = signedIn ? m_local->localPlayer()->name : "";
    std::lock_guard lock(m_mutex);
    m_jobs.push_back([this, id, signedIn, name] {
        const std::string token = ReadToken();
        auto get = [&](const std::string& query, bool mine) -> std::optional<json> {
            Answer a =
                m_http->Send("GET", "/v1/leaderboards/best" + query, "", mine ? token : "", "");
            if (a.status != 200) return std::nullopt;
            auto j = json::parse(a.body, nullptr, false);
            if (!j.is_object()) return std::nullopt;
            return j;
        };
        const std::string rows = "&limit=" + std::to_string(kRows);
        const std::string near = "&around=me&limit=" + std::to_string(kAroundRows);
        auto allTop = get("?span=all" + rows, false);
        auto weekTop = allTop ? get("?span=week" + rows, false) : std::nullopt;
        std::optional<json> allMe, weekMe;
        if (allTop && weekTop && !token.empty()) {
            allMe = get("?span=all" + near, true);
            weekMe = get("?span=week" + near, true);
        }
        m_online = allTop && weekTop;
        if (!m_online) {
            Post([this, id] {
                m_local->SetOfflineNotice(true);
                m_local->ShowLeaderboard(id);
                m_local->SetOfflineNotice(false);
            });
            return;
        }
        auto data = std::make_shared<LeaderboardScreenData>();
        data->leaderboardId = id;
        data->signedIn = signedIn;
        data->playerName = name;
        data->allTime = PageFrom(*allTop, allMe.value_or(json()), nullptr);
        data->thisWeek = PageFrom(*weekTop, weekMe.value_or(json()), nullptr);
        Post([this, data] {
            auto* screens = GameServiceManager::screens();
            if (!screens) {
                Debug::Log("Leaderboard: no screen to show it on");
                return;
            }
            std::function<void()> signOut;
            if (data->signedIn) signOut = [this] { m_local->SignOut(); };
            screens->ShowLeaderboard(std::move(*data), std::move(signOut));
        });
    });
    m_wake.notify_all();
}

void GameServiceOnline::Post(std::function<void()> answer) {
    std::lock_guard lock(m_mutex);
    m_answers.push_back(std::move(answer));
}

void GameServiceOnline::Pump() {
    m_local->Pump();
    // A finished game is sent with its final score, whatever was reported on the way.
    if (!ReplaySlot()) {
        const ReplayData& r = DataManager::ingame().replay;
        if (r.isComplete && !r.moves.empty() && (r.seed != m_sentSeed || r.score != m_sentScore)) {
            m_sentSeed = r.seed;
            m_sentScore = r.score;
            QueueGame(r.score);
        }
    }
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard lock(m_mutex);
        ready.swap(m_answers);
    }
    for (auto& fn : ready) fn();
}

void GameServiceOnline::Retry() {
    {
        std::lock_guard lock(m_mutex);
        m_kick = true;
    }
    m_wake.notify_all();
}

void GameServiceOnline::WorkerLoop() {
    int backoff = 0;  // seconds to wait before the next attempt after a failure
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            if (backoff > 0)
                m_wake.wait_for(lock, std::chrono::seconds(backoff),
                                [&] { return m_stop || m_kick || !m_jobs.empty(); });
            else
                m_wake.wait_for(lock, std::chrono::seconds(30),
                                [&] { return m_stop || m_kick || !m_jobs.empty(); });
            if (m_stop) return;
            m_kick = false;
            if (!m_jobs.empty()) {
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
        }
        if (job) {
            job();
            continue;
        }
        backoff = 0;
        while (auto item = m_outbox->Oldest()) {
            {
                std::lock_guard lock(m_mutex);
                if (m_stop) return;
                if (!m_jobs.empty()) break;  // a screen waits: its read goes first
            }
            if (!Send(*item)) {
                backoff = 2;
                break;
            }
            m_outbox->Remove(item->id, item->key);
        }
        if (backoff == 0) {
            std::lock_guard lock(m_mutex);
            if (!m_jobs.empty()) m_kick = true;
        }
    }
}

bool GameServiceOnline::Send(const OnlineOutbox::Item& item) {
    const std::string token = ReadToken();
    Answer a;
    if (item.kind == "player") {
        if (!token.empty()) return true;  // made already
        a = m_http->Send("POST", "/v1/players", item.body, "", "");
        m_online = a.status > 0 && a.status < 500;
        if (a.status == 201) {
            auto j = json::parse(a.body, nullptr, false);
            if (j.is_object() && j["token"].is_string()) WriteToken(j["token"].get<std::string>());
            return true;
        }
    } else if (item.kind == "score") {
        if (token.empty()) return false;  // the account comes first
        a = m_http->Send("POST", "/v1/scores", item.body, token, item.key);
        m_online = a.status > 0 && a.status < 500;
        if (a.status == 201) return true;
        if (a.status == 422) {
            Debug::LogError("Online: the server refused a game's replay");
            return true;
        }
    } else if (item.kind == "save") {
        if (token.empty()) return false;
        const int64_t base = SaveVersion();
        a = m_http->Send("PUT", "/v1/savegame", json{{"version", base}, {"data", item.body}}.dump(),
                         token, item.key);
        m_online = a.status > 0 && a.status < 500;
        auto j = json::parse(a.body, nullptr, false);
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
    } else {
        return true;  // a kind this build does not know: dropped
    }
    if (a.status < 0 || a.status >= 500 || a.status == 429 || a.status == 401) return false;
    // Any other refusal will not change by sending it again.
    Debug::LogError("Online: the server refused a " + item.kind + " (" + std::to_string(a.status) +
                    ")");
    return true;
}
