#pragma once
// orrivale-server's command line. Secrets never come from here: a PostgreSQL password goes in
// the environment (PGPASSWORD) or ~/.pgpass, the TLS key in a file only the server reads.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8787;  // 0: any free port (printed at start)
    std::string db = "sqlite:server.sqlite3";
    std::string resDir;             // the game's resources (tables); default: the build's
    std::string certFile, keyFile;  // TLS when both are given
    std::string corsOrigin;         // the browser build's origin ("" : no CORS)
    int threads = 8;
    // Database connections for reads (at most threads) and score writers (PostgreSQL only).
    int readConnections = 16;
    int writers = 2;
    int readTimeoutSeconds = 5;
    int writeTimeoutSeconds = 5;
    size_t maxBody = 256 * 1024;
    double ratePerAddress = 50, burstPerAddress = 100;
    double ratePerToken = 10, burstPerToken = 20;
    double rateBadToken = 0.2, burstBadToken = 10;

    // nullopt (and why, on `error`) when an option is unknown or its value unusable.
    static std::optional<ServerOptions> Parse(const std::vector<std::string>& args,
                                              std::string& error);
    static const char* Usage();
};
