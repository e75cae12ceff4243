#pragma once
// The ad network's user-consent library, as the consent check uses it. Errors come back as
// a message (null: no error).
#include <cstdint>
#include <functional>
#include <string>

// What ad requests may carry. Ad networks serve ads without consent too: chosen without the
// player's data (non-personalised), so a refusal never costs the player an ad or a reward.
enum class ADS_CONSENT : int32_t {
    UNKNOWN = 0,          // the check has not ended, or the library knows nothing
    NOT_REQUIRED = 1,     // no consent is asked here
    PERSONALISED = 2,     // the player agreed
    NON_PERSONALISED = 3  // the player refused, or has not been able to answer yet
};

class IConsentService {
  public:
    using ErrorCallback = std::function<void(const std::string* error)>;

    virtual ~IConsentService() = default;
    // Asks whether consent is needed here and what the player said before.
    virtual void RequestConsentInfoUpdate(bool tagForUnderAgeOfConsent,
                                          ErrorCallback onUpdated) = 0;
    // Shows the consent form when one is required; ends at once otherwise.
    virtual void LoadAndShowConsentFormIfRequired(ErrorCallback onDismissed) = 0;
    // Whether ads of any kind may be requested (the check has ended with an answer).
    virtual bool CanRequestAds() const = 0;
    virtual ADS_CONSENT GetAdsConsent() const = 0;
    // Whether this player is asked at all (the settings offer the choice only then).
    virtual bool IsConsentRequired() const = 0;
    // The player's answer given on the game's own screens (the privacy box, the settings): kept
    // as the form's answer is, so the next requests and the next start follow it.
    virtual void SetPersonalisedAds(bool agree) = 0;
};
