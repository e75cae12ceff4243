#pragma once
// Spaces out the reloads of a unit whose loads keep failing: a failed unit may ask again
// after 2 s, then 4, 8, ... up to 64 s; a success starts over. Without it a screen that
// asks for a failed unit's state every frame would fire a request every frame.
class AdRetryBackoff {
  public:
    static constexpr float kFirstDelay = 2.0f;
    static constexpr float kMaxDelay = 64.0f;

    // May a reload start at time now (seconds since start)?
    bool IsReady(float now) const { return now >= m_nextTime; }
    void OnFail(float now);
    void OnSuccess();
    float delay() const { return m_delay; }

  private:
    float m_delay = 0;
    float m_nextTime = 0;
};
