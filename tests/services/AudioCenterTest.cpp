/*
 * Drives the AudioCenter facade and checks what comes out at the other end: the fixture's played
 * list for the default backend, or the calls list of a backend supplied through the factory.
 * Sounds go by an id that LoadSound returns for a name, and that id stays the same through
 * reloads, unloading and a missing file. A play call reaches the engine only while its id is
 * loaded, so the tests load first and then compare names and volumes.
 */
#include <gtest/gtest.h>

#include "SoundFixture.h"
#include "services/AudioCenterOthers.h"

namespace {

class AudioCenterTest : public SoundFixture {};

TEST_F(AudioCenterTest, SameNameSameIdAndReloadReplaces) {
    AudioCenter* center = AudioCenter::Instance();
    int32_t a = center->LoadSound("button");
    int32_t b = center->LoadSound("button");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, center->LoadSound("grip"));
    auto* others = dynamic_cast<AudioCenterOthers*>(center->audioCenter);
    ASSERT_NE(others, nullptr);
    // Three loads leave two entries, because the second "button" replaces the first instead of
    // adding to the count.
    EXPECT_EQ(others->loadedCount(), 2u);
}

TEST_F(AudioCenterTest, PlayFormsForwardTheirVolume) {
    AudioCenter* center = AudioCenter::Instance();
    int32_t id = center->LoadSound("grip");
    center->PlaySound(id);
    center->PlaySound(id, 0.3f);
    // The left and right volumes are merged into one by averaging: (0.2 + 0.6) / 2 = 0.4, which is
    // what played[2] must show. The form without a volume plays at 1.
    center->PlaySound(id, 0.2f, 0.6f, 1, 3, 2.0f);
    ASSERT_EQ(played.size(), 3u);
    EXPECT_FLOAT_EQ(played[0].volume, 1.0f);
    EXPECT_FLOAT_EQ(played[1].volume, 0.3f);
    EXPECT_FLOAT_EQ(played[2].volume, 0.4f);
    for (const Played& p : played) EXPECT_EQ(p.name, "grip");
}

TEST_F(AudioCenterTest, UnknownAndUnloadedIdsPlayNothing) {
    AudioCenter* center = AudioCenter::Instance();
    int32_t id = center->LoadSound("edge");
    // Unloading makes the id silent but does not give it to another sound. Playing it, or playing
    // or unloading an id that was never loaded, is a quiet no-op.
    center->UnloadSound(id);
    center->PlaySound(id, 1.0f);
    center->PlaySound(12345);
    center->UnloadSound(12345);
    EXPECT_TRUE(played.empty());
    // Loading again brings it back.
    EXPECT_EQ(center->LoadSound("edge"), id);
    center->PlaySound(id);
    EXPECT_EQ(played.size(), 1u);
}

TEST_F(AudioCenterTest, MissingFileKeepsItsIdAndStaysSilent) {
    AudioCenter* center = AudioCenter::Instance();
    int32_t id = center->LoadSound("no_such_sound");
    // The id is computed from the name alone, so it can be known without loading and does not
    // depend on the file being there.
    EXPECT_EQ(id, AudioCenterOthers::SoundId("no_such_sound"));
    center->PlaySound(id);  // reaches the engine, which has nothing to mix
    ASSERT_EQ(played.size(), 1u);
    EXPECT_TRUE(Audio::LoadClip("no_such_sound")->missing());
}

// A phone build hands in its own backend; the facade forwards to it unchanged.
class RecordingCenter : public Node, public IAudioCenter {
  public:
    void Init() override { ++inits; }
    // The -1 marks a call that came without a volume, so a test can tell it from one that passed a
    // real value.
    void PlaySound(int32_t id) override { calls.push_back({id, -1}); }
    void PlaySound(int32_t id, float v) override { calls.push_back({id, v}); }
    void PlaySound(int32_t id, float l, float r, int32_t, int32_t, float) override {
        calls.push_back({id, l + r});
    }
    int32_t LoadSound(const std::string& name) override {
        // The id is the length of the name, which makes it easy to predict: "put_block" has nine
        // characters and gives 9.
        return static_cast<int32_t>(name.size());
    }
    void UnloadSound(int32_t) override {}
    int inits = 0;
    std::vector<std::pair<int32_t, float>> calls;
};

TEST_F(AudioCenterTest, BackendFromTheFactoryIsInitialisedAndUsed) {
    // The factory is set before SoundManager::Instance() is asked for, so that the sound system is
    // built on this backend and not on the default one.
    AudioCenter::SetBackendFactory([] { return std::make_unique<RecordingCenter>(); });
    data().isSFXOn(true);
    SoundManager* sm = SoundManager::Instance();
    auto* rec = dynamic_cast<RecordingCenter*>(AudioCenter::Instance()->audioCenter);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->inits, 1);
    sm->PlaySFX(SoundManager::SFX_TYPE::PUT_BLOCK);
    ASSERT_EQ(rec->calls.size(), 1u);
    EXPECT_EQ(rec->calls[0].first, 9);  // "put_block"
    EXPECT_FLOAT_EQ(rec->calls[0].second, 0.7f);
    // An empty list shows that the effect went to the supplied backend and not through the
    // engine's own playback as well.
    EXPECT_TRUE(played.empty());
}

}  // namespace
