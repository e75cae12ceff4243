// orrivale-server as a program on loopback, on SQLite and on a PostgreSQL the test starts:
// players, tokens, saved games, leaderboards, and what bad requests leave behind (nothing).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "server/ServerFixtures.h"

using namespace server_test;
using nlohmann::json;

namespace {

// Sends HTTP requests to a real server process and checks the statuses, the bodies and what
// remains stored. Each test runs once per database: SetUp only prepares the one named by the
// parameter, and the test calls Start itself so that it can add its own arguments. Until then
// server and client are null. The helpers build headers, create players and reduce an answer to
// its status. Some tests stop the server to read its files, or start it again on the same
// database.
class ServerApiTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        m_dir = TempDir("api");
        if (GetParam() == "postgresql") {
            // TearDown leaves the cluster to the fixture's destructor, so it outlives the server
            // connected to it.
            m_pg = std::make_unique<PostgresCluster>();
            ASSERT_TRUE(m_pg->running()) << "PostgreSQL did not start";
            m_db = m_pg->uri();
        } else {
            m_db = "sqlite:" + m_dir + "/server.sqlite3";
        }
    }
    void TearDown() override {
        // The server stops before its directory is removed, as its log and, on SQLite, its
        // database lie there.
        client.reset();
        server.reset();
        std::filesystem::remove_all(m_dir);
    }
    void Start(std::vector<std::string> extra = {}) {
        // The short read timeout lets the stalled client below be dropped well within its ten
        // seconds of waiting.
        std::vector<std::string> args = {"--db", m_db, "--read-timeout", "1"};
        args.insert(args.end(), extra.begin(), extra.end());
        // The new process starts before the assignment destroys the old one, so a test that
        // restarts the server must first stop it and wait for its exit.
        server = std::make_unique<ServerProcess>(args, m_dir + "/server.log");
        ASSERT_GT(server->port(), 0) << server->log();
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
        client->set_read_timeout(10, 0);
    }
    static httplib::Headers Bearer(const std::string& token) {
        return {{"Authorization", "Bearer " + token}};
    }
    json NewPlayer(const std::string& name) {
        auto r = client->Post("/v1/players", json{{"name", name}}.dump(), "application/json");
        EXPECT_TRUE(r && r->status == 201) << (r ? r->body : "no answer");
        // Without an answer this is a null value; taking a token string from it throws, which
        // fails the test at that point.
        return r ? json::parse(r->body) : json();
    }
    int Status(const char* method, const std::string& path, const std::string& body,
               const httplib::Headers& headers = {}) {
        // Any method other than GET and PUT is sent as POST, and the body is ignored for GET. A
        // missing answer gives -1, which cannot be mistaken for a status.
        httplib::Result r = std::string(method) == "GET" ? client->Get(path.c_str(), headers)
                            : std::string(method) == "PUT"
                                ? client->Put(path.c_str(), headers, body, "application/json")
                                : client->Post(path.c_str(), headers, body, "application/json");
        return r ? r->status : -1;
    }

    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<httplib::Client> client;
    std::unique_ptr<PostgresCluster> m_pg;
    std::string m_dir, m_db;
};

TEST_P(ServerApiTest, PlayersGetATokenOnceAndNamesAreCleaned) {
    Start();
    struct Case {
        std::string body;
        int status;
        std::string name;
    };
    // Outer spaces go and inner runs become one, control and direction characters are dropped, and
    // the rest is cut to 20 characters, so the 26 letters end at "t". Cleaning is not escaping:
    // quotes and SQL words stay as typed. A name with nothing left is refused like a missing one.
    const Case cases[] = {
        {R"({"name": "  Ann    Lee  "})", 201, "Ann Lee"},
        {R"({"name": "\u202eevil\u0007"})", 201, "evil"},
        {R"({"name": "'); DROP TABLE x;--"})", 201, "'); DROP TABLE x;--"},
        {R"({"name": "abcdefghijklmnopqrstuvwxyz"})", 201, "abcdefghijklmnopqrst"},
        {R"({"name": "\u0007\u0008"})", 400, ""},
        {R"({"name": 12})", 400, ""},
        {R"({"nick": "a"})", 400, ""},
        {R"([1, 2])", 400, ""},
        {"{\"name\": ", 400, ""},
    };
    std::set<std::string> tokens;
    for (const auto& c : cases) {
        auto r = client->Post("/v1/players", c.body, "application/json");
        ASSERT_TRUE(r) << c.body;
        EXPECT_EQ(r->status, c.status) << c.body;
        // Parsing without exceptions gives a discarded value for bad JSON, so the next check also
        // proves that refusals answer with a JSON object.
        auto j = json::parse(r->body, nullptr, false);
        ASSERT_TRUE(j.is_object()) << r->body;
        if (c.status != 201) {
            EXPECT_TRUE(j.contains("error")) << r->body;
            continue;
        }
        EXPECT_EQ(j["name"], c.name);
        std::string token = j["token"];
        EXPECT_EQ(token.size(), 64u);  // 256 bits in hex
        // insert reports false for a duplicate, so this checks that no two players share a token.
        // The set is searched for again below.
        EXPECT_TRUE(tokens.insert(token).second);
        EXPECT_EQ(Status("GET", "/v1/achievements", "", Bearer(token)), 200);
    }
    // The database keeps hashes only: no token appears in it, nor in the log.
    server->Signal(SIGTERM);
    // Waits for the exit, so the log and the database files are finished before they are read.
    EXPECT_EQ(server->Wait(), 0);
    std::string log = server->log();
    // SQLite may hold recent rows in the write-ahead file and not yet in the main one, so both are
    // searched. On PostgreSQL only the log is.
    std::string file = GetParam() == "sqlite" ? ReadFile(m_dir + "/server.sqlite3") +
                                                    ReadFile(m_dir + "/server.sqlite3-wal")
                                              : "";
    for (const auto& t : tokens) {
        EXPECT_EQ(log.find(t), std::string::npos);
        if (!file.empty()) {
            EXPECT_EQ(file.find(t), std::string::npos);
        }
    }
    // Shows that requests do reach the log; without this, an empty log would pass the search for
    // tokens above.
    EXPECT_NE(log.find("POST /v1/players 201"), std::string::npos) << log;
}

// The account's answer was lost and the client asks again under the same key: the same
// account, with a fresh token; the first token stops working in every server process (the
// second process signed in with it before the retry).
TEST_P(ServerApiTest, ARetriedAccountCreationAnswersTheSameAccount) {
    Start();
    // A second process on the same database with its own log, so the two share nothing but what is
    // stored.
    ServerProcess other({"--db", m_db}, m_dir + "/other.log");
    ASSERT_GT(other.port(), 0) << other.log();
    httplib::Client there("127.0.0.1", other.port());
    const std::string key = "account-3f9c1a7e5b2d4c6e8a0b1d3f5e7c9a2b";
    auto create = [&](const std::string& k, const std::string& name) {
        httplib::Headers h;
        if (!k.empty()) h.emplace("Idempotency-Key", k);
        auto r = client->Post("/v1/players", h, json{{"name", name}}.dump(), "application/json");
        return r ? std::make_pair(r->status, json::parse(r->body, nullptr, false))
                 : std::make_pair(-1, json());
    };
    auto [s1, first] = create(key, "Ann");
    ASSERT_EQ(s1, 201) << first;
    EXPECT_EQ(first["retried"], false);
    const std::string lost = first["token"];
    auto signsIn = [&](httplib::Client& c, const std::string& token) {
        auto r = c.Get("/v1/savegame", Bearer(token));
        return r ? r->status : -1;
    };
    // Done before the retry on purpose: if this process remembered the token from here on, the 401
    // expected below would not come.
    EXPECT_EQ(signsIn(there, lost), 404);  // signed in: no saved game yet
    auto [s2, again] = create(key, "Ann");
    ASSERT_EQ(s2, 201) << again;
    EXPECT_EQ(again["id"], first["id"]);
    EXPECT_EQ(again["retried"], true);
    const std::string fresh = again["token"];
    EXPECT_NE(fresh, lost);
    // 401 means the token was refused; 404 means it was accepted and no game is saved. Both
    // processes have to agree on both tokens.
    for (httplib::Client* c : {client.get(), &there}) {
        EXPECT_EQ(signsIn(*c, lost), 401);
        EXPECT_EQ(signsIn(*c, fresh), 404);
    }
    // Other keys: another account; a short key could be guessed, so it is refused.
    auto [s3, bob] = create("account-0d2e4f6a8c1b3d5f7e9a0c2e4b6d8f1a", "Bob");
    EXPECT_EQ(s3, 201);
    EXPECT_NE(bob["id"], first["id"]);
    // Keys are bounded at both ends: 9 and 200 characters are refused, while the 40 characters
    // used above are accepted.
    EXPECT_EQ(create("short-key", "Cid").first, 400);
    EXPECT_EQ(create(std::string(200, 'k'), "Cid").first, 400);
    // Nothing keeps the key itself.
    server->Signal(SIGTERM);
    EXPECT_EQ(server->Wait(), 0);
    other.Signal(SIGTERM);
    // Both processes hold the database, so both have to exit before its files are read.
    EXPECT_EQ(other.Wait(), 0);
    if (GetParam() == "sqlite") {
        const std::string file =
            ReadFile(m_dir + "/server.sqlite3") + ReadFile(m_dir + "/server.sqlite3-wal");
        EXPECT_EQ(file.find(key), std::string::npos);
        // This name was sent only with the refused keys, so its absence shows that a refused
        // creation stored no player.
        EXPECT_EQ(file.find("Cid"), std::string::npos);
    }
}

TEST_P(ServerApiTest, EveryPlayersOperationNeedsItsOwnValidToken) {
    // The loops below send 6 x 6 = 36 refused requests. Under the default limit some of them could
    // answer 429 instead of 401: the guessing test below allows at most 20 refusals before it.
    Start({"--rate-bad-token", "1000:1000"});
    std::string token = NewPlayer("ann")["token"];
    const std::string wrong(64, 'a');
    // Most of these are one step from valid: an unknown token of the right length, the real token
    // under another scheme, the real token less its last character, and the scheme in lower case,
    // which shows that its case matters.
    const std::vector<httplib::Headers> refused = {
        {},
        {{"Authorization", "Bearer "}},
        {{"Authorization", "Bearer " + wrong}},
        {{"Authorization", "Basic " + token}},
        {{"Authorization", "Bearer " + token.substr(0, 63)}},
        {{"Authorization", "bearer " + token}},
    };
    struct Op {
        const char* method;
        const char* path;
        const char* body;
    };
    // The board itself can be read without a token; around=me is what ties that request to a
    // player.
    const Op ops[] = {
        {"GET", "/v1/savegame", ""},
        {"PUT", "/v1/savegame", R"({"version": 0, "data": "QUJD"})"},
        {"POST", "/v1/scores", R"({"version": 1})"},
        {"GET", "/v1/achievements", ""},
        {"GET", "/v1/leaderboards/best?around=me", ""},
        {"PUT", "/v1/players/me", R"({"name": "bob"})"},
    };
    for (const auto& op : ops)
        for (const auto& h : refused)
            EXPECT_EQ(Status(op.method, op.path, op.body, h), 401) << op.path;
    // Nothing of that was stored: the player's saved game is still absent.
    EXPECT_EQ(Status("GET", "/v1/savegame", "", Bearer(token)), 404);
    // The real token still works after all the refusals, so they did not lock the player out.
    EXPECT_EQ(Status("PUT", "/v1/players/me", R"({"name": " Ann B "})", Bearer(token)), 200);
}

TEST_P(ServerApiTest, SavedGamesAreVersionedAndPrivate) {
    Start();
    std::string a = NewPlayer("ann")["token"], b = NewPlayer("bob")["token"];
    auto put = [&](const std::string& token, int64_t version, const std::string& data) {
        auto r = client->Put("/v1/savegame", Bearer(token),
                             json{{"version", version}, {"data", data}}.dump(), "application/json");
        return std::make_pair(r ? r->status : -1,
                              r ? json::parse(r->body, nullptr, false) : json());
    };
    // The version sent is the one the copy was made from, with 0 for no saved game yet, and a save
    // that is accepted adds one. Here 0 stores version 1 and 1 stores version 2, so a second save
    // made from 1 is stale and answers 409.
    EXPECT_EQ(put(a, 0, "QUFB").first, 200);
    EXPECT_EQ(put(a, 1, "QkJC").first, 200);
    auto stale = put(a, 1, "Q0ND");  // made from version 1 on another device
    EXPECT_EQ(stale.first, 409);
    EXPECT_EQ(stale.second["version"], 2);
    EXPECT_EQ(stale.second["data"], "QkJC");  // the newer copy comes back
    // Bob reaches only his own: none yet, and his first save does not touch Ann's.
    EXPECT_EQ(Status("GET", "/v1/savegame", "", Bearer(b)), 404);
    // The query is ignored: the token alone decides whose game is read, so Bob still finds none.
    EXPECT_EQ(Status("GET", "/v1/savegame?player=1", "", Bearer(b)), 404);
    // Ann's game is at version 2, yet Bob's save from 2 conflicts, because versions are counted
    // for each player apart.
    EXPECT_EQ(put(b, 2, "WFhY").first, 409);
    EXPECT_EQ(put(b, 0, "WVlZ").first, 200);
    auto r = client->Get("/v1/savegame", Bearer(a));
    ASSERT_TRUE(r);
    EXPECT_EQ(json::parse(r->body)["data"], "QkJC");
    EXPECT_EQ(json::parse(r->body)["version"], 2);
    // The second body names the current version, so only its data can be the reason for the
    // refusal. A version given as a string is not converted.
    for (const char* bad :
         {R"({"version": -1, "data": "QUFB"})", R"({"version": 2, "data": "<?>"})",
          R"({"version": "2", "data": "QUFB"})", R"({"data": "QUFB"})", "{"})
        EXPECT_EQ(Status("PUT", "/v1/savegame", bad, Bearer(a)), 400) << bad;
}

// A request written by hand on its own connection; what the server answers within `seconds`
// ("" when it closed or said nothing).
std::string RawExchange(int port, const std::string& request, int seconds) {
    // A plain socket, because an HTTP client library would work out the content length itself and
    // could not send a false or unfinished request.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons((uint16_t)port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A send that takes only part of the request counts as a failure, and the socket is closed on
    // this path too. The text returned does not start like an HTTP answer, so the callers' checks
    // fail on it.
    if (connect(fd, (sockaddr*)&addr, sizeof addr) != 0 ||
        send(fd, request.data(), request.size(), 0) != (ssize_t)request.size()) {
        close(fd);
        return "connect or send failed";
    }
    timeval wait{seconds, 0};
    // With a receive timeout, recv gives up with -1 instead of blocking for good when the server
    // says nothing.
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char buf[512];
    // One read of at most 512 bytes is enough, as the callers look only at the start of the status
    // line.
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    close(fd);
    return n > 0 ? std::string(buf, (size_t)n) : std::string();
}

TEST_P(ServerApiTest, BadBodiesAndSlowClientsLeaveNothingBehind) {
    Start();
    std::string token = NewPlayer("ann")["token"];
    // A body announced too long is refused on its headers: the answer comes though not a byte
    // of the 10 MB is sent. A length that is not a number is a bad request.
    auto announce = [&](const char* method, const char* path, const std::string& length) {
        return RawExchange(server->port(),
                           std::string(method) + " " + path +
                               " HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + token +
                               "\r\nContent-Type: application/json\r\nContent-Length: " + length +
                               "\r\n\r\n",
                           10);
    };
    const std::string tenMegabytes = std::to_string(10 * 1024 * 1024);
    // rfind with position 0 matches at the very start or not at all, so 0 means the answer begins
    // with this status.
    EXPECT_EQ(announce("POST", "/v1/scores", tenMegabytes).rfind("HTTP/1.1 413", 0), 0u);
    EXPECT_EQ(announce("PUT", "/v1/savegame", tenMegabytes).rfind("HTTP/1.1 413", 0), 0u);
    // This length is more than 64 bits can hold. It has to count as too long, and not wrap round
    // to a small number or pass for a malformed one.
    EXPECT_EQ(announce("PUT", "/v1/savegame", "99999999999999999999999").rfind("HTTP/1.1 413", 0),
              0u);
    for (const char* length : {"-1", "12abc", " "})
        EXPECT_EQ(announce("POST", "/v1/scores", length).rfind("HTTP/1.1 400", 0), 0u) << length;
    // "null" is well-formed JSON but not an object, and the last body is empty; both are refused
    // like the broken ones.
    for (const char* bad : {"{", "[", "\xff\xfe", "null", "{\"moves\": [", ""})
        EXPECT_EQ(Status("POST", "/v1/scores", bad, Bearer(token)), 400) << bad;

    // A client that sends half a request and stalls is dropped after the read timeout.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons((uint16_t)server->port());
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(fd, (sockaddr*)&addr, sizeof addr), 0);
    // Announces 100 bytes of body and sends 15, so the server is left waiting for the other 85.
    std::string half = "PUT /v1/savegame HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + token +
                       "\r\nContent-Length: 100\r\n\r\n{\"version\": 0, ";
    ASSERT_EQ(send(fd, half.data(), half.size(), 0), (ssize_t)half.size());
    // Asked on another connection while the stalled one is still open.
    EXPECT_EQ(Status("GET", "/v1/health", ""), 200);  // others are served meanwhile
    timeval wait{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char buf[512];
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    close(fd);
    // Dropped, or told off with a 4xx: never served.
    if (n > 0) {
        std::string answer(buf, (size_t)n);
        EXPECT_EQ(answer.rfind("HTTP/1.1 4", 0), 0u) << answer;
    }
    // The half-sent save left no game and, below, the refused scores left the board at zero.
    EXPECT_EQ(Status("GET", "/v1/savegame", "", Bearer(token)), 404);
    auto board = client->Get("/v1/leaderboards/best?span=all");
    ASSERT_TRUE(board);
    EXPECT_EQ(json::parse(board->body)["total"], 0);
    EXPECT_EQ(Status("GET", "/v1/health", ""), 200);
}

TEST_P(ServerApiTest, GuessedTokensAreRateLimitedWithRetryAfter) {
    // The limit per address is raised so that a thousand requests from one address meet the limit
    // on bad tokens instead.
    Start({"--rate-address", "100000:100000"});
    std::string token = NewPlayer("ann")["token"];
    int refused = 0, limited = 0, other = 0;
    std::string retryAfter;
    for (int i = 0; i < 1000; ++i) {
        // 64 hex digits and the closing zero byte. Guess 10 is 63 zeros and an "a", so each guess
        // has the right form and is refused for being unknown.
        char guess[65];
        std::snprintf(guess, sizeof guess, "%064x", i);
        auto r = client->Put("/v1/savegame", Bearer(guess), R"({"version": 0, "data": "QUFB"})",
                             "application/json");
        ASSERT_TRUE(r) << "the server stopped answering at guess " << i;
        if (r->status == 401)
            ++refused;
        else if (r->status == 429) {
            ++limited;
            retryAfter = r->get_header_value("Retry-After");
        } else {
            ++other;
        }
    }
    // With no other status and at most 20 refusals, at least 980 of the 1000 guesses were limited.
    // It also means that no guess was accepted.
    EXPECT_EQ(other, 0);
    EXPECT_LE(refused, 20);  // the burst, then only 429
    EXPECT_GT(limited, 900);
    ASSERT_FALSE(retryAfter.empty());
    // The header has to be a number, and at least 1: a 0 would invite the client to try again at
    // once.
    EXPECT_GE(std::stoi(retryAfter), 1);
    auto metrics = client->Get("/v1/metrics");
    ASSERT_TRUE(metrics);
    EXPECT_NE(metrics->body.find("orrivale_rate_limited_total"), std::string::npos);
    EXPECT_EQ(Status("GET", "/v1/health", ""), 200);
    // Nothing was stored for anyone.
    ServerProcess* s = server.get();
    // The old server is stopped before Start replaces it. The new process on the same database can
    // answer only from what was stored.
    s->Signal(SIGTERM);
    EXPECT_EQ(s->Wait(), 0);
    Start();
    EXPECT_EQ(Status("GET", "/v1/savegame", "", Bearer(token)), 404);
}

TEST_P(ServerApiTest, LeaderboardQueriesAreCheckedAndEmptyBoardsAnswer) {
    Start();
    std::string token = NewPlayer("ann")["token"];
    struct Case {
        std::string query;
        int status;
    };
    // limit runs from 1 to 100, so 0 and 101 are the first values refused on either side. Without
    // a query the defaults apply, and around accepts only "me".
    const Case cases[] = {
        {"", 200},          {"?span=all", 200},   {"?span=week&limit=100", 200},
        {"?span=day", 400}, {"?limit=0", 400},    {"?limit=101", 400},
        {"?limit=x", 400},  {"?around=you", 400}, {"?span=week&around=me", 200},
    };
    for (const auto& c : cases) {
        // The token goes with each query, as around=me needs it. The player has no score yet,
        // which is still a 200 with an empty board.
        auto r = client->Get(("/v1/leaderboards/best" + c.query).c_str(), Bearer(token));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status) << c.query;
        auto j = json::parse(r->body);
        if (c.status == 200) {
            EXPECT_TRUE(j["entries"].is_array());
            EXPECT_EQ(j["total"], 0);
        } else {
            EXPECT_TRUE(j.contains("error"));
        }
    }
    // An unknown board is a 404, unlike a bad query on a known one, which is a 400.
    EXPECT_EQ(Status("GET", "/v1/leaderboards/other", ""), 404);
    auto health = client->Get("/v1/health");
    ASSERT_TRUE(health);
    // Makes sure the run used the database it is named after, and not the other one.
    EXPECT_EQ(json::parse(health->body)["db"], GetParam());
}

// The values do three jobs: SetUp chooses the database by them, the health check compares against
// them, and they end the test names, where GoogleTest allows only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Databases, ServerApiTest, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
