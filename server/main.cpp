// orrivale-server: the online game service (players, verified scores, leaderboards,
// achievements, saved games) over HTTP, on SQLite or PostgreSQL.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "server/GameReplayVerifier.h"
#include "server/GameServer.h"
#include "server/OpenStore.h"
#include "server/ServerOptions.h"

// Brings the server up in dependency order and returns the exit status: 0 after help or a normal
// stop, 1 when the tables, database, port or serving fails, 2 for bad arguments.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Looked for before parsing, so help is printed even beside arguments that Parse would reject.
    for (const auto& a : args)
        if (a == "--help" || a == "-h") {
            std::fputs(ServerOptions::Usage(), stdout);
            return 0;
        }
    std::string error;
    auto options = ServerOptions::Parse(args, error);
    if (!options) {
        std::fprintf(stderr, "orrivale-server: %s\n%s", error.c_str(), ServerOptions::Usage());
        return 2;
    }
    if (options->resDir.empty()) options->resDir = ORRIVALE_DEFAULT_RES_DIR;

    // The signals are taken by one thread that stops the server; the others never see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // Must come before any thread is started: new threads inherit this mask, and sigwait needs the
    // signals blocked.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed then fails with an error instead of ending the
    // process.
    signal(SIGPIPE, SIG_IGN);

    std::string tablesError;
    if (!GameReplayVerifier::LoadTables(options->resDir, tablesError)) {
        std::fprintf(stderr, "orrivale-server: cannot load the game's tables under %s: %s\n",
                     options->resDir.c_str(), tablesError.c_str());
        return 1;
    }
    ScoreAchievements achievements;
    // Unlike the game's tables, a missing achievement table is only reported, and start-up goes
    // on.
    if (!achievements.Load(options->resDir))
        std::fprintf(stderr, "orrivale-server: no achievement table under %s\n",
                     options->resDir.c_str());
    std::unique_ptr<ServerStore> store;
    try {
        // The smaller count is passed: 8 threads with 4 read connections give 4.
        store = OpenStore::FromUri(options->db,
                                   (size_t)std::min(options->threads, options->readConnections),
                                   (size_t)options->writers);
    } catch (const StoreError& e) {
        std::fprintf(stderr, "orrivale-server: cannot open the database: %s\n", e.what());
        return 1;
    }
    // Read now, because the store is moved into the server on the next statement.
    const std::string kind = store->Kind();
    GameServer server(*options, std::move(store), std::make_unique<GameReplayVerifier>(),
                      std::move(achievements));
    int port = server.Bind();
    if (port < 0) {
        std::fprintf(stderr, "orrivale-server: cannot listen on %s:%d\n", options->host.c_str(),
                     options->port);
        return 1;
    }
    std::printf("orrivale-server listening on %s:%d (%s%s)\n", options->host.c_str(), port,
                kind.c_str(), options->certFile.empty() ? "" : ", TLS");
    std::fflush(stdout);

    std::thread stopper([&] {
        int sig = 0;
        // A signal that came during start-up has stayed pending and is taken here at once.
        sigwait(&stopSignals, &sig);
        std::fprintf(stderr, "orrivale-server: stopping (signal %d)\n", sig);
        server.Stop();
    });
    bool served = server.Serve();
    // Serve also ends on its own (a listening fault): the stopper is woken to end with it.
    if (!served) kill(getpid(), SIGTERM);
    // The thread uses server and stopSignals by reference, so it must end before they are
    // destroyed.
    stopper.join();
    std::fprintf(stderr, "orrivale-server: stopped\n");
    return served ? 0 : 1;
}
