#include "platform/web/FetchTransport.h"

#include <emscripten/fetch.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

// What a fetch keeps until its answer: the body is read from the heap when the request is
// sent, the header texts are copied by emscripten, the rest is for the answer.
struct Pending {
    std::weak_ptr<bool> alive;
    IOnlineTransport::Done done;
    std::string body;
    std::vector<std::string> headers;
};

void Finished(emscripten_fetch_t* fetch) {
    auto* pending = static_cast<Pending*>(fetch->userData);
    OnlineAnswer answer;
    // 0: no answer (refused, no route, timed out, or a CORS refusal the page may not read).
    if (fetch->status != 0) {
        answer.status = fetch->status;
        if (fetch->data && fetch->numBytes > 0)
            answer.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    }
    emscripten_fetch_close(fetch);
    if (pending->alive.lock() && pending->done) pending->done(std::move(answer));
    delete pending;
}

}  // namespace

FetchTransport::FetchTransport(std::string baseUrl) : m_baseUrl(std::move(baseUrl)) {
    while (!m_baseUrl.empty() && m_baseUrl.back() == '/') m_baseUrl.pop_back();
}

FetchTransport::~FetchTransport() = default;

void FetchTransport::Send(OnlineRequest request, Done done) {
    auto* pending = new Pending{m_alive, std::move(done), std::move(request.body), {}};
    if (!pending->body.empty()) pending->headers = {"Content-Type", "application/json"};
    if (!request.token.empty()) {
        pending->headers.push_back("Authorization");
        pending->headers.push_back("Bearer " + request.token);
    }
    if (!request.key.empty()) {
        pending->headers.push_back("Idempotency-Key");
        pending->headers.push_back(request.key);
    }
    std::vector<const char*> headers;
    for (const auto& h : pending->headers) headers.push_back(h.c_str());
    headers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, request.method.c_str(), sizeof(attr.requestMethod) - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = kTimeoutMs;
    attr.requestHeaders = headers.data();
    if (!pending->body.empty()) {
        attr.requestData = pending->body.data();
        attr.requestDataSize = pending->body.size();
    }
    attr.userData = pending;
    attr.onsuccess = Finished;
    attr.onerror = Finished;
    const std::string url = m_baseUrl + request.path;
    emscripten_fetch(&attr, url.c_str());
}
