#pragma once
// The consent check that must pass before the ad network starts: update the consent
// information, show the form where one is required, then start only if ads may be
// requested. A failed update, or an answer that allows no ads, leaves the network unstarted
// for the run.
#include <cstdint>
#include <functional>
#include <string>

class GDPRManager {
  public:
    using Callback = std::function<void()>;
    // The outcome, for logs and tests.
    enum class RESULT : int32_t { PENDING = 0, STARTED = 1, UPDATE_ERROR = 2, NOT_ALLOWED = 3 };

    void CheckGDPR(Callback onComplete);
    RESULT result() const { return m_result; }

  private:
    void OnUpdated(const std::string* error);
    void OnFormDismissed(const std::string* error);

    Callback m_onComplete;
    RESULT m_result = RESULT::PENDING;
};
