/*
 * Keeps one shared queue of events: callers look at the front event, then remove it in a separate
 * step.
 */
#include "constellation/EventManager.h"

std::deque<std::shared_ptr<BaseEvent>>& EventManager::m_listEvents() {
    // Created on first use, so it exists whenever it is called.
    static std::deque<std::shared_ptr<BaseEvent>> events;
    return events;
}

void EventManager::AddEvent(std::shared_ptr<BaseEvent> newEvent) {
    if (newEvent) m_listEvents().push_back(std::move(newEvent));
}

bool EventManager::IsEnableEvent() {
    return !m_listEvents().empty();
}

std::shared_ptr<BaseEvent> EventManager::GetNextEvent() {
    if (m_listEvents().empty()) return nullptr;
    // The event stays queued, so repeated calls return the same one until RemoveEvent.
    return m_listEvents().front();
}

void EventManager::RemoveEvent() {
    if (!m_listEvents().empty()) m_listEvents().pop_front();
}

void EventManager::ResetForTests() {
    m_listEvents().clear();
}
