#pragma once
// One analytics back end; the game only starts it.
class IBaseAnalytics {
  public:
    virtual ~IBaseAnalytics() = default;
    virtual void Init() = 0;
};
