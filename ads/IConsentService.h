#pragma once
// The ad network's user-consent library, as the consent check uses it. Errors come back as
// a message (null: no error).
#include <functional>
#include <string>

class IConsentService {
  public:
    using ErrorCallback = std::function<void(const std::string* error)>;

    virtual ~IConsentService() = default;
    // Asks whether consent is needed here and what the player said before.
    virtual void RequestConsentInfoUpdate(bool tagForUnderAgeOfConsent,
                                          ErrorCallback onUpdated) = 0;
    // Shows the consent form when one is required; ends at once otherwise.
    virtual void LoadAndShowConsentFormIfRequired(ErrorCallback onDismissed) = 0;
    virtual bool CanRequestAds() const = 0;
};
