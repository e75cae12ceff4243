/*
 * Checks the static event queue through its public calls: events come back oldest first, a
 * finished event stays at the front until it is removed, and an empty queue accepts both reading
 * and removing. The queue is shared by the whole process, so the fixture resets it before and
 * after each test.
 */
#include "constellation/EventManager.h"

#include <gtest/gtest.h>

#include "constellation/EventNewBlock.h"

namespace {
class EventManagerTest : public testing::Test {
  protected:
    void SetUp() override { EventManager::ResetForTests(); }
    void TearDown() override { EventManager::ResetForTests(); }
};
}  // namespace

TEST_F(EventManagerTest, EmptyQueueAnswersNothingAndRemoveIsHarmless) {
    EXPECT_FALSE(EventManager::IsEnableEvent());
    EXPECT_EQ(EventManager::GetNextEvent(), nullptr);
    EventManager::RemoveEvent();
    EXPECT_FALSE(EventManager::IsEnableEvent());
}

TEST_F(EventManagerTest, EventsPlayFirstInFirstOutUntilComplete) {
    BlockData a, b;
    a.index = 4;
    b.index = 9;
    EventManager::AddEvent(std::make_shared<EventNewBlock>(a));
    EventManager::AddEvent(std::make_shared<EventNewBlock>(b));
    auto first = std::dynamic_pointer_cast<EventNewBlock>(EventManager::GetNextEvent());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->newBlockData.index, 4);
    EXPECT_FALSE(first->IsComplete());
    first->IsCompleteEffect = true;  // the popup closed
    // Completion alone does not advance the queue; index 9 comes up only after RemoveEvent.
    EXPECT_TRUE(EventManager::GetNextEvent()->IsComplete());
    EventManager::RemoveEvent();
    auto second = std::dynamic_pointer_cast<EventNewBlock>(EventManager::GetNextEvent());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->newBlockData.index, 9);
    EventManager::RemoveEvent();
    EXPECT_FALSE(EventManager::IsEnableEvent());
}
