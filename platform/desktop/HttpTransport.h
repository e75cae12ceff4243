#pragma once
// The desktop's way to the server: cpp-httplib's client on a worker thread of its own, the
// requests in the order they were sent, the answers run by Pump on the game's thread.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/desktop/OnlineTransport.h"

class HttpTransport : public IOnlineTransport {
  public:
    // baseUrl: "http://host:port" or "https://host".
    explicit HttpTransport(const std::string& baseUrl);
    ~HttpTransport() override;
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    void Send(OnlineRequest request, Done done) override;
    void Pump() override;

  private:
    struct Client;
    void WorkerLoop();

    std::unique_ptr<Client> m_client;  // used on the worker only
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::pair<OnlineRequest, Done>> m_jobs;
    std::vector<std::pair<Done, OnlineAnswer>> m_ready;
    bool m_stop = false;
    std::thread m_worker;
};
