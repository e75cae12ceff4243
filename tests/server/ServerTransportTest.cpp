// How orrivale-server meets the network: TLS with a certificate, CORS for the browser build's
// origin only, metrics, and a stop on SIGTERM that answers what it already took.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <nlohmann/json.hpp>

#include "server/ServerFixtures.h"

using namespace server_test;
using nlohmann::json;

namespace {

// Each test gets a folder of its own for its database, certificates and logs, so no state passes
// from one test to the next.
struct TransportTest : ::testing::Test {
    void SetUp() override { dir = TempDir("net"); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Servers started through this within one test share the same SQLite file.
    std::vector<std::string> Args(std::vector<std::string> extra = {}) {
        std::vector<std::string> a = {"--db", "sqlite:" + dir + "/server.sqlite3"};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    }
    std::string dir;
};

TEST_F(TransportTest, TlsWithTheGivenCertificate) {
    std::string cert = dir + "/cert.pem", key = dir + "/key.pem";
    // The client connects to an IP address, so the certificate carries that address as a subject
    // alternative name. -nodes leaves the key unencrypted, since nobody is there to type a
    // passphrase.
    ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
                           " -addext subjectAltName=IP:127.0.0.1 -keyout " +
                           key + " -out " + cert + " >/dev/null 2>&1")
                              .c_str()),
              0);
    ServerProcess server(Args({"--cert", cert, "--key", key}));
    ASSERT_GT(server.port(), 0) << server.log();
    httplib::SSLClient tls("127.0.0.1", server.port());
    // The certificate is self-signed, so it serves as its own authority and verification can stay
    // switched on.
    tls.set_ca_cert_path(cert.c_str());
    tls.enable_server_certificate_verification(true);
    auto r = tls.Post("/v1/players", R"({"name": "ann"})", "application/json");
    ASSERT_TRUE(r) << httplib::to_string(r.error());
    EXPECT_EQ(r->status, 201);
    // Plain HTTP on the TLS port gets no answer.
    httplib::Client plain("127.0.0.1", server.port());
    // Keeps the test from hanging if the server goes on waiting for a TLS handshake that never
    // comes.
    plain.set_read_timeout(3, 0);
    auto p = plain.Get("/v1/health");
    EXPECT_TRUE(!p || p->status >= 400);
    // A key that does not fit is refused at start.
    ServerProcess broken(Args({"--cert", cert, "--key", cert}));
    EXPECT_EQ(broken.port(), 0);
    EXPECT_EQ(broken.Wait(), 1);
}

TEST_F(TransportTest, CorsOnlyForTheConfiguredOrigin) {
    const std::string origin = "https://play.orrivale.example";
    ServerProcess server(Args({"--cors-origin", origin}));
    ASSERT_GT(server.port(), 0) << server.log();
    httplib::Client c("127.0.0.1", server.port());
    struct Case {
        std::string origin;
        bool allowed;
    };
    // The third origin begins with the allowed one and would pass a prefix comparison; "null" is
    // what browsers send for opaque origins such as sandboxed frames.
    for (const Case& k : {Case{origin, true}, Case{"https://evil.example", false},
                          Case{origin + ".evil.example", false}, Case{"null", false}}) {
        auto get = c.Get("/v1/leaderboards/best", {{"Origin", k.origin}});
        ASSERT_TRUE(get);
        // get_header_value gives an empty string for a missing header, so "" here means that none
        // was sent. For the allowed origin the value must be exactly that origin, so a wildcard
        // fails too.
        EXPECT_EQ(get->get_header_value("Access-Control-Allow-Origin"), k.allowed ? origin : "")
            << k.origin;
        // The preflight a browser sends before a cross-origin POST with an Authorization header;
        // without a fitting answer it never sends the POST.
        auto pre = c.Options("/v1/scores", {{"Origin", k.origin},
                                            {"Access-Control-Request-Method", "POST"},
                                            {"Access-Control-Request-Headers", "authorization"}});
        ASSERT_TRUE(pre);
        if (k.allowed) {
            EXPECT_EQ(pre->status, 204);
            EXPECT_NE(pre->get_header_value("Access-Control-Allow-Headers").find("Authorization"),
                      std::string::npos);
        } else {
            // The status of a refused preflight is left open, because the missing header alone
            // makes the browser block the request.
            EXPECT_EQ(pre->get_header_value("Access-Control-Allow-Origin"), "") << k.origin;
        }
    }
    ServerProcess closed(Args());  // no origin configured: no CORS at all
    ASSERT_GT(closed.port(), 0);
    httplib::Client c2("127.0.0.1", closed.port());
    auto get = c2.Get("/v1/health", {{"Origin", origin}});
    ASSERT_TRUE(get);
    EXPECT_FALSE(get->has_header("Access-Control-Allow-Origin"));
}

TEST_F(TransportTest, HealthMetricsAndAStopOnSigterm) {
    ServerProcess server(Args());
    ASSERT_GT(server.port(), 0) << server.log();
    httplib::Client c("127.0.0.1", server.port());
    auto health = c.Get("/v1/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(json::parse(health->body)["status"], "ok");
    // The expected counters below depend on the exact requests made here: health and this one give
    // two 2xx, the unknown path gives one 4xx. The metrics request is not yet in its own answer.
    // Another request above would change the numbers.
    c.Post("/v1/players", R"({"name": "ann"})", "application/json");
    c.Get("/v1/nothing-here");
    auto m = c.Get("/v1/metrics");
    ASSERT_TRUE(m);
    EXPECT_NE(m->get_header_value("Content-Type").find("text/plain"), std::string::npos);
    for (const char* line :
         {"orrivale_requests_total{status=\"2xx\"} 2", "orrivale_requests_total{status=\"4xx\"} 1",
          "# TYPE", "orrivale_resident_bytes "})
        EXPECT_NE(m->body.find(line), std::string::npos) << line << "\n" << m->body;
    server.Signal(SIGTERM);
    // Status 0 shows that the server handled the signal and ended by itself; left to the default
    // action, SIGTERM would give 128 + 15 = 143.
    EXPECT_EQ(server.Wait(), 0);
    EXPECT_NE(server.log().find("stopped"), std::string::npos);
}

// Clients that arrive together while the server is busy (here: stopped) wait in the kernel's
// queue with their connection made. A short queue drops their handshakes instead, to be
// retried seconds later, after a kept-alive client's first request has already timed out.
TEST_F(TransportTest, ClientsArrivingTogetherAreQueuedNotDropped) {
    ServerProcess server(Args());
    ASSERT_GT(server.port(), 0) << server.log();
    constexpr int kArriving = 64;
    // A stopped process accepts nothing, but the kernel still completes handshakes for its
    // listening socket until the queue is full. That makes the queue's length visible.
    server.Signal(SIGSTOP);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons((uint16_t)server.port());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<int> socks;
    for (int i = 0; i < kArriving; ++i) {
        int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ASSERT_GE(s, 0);
        // The socket is non-blocking, so this usually returns before the handshake is done and its
        // result says little; the outcome is read from SO_ERROR below.
        connect(s, (const sockaddr*)&to, sizeof to);
        socks.push_back(s);
    }
    // On loopback a queued handshake completes at once; a dropped one would wait a second for
    // its retry, and still find the queue full.
    std::vector<bool> made(kArriving, false);
    int connected = 0;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (connected < kArriving && std::chrono::steady_clock::now() < until) {
        for (int i = 0; i < kArriving; ++i) {
            // A socket also becomes writable when its connection fails, so POLLOUT alone proves
            // nothing; only SO_ERROR being 0 counts as connected. The made flags keep a socket
            // from being counted twice.
            pollfd p{socks[(size_t)i], POLLOUT, 0};
            int err = 0;
            socklen_t len = sizeof err;
            if (!made[(size_t)i] && poll(&p, 1, 0) == 1 &&
                getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0) {
                made[(size_t)i] = true;
                ++connected;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(connected, kArriving);
    // Must come before the requests are read back, as a stopped server cannot answer.
    server.Signal(SIGCONT);
    // Every queued connection is served once the server goes on.
    const std::string ask = "GET /v1/health HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n";
    int answered = 0;
    for (int i = 0; i < kArriving; ++i) {
        int s = socks[(size_t)i];
        // MSG_NOSIGNAL turns a write to a closed connection into an error, where SIGPIPE would end
        // the whole test program.
        if (!made[(size_t)i] ||
            send(s, ask.data(), ask.size(), MSG_NOSIGNAL) != (ssize_t)ask.size())
            continue;
        std::string got;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The status line is all that is needed, so reading stops at the first line end. The short
        // poll lets the 20-second limit be checked between waits.
        while (got.find("\r\n") == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd p{s, POLLIN, 0};
            if (poll(&p, 1, 100) != 1) continue;
            char buf[256];
            ssize_t n = recv(s, buf, sizeof buf, 0);
            if (n <= 0) break;
            got.append(buf, (size_t)n);
        }
        // rfind with position 0 can match only at the start, so this asks whether the answer
        // begins with that status.
        if (got.rfind("HTTP/1.1 200", 0) == 0) ++answered;
    }
    for (int s : socks) close(s);
    EXPECT_EQ(answered, kArriving);
}

TEST_F(TransportTest, UnusableOptionsAndDatabasesStopAtStart) {
    // Each entry is a complete argument list, passed without Args(). The SQLite path lies in a
    // folder that does not exist, and the PostgreSQL address names a folder without a server's
    // socket.
    const std::vector<std::vector<std::string>> bad = {
        {"--db", "mysql://x"},
        {"--db", "sqlite:" + dir + "/no/such/folder/db"},
        {"--db", "postgresql://nobody@/none?host=" + dir},
        {"--threads", "0"},
        {"--nonsense", "1"},
        {"--cert", dir + "/c.pem"},
    };
    for (const auto& args : bad) {
        ServerProcess s(args);
        // Port 0 shows that the server never announced itself, so a bad option is caught before
        // any client could connect.
        EXPECT_EQ(s.port(), 0) << args[0];
        EXPECT_NE(s.Wait(), 0) << args[0];
    }
}

}  // namespace
