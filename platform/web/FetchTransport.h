#pragma once
// The browser's way to the server: emscripten's fetch, asynchronous, answered by the page's
// event loop between frames. The server must allow the page's origin (CORS). Only the
// browser build has this file.
#include <memory>
#include <string>

#include "platform/desktop/OnlineTransport.h"

class FetchTransport : public IOnlineTransport {
  public:
    static constexpr unsigned kTimeoutMs = 8000;

    // baseUrl: "http://host:port" or "https://host".
    explicit FetchTransport(std::string baseUrl);
    ~FetchTransport() override;

    void Send(OnlineRequest request, Done done) override;

  private:
    std::string m_baseUrl;
    // Fetches still out when this transport goes hold it weakly and drop their answers.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
