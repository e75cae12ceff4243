/*
 * Runs particle bursts on a hand-driven clock and checks the quads they draw. A test sets the
 * fields while the system is inactive, then activates it to start the burst. Step moves the global
 * Time on before updating the tree, and Drawn rebuilds the list whose items the tests then
 * inspect.
 */
#include <gtest/gtest.h>

#include "engine/DrawList.h"
#include "engine/ParticleSystem.h"
#include "engine/Time.h"

namespace {

struct ParticleFixture : ::testing::Test {
    ParticleFixture() {
        Time::Reset();
        fx = root.AddChild<ParticleSystem>("fx");
        fx->SetActive(false);
        fx->count = 12;
        fx->lifetimeMin = 0.5f;
        fx->lifetimeMax = 1.0f;
        // Equal bounds leave nothing to chance in speed and angle, so positions can be computed;
        // lifetimes still vary from 0.5 to 1.
        fx->speedMin = fx->speedMax = 2.0f;
        fx->angleMin = fx->angleMax = 0;  // all to the right
        fx->startSize = 0.4f;
        fx->endSize = 0.0f;
        fx->startColor = {1, 1, 1, 1};
        fx->endColor = {1, 0, 0, 0};
    }
    ~ParticleFixture() override { Time::Reset(); }
    void Step(float dt) {
        Time::Advance(dt);
        root.UpdateTree();
    }
    // Clearing the list ends the use of item references taken from an earlier call.
    size_t Drawn() {
        list.Clear();
        root.CollectDrawTree(list);
        return list.size();
    }
    Node root{"root"};
    ParticleSystem* fx = nullptr;
    DrawList list;
};

}  // namespace

TEST_F(ParticleFixture, BurstOnActivationDiesAfterItsLifetime) {
    Step(0.1f);
    EXPECT_EQ(Drawn(), 0u);  // inactive: no burst yet
    fx->SetActive(true);
    EXPECT_EQ(fx->aliveCount(), 12);
    Step(0.25f);
    ASSERT_EQ(Drawn(), 12u);
    for (const DrawItem& it : list.items()) {
        EXPECT_TRUE(it.solid);
        EXPECT_NEAR((it.x0 + it.x1) * 0.5f, 0.5f, 1e-5f);  // 2 units/s for 0.25 s
        // At age 0.25 a lifetime of 1 gives size 0.3 and one of 0.5 gives 0.2; the tolerance
        // covers both.
        EXPECT_NEAR(it.x1 - it.x0, 0.4f * (1 - 0.25f / 1.0f), 0.2f);
        EXPECT_LT(it.color.a, 1.0f);
    }
    for (int i = 0; i < 4; ++i) Step(0.2f);  // 1.05 s: past the longest lifetime
    EXPECT_EQ(fx->aliveCount(), 0);
    EXPECT_EQ(Drawn(), 0u);
}

TEST_F(ParticleFixture, ReactivationReplaysTheBurst) {
    fx->SetActive(true);
    Step(2.0f);
    ASSERT_FALSE(fx->isAlive());
    fx->SetActive(false);
    fx->SetActive(true);
    EXPECT_EQ(fx->aliveCount(), 12);
    Step(0.1f);
    EXPECT_EQ(Drawn(), 12u);
    // Replaying mid-flight restarts every particle from the origin.
    fx->SetActive(false);
    fx->SetActive(true);
    // This step moves a new particle only 0.0002 units, while one kept from the previous burst
    // would already be 0.2 out.
    Step(0.0001f);
    EXPECT_EQ(Drawn(), 12u);
    for (const DrawItem& it : list.items()) EXPECT_NEAR((it.x0 + it.x1) * 0.5f, 0, 1e-3f);
}

TEST_F(ParticleFixture, GravityBendsThePathAndSpriteSetsTheQuad) {
    Sprite star;
    star.texture = reinterpret_cast<SDL_Texture*>(&star);  // never dereferenced here
    star.rect = {0, 0, 20, 10};
    fx->sprite = &star;
    fx->gravity = 10;
    fx->count = 1;
    fx->lifetimeMin = fx->lifetimeMax = 5;
    fx->SetActive(true);
    // Small steps keep the summed fall near the exact 1.25: adding speed before or after moving
    // gives 1.375 or 1.125, both within 0.15.
    for (int i = 0; i < 10; ++i) Step(0.05f);  // 0.5 s
    ASSERT_EQ(Drawn(), 1u);
    const DrawItem& it = list.items()[0];
    EXPECT_EQ(it.texture, star.texture);
    EXPECT_NEAR((it.y0 + it.y1) * 0.5f, -0.5f * 10 * 0.25f, 0.15f);  // about g t^2 / 2 down
    // The ratio is 10 / 20 from the sprite's rect, and holds while the particle shrinks.
    EXPECT_NEAR((it.y1 - it.y0) / (it.x1 - it.x0), 0.5f, 1e-5f);

    Sprite missing;  // no texture: nothing is drawn, the burst still runs
    fx->sprite = &missing;
    EXPECT_EQ(Drawn(), 0u);
    EXPECT_TRUE(fx->isAlive());
}
