#pragma once
// The consent check before the ad network starts: update the consent information, show the
// form where one is required, then start with what the answer allows. A refusal, a form that
// fails to load and an update that fails all still start the network, with non-personalised
// requests (a failed form asks again at the next start); only a library that knows nothing at
// all (a platform without one) leaves the network unstarted.
#include <cstdint>
#include <functional>
#include <string>

class GDPRManager {
  public:
    using Callback = std::function<void()>;
    // The outcome, for logs and tests.
    enum class RESULT : int32_t {
        PENDING = 0,
        STARTED = 1,
        UPDATE_ERROR = 2,  // started non-personalised
        NOT_ALLOWED = 3,   // not started: the library has no answer
        FORM_ERROR = 4     // started with what the library knew (non-personalised when nothing)
    };

    void CheckGDPR(Callback onComplete);
    RESULT result() const { return m_result; }

  private:
    void OnUpdated(const std::string* error);
    void OnFormDismissed(const std::string* error);
    void Finish(RESULT result);

    Callback m_onComplete;
    RESULT m_result = RESULT::PENDING;
};
