// The game server's figures, one run side by side: verified submissions per second through
// HTTP on PostgreSQL and on SQLite, top-100 and around-me latency at 1,000,000 players, memory
// per server process, and what verifying one game costs. Starts its own PostgreSQL cluster and
// server processes (as the tests do) and stops them.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "core/ReplayVerifier.h"
#include "server/GameReplayVerifier.h"
#include "server/GameServer.h"
#include "server/ServerFixtures.h"
#include "server/SqlServerStore.h"

using namespace server_test;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// Enough clients in flight that a group commit has company: each waits for its answer.
constexpr int kClients = 128;
constexpr int kPlayers = 256;
constexpr int kSubmissions = 40000;
constexpr int kBoardPlayers = 1000000;
constexpr int kQueries = 200;

long ResidentKiB(pid_t pid) {
    std::string status = ReadFile("/proc/" + std::to_string(pid) + "/status");
    auto at = status.find("VmRSS:");
    return at == std::string::npos ? -1 : std::atol(status.c_str() + at + 6);
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, (size_t)(p * (double)v.size()))];
}

std::string NewPlayer(int port, const std::string& name) {
    httplib::Client c("127.0.0.1", port);
    auto r = c.Post("/v1/players", json{{"name", name}}.dump(), "application/json");
    return r && r->status == 201 ? json::parse(r->body)["token"].get<std::string>() : "";
}

void VerifyCost(const std::vector<std::string>& games) {
    std::string error;
    if (!GameReplayVerifier::LoadTables(ORRIVALE_DEFAULT_RES_DIR, error)) return;
    int64_t moves = 0;
    auto t0 = Clock::now();
    int rounds = 5;
    for (int r = 0; r < rounds; ++r)
        for (const auto& g : games) moves += ReplayVerifier::Verify(g).moves;
    double s = std::chrono::duration<double>(Clock::now() - t0).count();
    double perGame = s / (double)(rounds * games.size());
    std::printf("verify: %.1f us per game, %.2f us per move (%zu bot games, %.0f moves each)\n",
                perGame * 1e6, s * 1e6 / (double)moves, games.size(),
                (double)moves / (double)(rounds * games.size()));
}

// kSubmissions distinct verified games (each replay under its own key) from kClients threads,
// each keeping its connection to one of the servers.
struct Target {
    int port;
    pid_t pid;  // -1: not ours to look at
};

void Submissions(const char* kind, const std::vector<Target>& servers,
                 const std::vector<std::string>& games) {
    std::vector<std::string> tokens;
    for (int p = 0; p < kPlayers; ++p)
        tokens.push_back(NewPlayer(servers[0].port, "b" + std::to_string(p)));
    std::atomic<int> next{0}, ok{0};
    std::mutex failuresMutex;
    std::map<int, int> failures;  // status, or minus the client's error when none came
    auto t0 = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c)
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", servers[(size_t)c % servers.size()].port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);  // a request is head and body: two writes
            for (int i; (i = next++) < kSubmissions;) {
                auto r =
                    client.Post("/v1/scores",
                                {{"Authorization", "Bearer " + tokens[(size_t)(i + c) % kPlayers]},
                                 {"Idempotency-Key", "bench-" + std::to_string(i)}},
                                games[(size_t)i % games.size()], "application/json");
                if (r && r->status == 201) {
                    ++ok;
                } else {
                    std::lock_guard lock(failuresMutex);
                    failures[r ? r->status : -(int)r.error()]++;
                }
            }
        });
    for (auto& t : threads) t.join();
    double s = std::chrono::duration<double>(Clock::now() - t0).count();
    std::string refused;
    for (const auto& [status, n] : failures)
        refused += " " + std::to_string(n) + " x " +
                   (status > 0 ? std::to_string(status) : "error " + std::to_string(-status));
    std::string resident;
    for (const auto& server : servers)
        resident += " " + std::to_string(server.pid > 0 ? ResidentKiB(server.pid) : -1);
    std::printf(
        "%s: %d verified submissions in %.2f s = %.0f/s (%d accepted, %d clients, %zu server "
        "processes; not accepted:%s); resident KiB per process:%s\n",
        kind, kSubmissions, s, kSubmissions / s, ok.load(), kClients, servers.size(),
        refused.empty() ? " none" : refused.c_str(), resident.c_str());
}

void BoardLatency(const char* kind, ServerProcess& server, const std::string& fill) {
    std::vector<std::string> tokens;
    for (int p = 0; p < 50; ++p)
        tokens.push_back(NewPlayer(server.port(), "q" + std::to_string(p)));
    auto t0 = Clock::now();
    if (std::system(fill.c_str()) != 0) {
        std::printf("%s: filling the board failed\n", kind);
        return;
    }
    std::printf("%s: %d players on the all-time and this week's boards in %.1f s\n", kind,
                kBoardPlayers, std::chrono::duration<double>(Clock::now() - t0).count());
    httplib::Client client("127.0.0.1", server.port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    client.set_read_timeout(60, 0);
    for (const char* span : {"all", "week"}) {
        std::vector<double> top, around;
        const std::string path = std::string("/v1/leaderboards/best?span=") + span;
        for (int i = 0; i < kQueries; ++i) {
            auto a = Clock::now();
            auto r = client.Get(path + "&limit=100");
            top.push_back(std::chrono::duration<double, std::milli>(Clock::now() - a).count());
            if (!r || r->status != 200 || json::parse(r->body)["total"] < kBoardPlayers) {
                std::printf("%s: top-100 failed\n", kind);
                return;
            }
            a = Clock::now();
            r = client.Get(path + "&around=me&limit=10",
                           {{"Authorization", "Bearer " + tokens[(size_t)i % tokens.size()]}});
            around.push_back(std::chrono::duration<double, std::milli>(Clock::now() - a).count());
            if (!r || r->status != 200 || !json::parse(r->body)["me"].is_object()) {
                std::printf("%s: around-me failed\n", kind);
                return;
            }
        }
        std::printf(
            "%s %s: top-100 p50 %.2f ms p99 %.2f ms; around-me p50 %.2f ms p99 %.2f ms "
            "(%d each, one client); server resident %ld KiB\n",
            kind, span, Percentile(top, 0.5), Percentile(top, 0.99), Percentile(around, 0.5),
            Percentile(around, 0.99), kQueries, ResidentKiB(server.pid()));
    }
}

// Bests for the million (random scores, many tied) and for the 50 measured players (spread
// over the board), on the all-time board and this week's; then the rank counts recounted from
// them as an upgrade does. series: the rows 1 .. kBoardPlayers as "g", in the database's own
// words.
std::string FillSql(const std::string& series) {
    const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    std::string sql =
        "INSERT INTO players (id, name, token_hash, created) SELECT g + 1000, 'p' || g, "
        "'h' || g, 0 FROM " +
        series + ";";
    for (int64_t board : {SqlServerStore::kAllTime, GameServer::WeekOf(now)}) {
        const std::string b = std::to_string(board);
        const std::string mod = board < 0 ? "1000003" : "200003";
        sql += "INSERT INTO bests (board, player_id, score, at) SELECT " + b +
               ", g + 1000, (g * 7919) % " + mod + ", g FROM " + series +
               "; INSERT INTO bests (board, player_id, score, at) SELECT " + b +
               ", id, (id * 20011) % " + mod +
               ", 0 FROM players WHERE name LIKE 'q%' ON CONFLICT DO NOTHING;";
    }
    return sql + SqlServerStore::kRebuildRanks;
}

}  // namespace

// bench_server: the whole run. bench_server --submit-to PORT[,PORT...]: only the submissions,
// against servers already running on loopback (started with generous rate limits).
int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as soon as it is measured
    std::string dir = TempDir("bench-server");
    auto games = RecordedGames(dir, 200, 3);
    if (games.size() != 200) {
        std::fprintf(stderr, "bench_server: orrivale-sim did not record games\n");
        return 1;
    }
    if (argc == 3 && std::string(argv[1]) == "--submit-to") {
        std::vector<Target> targets;
        for (const char* p = argv[2]; *p;) {
            targets.push_back(Target{std::atoi(p), -1});
            while (*p && *p != ',') ++p;
            if (*p) ++p;
        }
        Submissions("running servers", targets, games);
        std::filesystem::remove_all(dir);
        return 0;
    }
    VerifyCost(games);
    // A thread per client connection (each waits for its group commit), the default
    // database connections and writers.
    const std::vector<std::string> fast = {"--threads",       "160",          "--rate-address",
                                           "1000000:1000000", "--rate-token", "1000000:1000000"};
    {
        PostgresCluster pg;
        if (!pg.running()) {
            std::fprintf(stderr, "bench_server: PostgreSQL did not start\n");
            return 1;
        }
        std::vector<std::string> args = {"--db", pg.uri(), "--writers", "4"};
        args.insert(args.end(), fast.begin(), fast.end());
        ServerProcess server(args, dir + "/pg.log");
        std::printf("postgresql: idle server resident %ld KiB\n", ResidentKiB(server.pid()));
        Submissions("postgresql", {{server.port(), server.pid()}}, games);
        std::string psql =
            std::string(PostgresCluster::kBin) + "psql -q -d '" + pg.uri() + "' -c \"" +
            FillSql("generate_series(1::bigint, " + std::to_string(kBoardPlayers) + ") g") +
            " ANALYZE;\" >/dev/null";
        BoardLatency("postgresql", server, psql);
    }
    {
        std::vector<std::string> args = {"--db", "sqlite:" + dir + "/bench.sqlite3"};
        args.insert(args.end(), fast.begin(), fast.end());
        ServerProcess server(args, dir + "/sqlite.log");
        Submissions("sqlite", {{server.port(), server.pid()}}, games);
        // SQLite has no generate_series: a recursive count stands in.
        std::string series =
            "(WITH RECURSIVE c(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM c "
            "WHERE g < " +
            std::to_string(kBoardPlayers) + ") SELECT g FROM c)";
        std::string fill = "sqlite3 " + dir + "/bench.sqlite3 \"" + FillSql(series) + " ANALYZE;\"";
        BoardLatency("sqlite", server, fill);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
