#pragma once
// How the online game service reaches its server: one request at a time or several, answered
// later on the game's own thread (the desktop's worker thread hands its answers over in Pump;
// the browser's fetches answer between frames). Nothing here blocks a frame.
#include <functional>
#include <string>

struct OnlineRequest {
    std::string method;  // "GET", "POST", "PUT"
    std::string path;    // "/v1/scores"
    std::string body;    // JSON, or empty
    std::string token;   // the bearer token, or empty
    std::string key;     // the Idempotency-Key, or empty
};

struct OnlineAnswer {
    int status = -1;  // -1: no answer at all (server down, no route, timed out)
    std::string body;
    int retryAfter = 0;  // seconds, when the server said so and the transport could read it
};

class IOnlineTransport {
  public:
    using Done = std::function<void(OnlineAnswer)>;
    virtual ~IOnlineTransport() = default;
    // done runs on the game's thread, never inside Send; answers still owed when the
    // transport is destroyed are dropped.
    virtual void Send(OnlineRequest request, Done done) = 0;
    // Runs the answers that are ready (every frame).
    virtual void Pump() {}
};
