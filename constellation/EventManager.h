#pragma once
// The first-in-first-out queue of in-game events; lives for the whole run, never stored.
#include <deque>
#include <memory>

#include "constellation/BaseEvent.h"

class EventManager {
  public:
    static void AddEvent(std::shared_ptr<BaseEvent> newEvent);
    static bool IsEnableEvent();
    // The first event, or nothing when the queue is empty.
    static std::shared_ptr<BaseEvent> GetNextEvent();
    // Drops the first event; nothing when empty.
    static void RemoveEvent();
    static void ResetForTests();

  private:
    static std::deque<std::shared_ptr<BaseEvent>>& m_listEvents();
};
