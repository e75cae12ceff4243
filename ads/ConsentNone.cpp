/*
 * Both requests call back before returning, with a pointer to a local text valid only during that
 * call.
 */
#include "ads/ConsentNone.h"

#include <string>

void ConsentNone::RequestConsentInfoUpdate(bool, ErrorCallback onUpdated) {
    const std::string why = kNotAvailable;
    if (onUpdated) onUpdated(&why);
}

void ConsentNone::LoadAndShowConsentFormIfRequired(ErrorCallback onDismissed) {
    const std::string why = kNotAvailable;
    if (onDismissed) onDismissed(&why);
}
