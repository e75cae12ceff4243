/*
 * Queues requests from the game's thread, sends them one at a time on a worker, and runs the
 * callbacks when Pump is called. Send appends to m_jobs and wakes the worker; WorkerLoop puts each
 * answer with its callback into m_ready; Pump empties that list. m_mutex guards both queues and
 * m_stop, and is not held during network traffic or a callback.
 */
#include "platform/desktop/HttpTransport.h"

#include <httplib.h>

#include <cstdlib>

struct HttpTransport::Client {
    explicit Client(const std::string& url) : http(url) {
        http.set_connection_timeout(2, 0);
        http.set_read_timeout(5, 0);
        http.set_write_timeout(5, 0);
        // A request goes out as head then body: without this the body waits on the server's
        // delayed acknowledgement, some 40 ms a request.
        http.set_tcp_nodelay(true);
    }
    // A method other than GET or PUT goes out as a POST.
    OnlineAnswer Send(const OnlineRequest& r) {
        httplib::Headers h;
        if (!r.token.empty()) h.emplace("Authorization", "Bearer " + r.token);
        if (!r.key.empty()) h.emplace("Idempotency-Key", r.key);
        httplib::Result res = r.method == "GET" ? http.Get(r.path.c_str(), h)
                              : r.method == "PUT"
                                  ? http.Put(r.path.c_str(), h, r.body, "application/json")
                                  : http.Post(r.path.c_str(), h, r.body, "application/json");
        OnlineAnswer a;
        if (!res) return a;
        a.status = res->status;
        a.body = res->body;
        // atoi reads a number of seconds; the header's date form starts with a letter and gives 0.
        if (res->has_header("Retry-After"))
            a.retryAfter = std::atoi(res->get_header_value("Retry-After").c_str());
        return a;
    }
    httplib::Client http;
};

HttpTransport::HttpTransport(const std::string& baseUrl)
    : m_client(std::make_unique<Client>(baseUrl)) {
    m_worker = std::thread([this] { WorkerLoop(); });
}

// WorkerLoop looks at m_stop only between requests, so the join can wait for the one in progress;
// jobs still queued are not sent.
HttpTransport::~HttpTransport() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable()) m_worker.join();
}

void HttpTransport::Send(OnlineRequest request, Done done) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.emplace_back(std::move(request), std::move(done));
    }
    m_wake.notify_all();
}

void HttpTransport::Pump() {
    std::vector<std::pair<Done, OnlineAnswer>> ready;
    {
        std::lock_guard lock(m_mutex);
        if (m_ready.empty()) return;
        // With the list swapped out the callbacks run unlocked, so one may call Send, which takes
        // the same non-recursive mutex.
        ready.swap(m_ready);
    }
    for (auto& [done, answer] : ready)
        if (done) done(std::move(answer));
}

void HttpTransport::WorkerLoop() {
    for (;;) {
        std::pair<OnlineRequest, Done> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || !m_jobs.empty(); });
            if (m_stop) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        OnlineAnswer answer = m_client->Send(job.first);
        std::lock_guard lock(m_mutex);
        m_ready.emplace_back(std::move(job.second), std::move(answer));
    }
}
