/*
 * Doubles the wait after each failed load up to the cap, and clears it on success.
 */
#include "ads/AdRetryBackoff.h"

#include <algorithm>

void AdRetryBackoff::OnFail(float now) {
    m_delay = m_delay <= 0 ? kFirstDelay : std::min(m_delay * 2, kMaxDelay);
    m_nextTime = now + m_delay;
}

void AdRetryBackoff::OnSuccess() {
    m_delay = 0;
    m_nextTime = 0;
}
