/*
 * Counts answered requests and renders the totals as Prometheus text. Request updates atomics
 * without a lock, and Text loads them one after another, so a scrape during traffic may mix
 * slightly different moments. The resident memory is not stored but read from the system on each
 * scrape.
 */
#include "server/ServerMetrics.h"

#include <unistd.h>

#include <fstream>

void ServerMetrics::Request(int status, double seconds) {
    int cls = status / 100;
    // Integer division gives the class: 404 / 100 = 4 counts as 4xx, while 0 or 700 falls into
    // slot 0.
    m_byClass[cls >= 1 && cls <= 5 ? cls : 0]++;
    m_requests++;
    // Kept as whole microseconds so the sum is an integer atomic: 0.0015 s adds 1500, and a
    // smaller fraction is cut off.
    m_micros += (int64_t)(seconds * 1e6);
}

std::string ServerMetrics::Text() const {
    std::string out;
    // Writes one metric without labels, with its HELP and TYPE lines. The labelled counter and the
    // summary are built by hand because several samples share one header there.
    auto line = [&](const char* name, const char* type, const char* help, int64_t value) {
        out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n" +
               name + " " + std::to_string(value) + "\n";
    };
    out +=
        "# HELP orrivale_requests_total Requests answered, by status class.\n"
        "# TYPE orrivale_requests_total counter\n";
    // Indexed like m_byClass, so the order and length of the two must stay in step.
    static const char* kClass[] = {"other", "1xx", "2xx", "3xx", "4xx", "5xx"};
    for (size_t i = 0; i < m_byClass.size(); ++i)
        out += std::string("orrivale_requests_total{status=\"") + kClass[i] + "\"} " +
               std::to_string(m_byClass[i].load()) + "\n";
    out +=
        "# HELP orrivale_request_seconds Time spent answering requests.\n"
        "# TYPE orrivale_request_seconds summary\n"
        "orrivale_request_seconds_sum " +
        std::to_string((double)m_micros.load() / 1e6) + "\norrivale_request_seconds_count " +
        std::to_string(m_requests.load()) + "\n";
    line("orrivale_scores_accepted_total", "counter", "Scores the verifier reproduced and stored.",
         scoresAccepted);
    line("orrivale_scores_refused_total", "counter", "Replays the verifier refused.",
         scoresRefused);
    line("orrivale_scores_retried_total", "counter", "Submissions already stored under their key.",
         scoresRetried);
    line("orrivale_rate_limited_total", "counter", "Requests answered 429.", rateLimited);
    line("orrivale_bad_tokens_total", "counter", "Requests with an unknown token.", badTokens);
    line("orrivale_store_errors_total", "counter", "Database faults answered 503.", storeErrors);
    line("orrivale_verify_microseconds_total", "counter", "Time spent replaying submissions.",
         verifyMicros);
    long pages = 0, resident = 0;
    std::ifstream statm("/proc/self/statm");
    // The first two fields are total and resident size in pages, hence the page size factor below.
    // If they cannot be read, the gauge is left out rather than reported as 0.
    if (statm >> pages >> resident)
        line("orrivale_resident_bytes", "gauge", "Resident memory of this process.",
             (int64_t)resident * sysconf(_SC_PAGESIZE));
    return out;
}
