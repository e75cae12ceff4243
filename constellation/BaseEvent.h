#pragma once
// An in-game event waiting in the queue that the game flow plays after each placement.
class BaseEvent {
  public:
    virtual ~BaseEvent() = default;
    virtual bool IsComplete() const { return true; }
};
