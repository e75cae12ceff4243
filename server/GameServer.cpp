/*
 * Turns HTTP requests into calls on the store and the replay verifier, and their results into JSON
 * answers. A request first passes the pre-routing step (CORS, the per-address limit, the announced
 * body size), then its route's handler, which signs the player in through Authenticate where the
 * route needs it. The error, exception, post-routing and log steps then finish the answer.
 * Handlers run at the same time on the pool's threads and share the store, the limiters and the
 * metrics. Bind must succeed before Serve, which runs until Stop.
 */
#include "server/GameServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>

#include "server/PlayerToken.h"
#include "services/PlayerName.h"

using nlohmann::json;

namespace {

// Rows asked for when a leaderboard request gives no limit. kMaxRows is the most it may ask for;
// the error text in Leaderboard repeats that number, so the two must change together.
constexpr int32_t kDefaultRows = 10;
constexpr int32_t kMaxRows = 100;
// Longest Idempotency-Key taken from a client, in bytes; CreatePlayer and SubmitScore answer 400
// to a longer one.
constexpr size_t kMaxIdempotencyKey = 128;
// A key that makes an account can fetch a new token for it while it lives: it must be as hard
// to guess as a token, and it lives about as long as a client keeps retrying after a lost
// answer (a day), not for ever.
constexpr size_t kMinAccountKey = 32;
constexpr int64_t kAccountKeySeconds = 86400;

// Timing of the request in hand: the pre-routing step sets t_started, the post-routing step turns
// it into t_seconds, and the logger prints that. One worker thread carries a request through all
// three, so no lock is needed.
thread_local std::chrono::steady_clock::time_point t_started;
thread_local double t_seconds = 0;

void Answer(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void Error(httplib::Response& res, int status, const std::string& why) {
    Answer(res, status, json{{"error", why}});
}

// Parses without exceptions (the false argument), so malformed text comes back as a discarded
// value. That, and valid JSON that is no object, such as [1] or 5, both give nullopt, so callers
// can look up members by name without a type error.
std::optional<json> JsonObject(const std::string& body) {
    auto j = json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

// Checks the alphabet only, standard and URL-safe alike, not the length or where '=' stands, so
// empty text passes. The unsigned char matters: isalnum is undefined for the negative values that
// bytes above 127 have where char is signed.
bool IsBase64(const std::string& s) {
    for (unsigned char c : s)
        if (!(isalnum(c) || c == '+' || c == '/' || c == '=' || c == '-' || c == '_')) return false;
    return true;
}

// The form of a board row that clients see. It leaves out playerId, which Leaderboard uses only to
// find the caller's own row.
json Row(const BoardRow& r) {
    return json{{"rank", r.rank}, {"name", r.name}, {"score", r.score}};
}

// Texts for refusals that start out as a bare status: the error handler and the Content-Length
// check use them.
const char* StatusText(int status) {
    switch (status) {
        case 400:
            return "bad request";
        case 401:
            return "invalid token";
        case 404:
            return "not found";
        case 405:
            return "method not allowed";
        case 408:
            return "request timeout";
        case 413:
            return "body too large";
        case 414:
            return "uri too long";
        case 429:
            return "too many requests";
        case 503:
            return "storage unavailable";
        default:
            return "request failed";
    }
}

}  // namespace

struct GameServer::Auth {};

// The limiters and the HTTP server are built from m_options, because the options parameter has
// been moved from by then; this relies on m_options being declared before them in the class.
// Routes comes last since it registers everything on m_http.
GameServer::GameServer(ServerOptions options, std::unique_ptr<ServerStore> store,
                       std::unique_ptr<ScoreVerifier> verifier, ScoreAchievements achievements)
    : m_options(std::move(options)),
      m_store(std::move(store)),
      m_verifier(std::move(verifier)),
      m_achievements(std::move(achievements)),
      m_perAddress(m_options.ratePerAddress, m_options.burstPerAddress),
      m_perToken(m_options.ratePerToken, m_options.burstPerToken),
      m_badToken(m_options.rateBadToken, m_options.burstBadToken) {
    // Naming a certificate file switches the whole server to HTTPS. A certificate or key that
    // cannot be used does not stop the constructor; Bind finds it through is_valid().
    if (!m_options.certFile.empty()) {
        m_http = std::make_unique<httplib::SSLServer>(m_options.certFile.c_str(),
                                                      m_options.keyFile.c_str());
    } else {
        m_http = std::make_unique<httplib::Server>();
    }
    Routes();
}

// Defined here because the header only forward-declares httplib::Server, and unique_ptr needs the
// complete type to delete it.
GameServer::~GameServer() = default;

int64_t GameServer::WeekOf(int64_t unixSeconds) {
    // 1970-01-01 was a Thursday: shift by three days so weeks start on Mondays.
    int64_t day = unixSeconds / 86400 - (unixSeconds % 86400 < 0 ? 1 : 0);
    // Division rounds toward zero, so both steps take one off when the remainder is negative, to
    // round down instead. Day 4, the first Monday after the epoch, shifts to 7 and is week 1;
    // second -1 is day -1, shifts to 2 and is week 0; day -4 shifts to -1 and is week -1.
    int64_t shifted = day + 3;
    return shifted / 7 - (shifted % 7 < 0 ? 1 : 0);
}

// The handlers take the times they hand to the store from here, so a clock set for tests moves
// board weeks and account key expiry together.
int64_t GameServer::Now() const {
    if (m_clock) return m_clock();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int GameServer::Bind() {
    if (!m_http->is_valid()) {
        std::fprintf(stderr, "orrivale-server: the certificate or key cannot be used\n");
        return -1;
    }
    // The socket callback set in Routes fills this in while the library binds. Clearing it first
    // keeps a socket from an earlier Bind out of the listen call below.
    m_listenSocket = -1;
    const int port =
        m_options.port == 0
            ? m_http->bind_to_any_port(m_options.host)
            : (m_http->bind_to_port(m_options.host, m_options.port) ? m_options.port : -1);
    // The library listens with a queue of 5: clients arriving together beyond that have their
    // handshake dropped and retransmitted a second, then three, then seven seconds later, long
    // enough for a kept-alive client's first request to time out unanswered. Listening again
    // on the same socket only changes its queue (the kernel caps it at somaxconn).
    if (port > 0 && m_listenSocket >= 0 && ::listen(m_listenSocket, SOMAXCONN) != 0)
        std::fprintf(stderr, "orrivale-server: the connection queue stays short (errno %d)\n",
                     errno);
    return port;
}

bool GameServer::Serve() {
    return m_http->listen_after_bind();
}

void GameServer::Stop() {
    m_http->stop();
}

bool GameServer::Limited(const httplib::Request&, httplib::Response& res, RateLimiter& limiter,
                         const std::string& key) {
    // Spend gives 0 when the request may go on, else the seconds to wait. In that case the 429 is
    // written here, and a caller that gets true must return without writing another answer.
    int64_t wait = limiter.Spend(key);
    if (wait == 0) return false;
    m_metrics.rateLimited++;
    res.set_header("Retry-After", std::to_string(wait));
    Error(res, 429, "too many requests");
    return true;
}

// Finds the player by the hash of the bearer token. On nullopt the answer (401 or 429) is already
// written, so a handler only has to return. Check at the top refuses an address that has used up
// its bad-token budget; only a failed sign-in spends from that budget.
std::optional<StoredPlayer> GameServer::Authenticate(const httplib::Request& req,
                                                     httplib::Response& res) {
    const std::string addressKey = "bad:" + req.remote_addr;
    // An address that keeps guessing is refused before its guesses reach the database.
    if (int64_t wait = m_badToken.Check(addressKey); wait > 0) {
        m_metrics.rateLimited++;
        res.set_header("Retry-After", std::to_string(wait));
        Error(res, 429, "too many requests");
        return std::nullopt;
    }
    std::string token = PlayerToken::FromAuthorization(req.get_header_value("Authorization"));
    std::optional<StoredPlayer> player;
    std::string hash;
    if (!token.empty()) {
        hash = PlayerToken::Hash(token);
        player = m_store->PlayerByTokenHash(hash);
    }
    // A missing or malformed header leaves player empty and is counted like an unknown token.
    if (!player || !PlayerToken::SameHash(player->tokenHash, hash)) {
        m_metrics.badTokens++;
        m_badToken.Spend(addressKey);
        res.set_header("WWW-Authenticate", "Bearer");
        Error(res, 401, "invalid token");
        return std::nullopt;
    }
    // Keyed by player id and not by token, so a new token for the same account does not bring a
    // fresh budget.
    if (Limited(req, res, m_perToken, "player:" + std::to_string(player->id))) return std::nullopt;
    return player;
}

void GameServer::Routes() {
    auto& http = *m_http;
    http.new_task_queue = [n = m_options.threads] { return new httplib::ThreadPool(n); };
    http.set_read_timeout(m_options.readTimeoutSeconds, 0);
    http.set_write_timeout(m_options.writeTimeoutSeconds, 0);
    // An idle kept-alive connection occupies a pool thread, so it is given no longer than a
    // stalled read.
    http.set_keep_alive_timeout(m_options.readTimeoutSeconds);
    http.set_keep_alive_max_count(1000);
    // An answer goes out in two writes (head, body): without this the body waits for the
    // client's delayed acknowledgement of the head, 40 ms on Linux, on every request.
    http.set_tcp_nodelay(true);
    http.set_payload_max_length(m_options.maxBody);
    // A callback set here replaces the library's own, so the defaults have to be applied by hand.
    // The socket is kept for Bind, which lengthens its queue.
    http.set_socket_options([this](int sock) {
        httplib::default_socket_options(sock);
        m_listenSocket = sock;
    });

    // Handled ends the request here; Unhandled lets it go on to its route. The CORS headers are
    // set before any refusal, so that a page from the allowed origin can also read a 429 or 413.
    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        t_started = std::chrono::steady_clock::now();
        const std::string origin = req.get_header_value("Origin");
        if (!m_options.corsOrigin.empty() && origin == m_options.corsOrigin) {
            res.set_header("Access-Control-Allow-Origin", origin);
            res.set_header("Vary", "Origin");
            // A preflight from the allowed origin is answered before the address limiter and
            // spends nothing from it. The browser may reuse the reply for 600 seconds.
            if (req.method == "OPTIONS") {
                res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, OPTIONS");
                res.set_header("Access-Control-Allow-Headers",
                               "Authorization, Content-Type, Idempotency-Key");
                res.set_header("Access-Control-Max-Age", "600");
                res.status = 204;
                return httplib::Server::HandlerResponse::Handled;
            }
        }
        if (Limited(req, res, m_perAddress, "addr:" + req.remote_addr))
            return httplib::Server::HandlerResponse::Handled;
        // Refused on its announced length, before a byte of the body is read: the library
        // would otherwise read and drop the whole body first.
        if (req.has_header("Content-Length")) {
            const std::string length = req.get_header_value("Content-Length");
            char* end = nullptr;
            errno = 0;
            // strtoull accepts leading blanks and a sign and would turn "-1" into a huge value, so
            // the first character must be a digit and nothing may follow the number. "12x" and an
            // empty value give 400. A number too big for the type sets ERANGE and gives 413, as
            // does one above maxBody; exactly maxBody passes.
            unsigned long long n = std::strtoull(length.c_str(), &end, 10);
            const bool number =
                end != length.c_str() && *end == '\0' && isdigit((unsigned char)length[0]);
            if (!number || errno == ERANGE || n > m_options.maxBody) {
                // The body stays unread, so the connection has to close: its bytes would otherwise
                // be taken for the next request.
                res.set_header("Connection", "close");
                const int status = number ? 413 : 400;
                Error(res, status, StatusText(status));
                return httplib::Server::HandlerResponse::Handled;
            }
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            // Fills in only a bare status, such as the library's own 404; a reason that a handler
            // has already written is kept.
            if (res.body.empty()) Error(res, res.status, StatusText(res.status));
            return httplib::Server::HandlerResponse::Handled;
        }));
    http.set_exception_handler(
        [this](const httplib::Request&, httplib::Response& res, std::exception_ptr e) {
            // A storage fault gives 503 and other faults give 500, so a client can tell them
            // apart. The exception's own text goes to the log, while the client gets a fixed one.
            try {
                std::rethrow_exception(e);
            } catch (const StoreError& err) {
                m_metrics.storeErrors++;
                std::fprintf(stderr, "orrivale-server: storage fault: %s\n", err.what());
                Error(res, 503, "storage unavailable");
            } catch (const std::exception& err) {
                std::fprintf(stderr, "orrivale-server: fault: %s\n", err.what());
                Error(res, 500, "request failed");
            } catch (...) {
                Error(res, 500, "request failed");
            }
        });
    // One line per request: what was asked and how it went, never a header or a body.
    // Counted before the answer is written, so a client that reads the metrics right after an
    // answer finds that answer counted; the line is logged once it went out.
    http.set_post_routing_handler([this](const httplib::Request&, httplib::Response& res) {
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t_started).count();
        // A thread that has not yet been through the pre-routing step still holds a zero start
        // time, which can look like an enormous duration. Values outside 0 to 3600 seconds are
        // recorded as 0.
        if (seconds < 0 || seconds > 3600) seconds = 0;
        t_seconds = seconds;
        m_metrics.Request(res.status, seconds);
    });
    http.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        std::fprintf(stderr, "%s %s %d %.2fms %s\n", req.method.c_str(), req.path.c_str(),
                     res.status, t_seconds * 1000.0, req.remote_addr.c_str());
    });

    using Handler = void (GameServer::*)(const httplib::Request&, httplib::Response&);
    // Adapts a member function to the callable the library expects. The routes capture this, so
    // the GameServer must outlive the serving.
    auto bind = [this](Handler h) {
        return [this, h](const httplib::Request& req, httplib::Response& res) {
            (this->*h)(req, res);
        };
    };
    http.Get("/v1/health", bind(&GameServer::Health));
    http.Get("/v1/metrics", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(m_metrics.Text(), "text/plain; version=0.0.4");
    });
    http.Post("/v1/players", bind(&GameServer::CreatePlayer));
    http.Put("/v1/players/me", bind(&GameServer::RenamePlayer));
    http.Post("/v1/scores", bind(&GameServer::SubmitScore));
    http.Get("/v1/leaderboards/best", bind(&GameServer::Leaderboard));
    http.Get("/v1/achievements", bind(&GameServer::Achievements));
    http.Get("/v1/savegame", bind(&GameServer::LoadSave));
    http.Put("/v1/savegame", bind(&GameServer::StoreSave));
}

void GameServer::Health(const httplib::Request&, httplib::Response& res) {
    // A StoreError thrown here reaches the exception handler, so the check then answers 503
    // instead of ok.
    int32_t schema = m_store->SchemaVersion();
    Answer(res, 200, json{{"status", "ok"}, {"db", m_store->Kind()}, {"schema", schema}});
}

// Makes an account without sign-in. The plain token appears only in the answer; the store receives
// its hash. Without an Idempotency-Key each accepted call asks for another account. A key must
// have 32 to 128 bytes, and "retried" tells the client whether the account was already there.
void GameServer::CreatePlayer(const httplib::Request& req, httplib::Response& res) {
    auto body = JsonObject(req.body);
    if (!body || !body->contains("name") || !(*body)["name"].is_string())
        return Error(res, 400, "expected {\"name\": text}");
    std::string name = PlayerName::Clean((*body)["name"].get<std::string>());
    if (name.empty()) return Error(res, 400, "empty name");
    const std::string key = req.get_header_value("Idempotency-Key");
    if (key.size() > kMaxIdempotencyKey) return Error(res, 400, "Idempotency-Key too long");
    if (!key.empty() && key.size() < kMinAccountKey)
        return Error(res, 400, "Idempotency-Key too short for an account");
    std::string token = PlayerToken::Generate();
    if (key.empty()) {
        int64_t id = m_store->CreatePlayer(name, PlayerToken::Hash(token), Now());
        return Answer(res, 201, json{{"id", id}, {"name", name}, {"token", token}});
    }
    // A retry after a lost answer: the same account, under a new token (the first one's only
    // copy was in the lost answer).
    const int64_t now = Now();
    // The time is read once, so the key expires exactly kAccountKeySeconds after the creation
    // time. The "account:" prefix keeps a key's hash apart from the token hash of the same text.
    // The id and name in the answer come from the store's result, not from this request.
    PlayerCreated made = m_store->CreatePlayerUnderKey(name, PlayerToken::Hash(token), now,
                                                       PlayerToken::Hash("account:" + key),
                                                       now + kAccountKeySeconds);
    Answer(res, 201,
           json{{"id", made.id}, {"name", made.name}, {"token", token}, {"retried", made.retried}});
}

void GameServer::RenamePlayer(const httplib::Request& req, httplib::Response& res) {
    // Sign-in comes before the body is parsed, so a bad token gets 401 even with a malformed body.
    auto player = Authenticate(req, res);
    if (!player) return;
    auto body = JsonObject(req.body);
    if (!body || !body->contains("name") || !(*body)["name"].is_string())
        return Error(res, 400, "expected {\"name\": text}");
    std::string name = PlayerName::Clean((*body)["name"].get<std::string>());
    if (name.empty()) return Error(res, 400, "empty name");
    m_store->RenamePlayer(player->id, name);
    // Answers the cleaned name, which may differ from the text that was sent.
    Answer(res, 200, json{{"id", player->id}, {"name", name}});
}

// Stores a score only after sign-in, the key check and an accepted verdict. The score is the
// verdict's; this handler reads none from the body.
void GameServer::SubmitScore(const httplib::Request& req, httplib::Response& res) {
    auto player = Authenticate(req, res);
    if (!player) return;
    std::string key = req.get_header_value("Idempotency-Key");
    if (key.size() > kMaxIdempotencyKey) return Error(res, 400, "Idempotency-Key too long");
    // Only the shape is tested: the parsed value is dropped and the verifier gets the original
    // text.
    if (!JsonObject(req.body)) return Error(res, 400, "expected a replay object");
    auto started = std::chrono::steady_clock::now();
    ReplayVerdict verdict = m_verifier->Verify(req.body);
    m_metrics.verifyMicros += std::chrono::duration_cast<std::chrono::microseconds>(
                                  std::chrono::steady_clock::now() - started)
                                  .count();
    if (!verdict.ok) {
        m_metrics.scoresRefused++;
        return Error(res, 422, verdict.reason.empty() ? "replay refused" : verdict.reason);
    }
    ScoreWrite w;
    w.playerId = player->id;
    w.score = verdict.score;
    // Decides what counts as the same submission: the client's key, else the verdict's replay id,
    // else a hash of the whole body. The prefixes keep the three kinds apart, so a client key abc
    // (key:abc) cannot match a replay id abc (replay:abc).
    w.idempotencyKey = !key.empty()                ? "key:" + key
                       : !verdict.replayId.empty() ? "replay:" + verdict.replayId
                                                   : "body:" + PlayerToken::Hash(req.body);
    w.unixSeconds = Now();
    w.week = WeekOf(w.unixSeconds);
    w.achievements = m_achievements.UnlockedBy(verdict.score);
    ScoreStored stored = m_store->SubmitScore(w);
    (stored.duplicate ? m_metrics.scoresRetried : m_metrics.scoresAccepted)++;
    // Ranks the score the store reports, on the all-time board. A duplicate also gets 201, marked
    // by "retried", so a client that lost the first answer can treat both alike.
    int64_t rank = m_store->RankOf(BoardSpan::ALL, w.week, stored.score);
    Answer(res, 201, json{{"score", stored.score}, {"rank", rank}, {"retried", stored.duplicate}});
}

// Open to anyone, except that around=me needs a token. The week is in the answer for both spans.
void GameServer::Leaderboard(const httplib::Request& req, httplib::Response& res) {
    std::string spanText = req.has_param("span") ? req.get_param_value("span") : "all";
    if (spanText != "all" && spanText != "week") return Error(res, 400, "span is all or week");
    BoardSpan span = spanText == "all" ? BoardSpan::ALL : BoardSpan::WEEK;
    int32_t limit = kDefaultRows;
    if (req.has_param("limit")) {
        try {
            // stoi throws for text that does not start with a number and for one out of range;
            // both end as the same 400.
            limit = std::stoi(req.get_param_value("limit"));
        } catch (...) {
            return Error(res, 400, "limit is a number");
        }
        if (limit < 1 || limit > kMaxRows) return Error(res, 400, "limit is 1 to 100");
    }
    const int64_t week = WeekOf(Now());
    json out{{"span", spanText}, {"week", week}};
    std::vector<BoardRow> rows;
    if (req.has_param("around")) {
        if (req.get_param_value("around") != "me") return Error(res, 400, "around is me");
        auto player = Authenticate(req, res);
        if (!player) return;
        // Half the limit goes to Around, but at least 1: the default 10 gives 5, and a limit of 1
        // would otherwise give 0.
        rows = m_store->Around(span, week, player->id, std::max(1, limit / 2));
        // Stays null when none of the returned rows belongs to the caller.
        out["me"] = nullptr;
        for (const auto& r : rows)
            if (r.playerId == player->id) out["me"] = Row(r);
    } else {
        rows = m_store->Top(span, week, limit);
    }
    json entries = json::array();
    for (const auto& r : rows) entries.push_back(Row(r));
    out["entries"] = std::move(entries);
    out["total"] = m_store->PlayerCount(span, week);
    Answer(res, 200, out);
}

void GameServer::Achievements(const httplib::Request& req, httplib::Response& res) {
    auto player = Authenticate(req, res);
    if (!player) return;
    std::vector<std::string> have = m_store->Achievements(player->id);
    json list = json::array();
    // Goes through the server's own table, so locked achievements are listed too, and a stored id
    // that the table does not have is left out.
    for (const auto& row : m_achievements.rows()) {
        bool unlocked = std::find(have.begin(), have.end(), row.id) != have.end();
        list.push_back(json{{"id", row.id}, {"score", row.score}, {"unlocked", unlocked}});
    }
    Answer(res, 200, json{{"achievements", list}});
}

void GameServer::LoadSave(const httplib::Request& req, httplib::Response& res) {
    auto player = Authenticate(req, res);
    if (!player) return;
    auto save = m_store->LoadSave(player->id);
    if (!save) return Error(res, 404, "no saved game");
    // The client needs this version again: StoreSave takes it as the base of the next save.
    Answer(res, 200,
           json{{"version", save->version}, {"data", save->data}, {"modified", save->modified}});
}

// Saves only on top of the version the client started from, so one device cannot silently
// overwrite another's newer game. The store makes that comparison; this handler checks the form
// and turns the outcome into 200 or 409.
void GameServer::StoreSave(const httplib::Request& req, httplib::Response& res) {
    auto player = Authenticate(req, res);
    if (!player) return;
    auto body = JsonObject(req.body);
    if (!body || !body->contains("version") || !(*body)["version"].is_number_integer() ||
        !body->contains("data") || !(*body)["data"].is_string())
        return Error(res, 400, "expected {\"version\": number, \"data\": base64}");
    int64_t base = (*body)["version"].get<int64_t>();
    std::string data = (*body)["data"].get<std::string>();
    // The data is kept as the text that was sent; it is not decoded here.
    if (base < 0 || !IsBase64(data)) return Error(res, 400, "bad version or data");
    SaveOutcome out = m_store->StoreSave(player->id, base, data, Now());
    if (!out.stored) {
        // The player's other device saved first: it gets the newer copy to reconcile with.
        return Answer(res, 409,
                      json{{"error", "a newer saved game exists"},
                           {"version", out.current.version},
                           {"data", out.current.data},
                           {"modified", out.current.modified}});
    }
    Answer(res, 200, json{{"version", out.current.version}, {"modified", out.current.modified}});
}
