/*
 * Steps an Animator through hand-advanced time and checks the pose it writes to its parent node,
 * the events it raises and its playback clock. Each test adds clips to the fixture's animator,
 * plays one and steps frames. Event names gather in the fixture's log in the order they were
 * raised, ready to compare with the expected sequence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Debug.h"
#include "engine/Routine.h"
#include "engine/Time.h"

namespace {

// A view with an animator child and a log of the events it raised.
struct AnimatorFixture : ::testing::Test {
    AnimatorFixture() {
        // Time is static, so it is reset before and after each test to keep one test's clock and
        // time scale out of the next.
        Time::Reset();
        anim = view->AddChild<Animator>();
        anim->onEvent.Add([this](const std::string& e) { events.push_back(e); });
    }
    ~AnimatorFixture() override { Time::Reset(); }
    void Step(float dt) {
        // Time moves first so that this frame's tree update already sees dt.
        Time::Advance(dt);
        root.UpdateTree();
        RoutineScheduler::Tick();
        Node::ProcessDestroyed();
    }
    // Must be declared before view, whose initializer calls AddChild on it.
    Node root{"root"};
    Node* view = root.AddChild<Node>("view");
    Animator* anim = nullptr;
    std::vector<std::string> events;
};

using Strings = std::vector<std::string>;

}  // namespace

TEST_F(AnimatorFixture, TracksInterpolateBetweenKeysAndHoldOutside) {
    float alpha = -1;
    anim->AddClip("Show", 1.0f)
        .Scale({{0, {0, 0, 1}}, {0.5f, {2, 2, 1}}, {1, {1, 1, 1}}})
        .Position({{0, {0, -10, 0}}, {1, {0, 10, 0}}})
        .EulerZ({{0.25f, 0}, {0.75f, 90}})
        .Value(
            {{0, 0}, {1, 1}}, [&](float a) { alpha = a; }, AnimatorClip::EaseInCubic);
    struct Case {
        float t, scale, y, z, alpha;
    };
    // At 0.25 the scale is halfway from 0 to 2, giving 1, and the eased alpha is 0.25 cubed,
    // 0.015625. The rotation keys span only 0.25 to 0.75, so time 0 holds the first key and time 1
    // holds the last, 90.
    const Case cases[] = {
        {0.0f, 0.0f, -10, 0, 0},     {0.25f, 1.0f, -5, 0, 0.015625f},
        {0.5f, 2.0f, 0, 45, 0.125f}, {0.75f, 1.5f, 5, 90, 0.421875f},
        {1.0f, 1.0f, 10, 90, 1.0f},
    };
    for (const Case& c : cases) {
        // Play applies the pose at the start position at once, so no frame is stepped.
        anim->Play("Show", c.t);
        EXPECT_FLOAT_EQ(view->localScale().x, c.scale) << c.t;
        EXPECT_FLOAT_EQ(view->localScale().z, 1.0f) << c.t;
        EXPECT_FLOAT_EQ(view->localPosition().y, c.y) << c.t;
        EXPECT_FLOAT_EQ(view->localEulerAngles().z, c.z) << c.t;
        EXPECT_NEAR(alpha, c.alpha, 1e-6f) << c.t;
    }
}

TEST_F(AnimatorFixture, EndEventFiresOnceWithTheFinalPoseApplied) {
    float scaleAtEvent = 0;
    anim->AddClip("PopupOpen", 0.2f)
        .Scale({{0, {0.5f, 0.5f, 1}}, {0.2f, {1, 1, 1}}}, AnimatorClip::EaseOutBack)
        .AddEvent(0.1f, "Half")
        .AddEvent(0.2f, "OnCompleteOpenAniamtion");
    anim->onEvent.Add([&](const std::string&) { scaleAtEvent = view->localScale().x; });
    anim->Play("PopupOpen");
    EXPECT_FLOAT_EQ(view->localScale().x, 0.5f);  // the first pose shows before any frame
    Step(0.05f);
    EXPECT_TRUE(events.empty());
    Step(0.05f);
    EXPECT_EQ(events, (Strings{"Half"}));
    Step(0.05f);
    EXPECT_TRUE(anim->isPlaying());
    Step(0.5f);  // a long frame lands past the end
    EXPECT_EQ(events, (Strings{"Half", "OnCompleteOpenAniamtion"}));
    EXPECT_FLOAT_EQ(scaleAtEvent, 1.0f);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 1.0f);
    for (int i = 0; i < 5; ++i) Step(0.1f);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(AnimatorFixture, HandlerThatSwitchesStateEndsTheOldClipsEvents) {
    // Both events share one time, so a single update reaches both; End's handler switches state
    // first and Late is dropped.
    anim->AddClip("PopupClose", 0.1f).AddEvent(0.1f, "End").AddEvent(0.1f, "Late");
    anim->AddClip("Wait", 0).AddEvent(0, "WaitStart");
    anim->onEvent.Add([&](const std::string& e) {
        if (e == "End") anim->Play("Wait");
    });
    anim->Play("PopupClose");
    Step(0.2f);
    EXPECT_EQ(events, (Strings{"End"}));
    EXPECT_TRUE(anim->IsInState("Wait"));
    Step(0.016f);  // the new state's own events run from its next update
    EXPECT_EQ(events, (Strings{"End", "WaitStart"}));
    Step(0.016f);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(AnimatorFixture, LoopingClipRaisesItsEventsEveryLap) {
    anim->AddClip("TUTORIAL_01", 0.5f).SetLoop(true).AddEvent(0.0f, "Lap").AddEvent(0.25f, "Mid");
    anim->Play("TUTORIAL_01");
    Step(0.1f);
    EXPECT_EQ(events, (Strings{"Lap"}));
    Step(1.0f);  // two laps in one frame
    // Playback goes from 0.1 to 1.1: Mid at 0.25, Lap at 0.5, Mid at 0.75, Lap at 1.0. Dividing
    // 1.1 by 0.5 gives 2.2, so normalizedTime keeps counting past 1 in a loop.
    EXPECT_EQ(events, (Strings{"Lap", "Mid", "Lap", "Mid", "Lap"}));
    EXPECT_NEAR(anim->normalizedTime(), 2.2f, 1e-4f);
    EXPECT_TRUE(anim->isPlaying());
}

TEST_F(AnimatorFixture, UnscaledModeRunsWhileGameTimeIsStopped) {
    anim->AddClip("Fade", 1.0f).AddEvent(1.0f, "Done");
    Time::timeScale = 0;
    anim->Play("Fade");
    Step(0.5f);
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 0.0f);
    // Switching the mode keeps the position, so two half-second steps reach the event at 1.0.
    anim->updateMode = Animator::UPDATE_MODE::UnscaledTime;
    Step(0.5f);
    Step(0.5f);
    EXPECT_EQ(events, (Strings{"Done"}));
}

TEST_F(AnimatorFixture, InactiveOwnerHoldsPlaybackAndUnknownStateKeepsCurrent) {
    anim->AddClip("Spin", 1.0f).EulerZ({{0, 0}, {1, 360}});
    anim->Play("Spin");
    Step(0.25f);
    view->SetActive(false);
    // This half second passes while the owner is inactive and must not count.
    Step(0.5f);
    view->SetActive(true);
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 0.25f);

    Debug::Capture cap;
    anim->Play("NoSuchState");
    EXPECT_TRUE(cap.Contains("no state NoSuchState"));
    EXPECT_TRUE(anim->IsInState("Spin"));
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 0.25f);
}

TEST_F(AnimatorFixture, StartingMidwaySkipsEarlierEvents) {
    anim->AddClip("Walk", 1.0f).AddEvent(0.2f, "A").AddEvent(0.8f, "B");
    // Starts beyond A at 0.2; the step then runs to 1.1 and passes only B.
    anim->Play("Walk", 0.5f);
    Step(0.6f);
    EXPECT_EQ(events, (Strings{"B"}));
}
