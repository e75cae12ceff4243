/*
 * Checks which clip and volume an effect request produces, when effects and music fall silent, and
 * whether the one manager instance outlives a scene change. Most tests set switches in the player
 * data, fetch SoundManager::Instance() and then read the outcome from the played list, the Audio
 * layer's music state or the manager's own fields. The table of expected effects drives both the
 * playback test and the silence test, while a second table holds switch and forced-mute sequences
 * for the parameterised mute test. The scene tests follow each LoadScene with ApplyPendingLoad
 * before they look at the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "SoundFixture.h"
#include "engine/Node.h"

namespace {
using SFX = SoundManager::SFX_TYPE;

class SoundManagerTest : public SoundFixture {};

struct ExpectedSFX {
    SFX type;
    const char* file;
    float volume;
};
// The effects as the sound designer delivered them; the synthesiser writes these names.
constexpr ExpectedSFX kExpected[] = {
    {SFX::RESULT, "result", 1.0f},
    {SFX::NEW_RECORD, "new_record", 1.0f},
    {SFX::BUTTON, "button", 1.0f},
    {SFX::GRIP, "grip", 1.0f},
    {SFX::PUT_BLOCK, "put_block", 0.7f},
    {SFX::MISS_BLOCK, "put_miss", 1.0f},
    {SFX::REMOVE_LINE, "line_remove", 1.0f},
    {SFX::REMOVE_LINE_TRIPLE, "line_remove_effect", 1.0f},
    {SFX::PERFECT, "perfect", 1.0f},
    {SFX::COMBO_01, "Combo1", 1.0f},
    {SFX::COMBO_02, "Combo2", 1.0f},
    {SFX::COMBO_03, "Combo3", 1.0f},
    {SFX::COMBO_04, "Combo4", 1.0f},
    {SFX::COMBO_05, "Combo5", 1.0f},
    {SFX::COMBO_06, "Combo6", 1.0f},
    {SFX::COMBO_07, "Combo7", 1.0f},
    {SFX::COMBO_08, "Combo8", 1.0f},
    {SFX::EDGE, "edge", 1.0f},
    {SFX::DIE, "death", 1.0f},
    {SFX::GAMEOVER, "gameover", 1.0f},
    {SFX::COMPLETE_CONSTELLATION, "constellation_completion", 1.0f},
    {SFX::GET_STAR, "get_star", 1.0f},
    {SFX::GET_COIN, "get_coin", 0.5f},
    {SFX::NEW_BLOCK, "new_block", 1.0f},
};

TEST_F(SoundManagerTest, EveryEffectPlaysItsShippedFileAtItsVolume) {
    data().isSFXOn(true);
    SoundManager* sm = SoundManager::Instance();
    // Ties the table to the manager at compile time: when an effect is added and kSFXCount grows,
    // the build stops here until the table has a row for it.
    static_assert(std::size(kExpected) == SoundManager::kSFXCount);
    for (const ExpectedSFX& e : kExpected) {
        SCOPED_TRACE(e.file);
        // Starting from an empty record, a count of exactly one shows that this call played one
        // clip, and entry 0 is certain to belong to it.
        played.clear();
        sm->PlaySFX(e.type);
        // ASSERT rather than EXPECT, because the next lines read played[0] and an effect that
        // stayed silent would leave nothing there.
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].name, e.file);
        EXPECT_FLOAT_EQ(played[0].volume, e.volume);
        EXPECT_FLOAT_EQ(sm->GetSoundVolume(e.type), e.volume);
        // The build synthesised a file under exactly this (case-sensitive) name.
        const AudioClip* clip = Audio::LoadClip(e.file);
        EXPECT_FALSE(clip->missing());
        EXPECT_GT(clip->length(), 0.0f);
    }
}

TEST_F(SoundManagerTest, EffectsSwitchSilencesEverythingAndFollowsThePlayerData) {
    data().isSFXOn(false);
    SoundManager* sm = SoundManager::Instance();
    for (const ExpectedSFX& e : kExpected) sm->PlaySFX(e.type);
    EXPECT_TRUE(played.empty());

    // The manager is not fetched again after the data changes, so these checks show that it
    // follows the switch while it is running.
    data().isSFXOn(true);
    sm->PlaySFX(SFX::BUTTON);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].name, "button");

    data().isSFXOn(false);
    sm->PlaySFX(SFX::BUTTON);
    // The list was not cleared, so its one entry is still the button sound from the step before
    // and the new request added nothing.
    EXPECT_EQ(played.size(), 1u);
}

TEST_F(SoundManagerTest, EveryCoinLandingIsHeard) {
    data().isSFXOn(true);
    SoundManager* sm = SoundManager::Instance();
    // No frame passes between the calls, so a limit on repeats, or merging equal clips, would
    // leave fewer than 25 entries.
    for (int i = 0; i < 25; ++i) sm->PlaySFX(SFX::GET_COIN);
    ASSERT_EQ(played.size(), 25u);
    for (const Played& p : played) {
        EXPECT_EQ(p.name, "get_coin");
        EXPECT_FLOAT_EQ(p.volume, 0.5f);
    }
}

TEST_F(SoundManagerTest, EffectsAreLoadedOnceAtFirstAccess) {
    SoundManager* sm = SoundManager::Instance();
    ASSERT_TRUE(sm->isInit);
    ASSERT_EQ(sm->m_dicSFXAudioIndex.size(), 24u);
    // A copy, not a reference: Init() runs again below, and the comparison needs the ids as they
    // were before. Loading the clips again under new ids would make the maps differ.
    auto ids = sm->m_dicSFXAudioIndex;
    sm->Init();
    EXPECT_EQ(sm->m_dicSFXAudioIndex, ids);
    EXPECT_EQ(SoundManager::Instance(), sm);
}

// Music mute after a sequence of switch and forced-mute calls.
struct MuteStep {
    enum Kind { BGM, FORCE } kind;
    bool value;
};
// startSwitch goes into the data before the manager is fetched, the steps then run in order, and
// expectMute describes the end state. An empty step list therefore tests what the manager picks up
// at its start.
struct MuteCase {
    const char* name;
    bool startSwitch;
    std::vector<MuteStep> steps;
    bool expectMute;
};

class SoundMuteTest : public SoundFixture, public testing::WithParamInterface<MuteCase> {};

TEST_P(SoundMuteTest, MusicMuteFollowsSwitchAndForcedMute) {
    const MuteCase& c = GetParam();
    data().isBGMOn(c.startSwitch);
    SoundManager* sm = SoundManager::Instance();
    for (const MuteStep& s : c.steps) {
        if (s.kind == MuteStep::BGM)
            data().isBGMOn(s.value);
        else
            sm->SetForceMute(s.value);
    }
    EXPECT_EQ(Audio::musicMute(), c.expectMute);
}

// The expected results fix three rules. A forced mute silences the music even with the switch on.
// Turning the switch on afterwards lifts that mute. Ending a forced mute falls back to the switch,
// so switch on, force, switch off, unforce ends muted.
INSTANTIATE_TEST_SUITE_P(
    Sequences, SoundMuteTest,
    testing::Values(
        MuteCase{"SwitchOn", true, {}, false}, MuteCase{"SwitchOff", false, {}, true},
        MuteCase{"ForceMuteOverridesOn", true, {{MuteStep::FORCE, true}}, true},
        MuteCase{"SwitchOnAfterForceMuteUnmutes",
                 false,
                 {{MuteStep::FORCE, true}, {MuteStep::BGM, true}},
                 false},
        MuteCase{"ForceOffAfterThatFollowsSwitch",
                 false,
                 {{MuteStep::FORCE, true}, {MuteStep::BGM, true}, {MuteStep::FORCE, false}},
                 false},
        MuteCase{"ForceOffWithSwitchOffStaysMuted",
                 true,
                 {{MuteStep::FORCE, true}, {MuteStep::BGM, false}, {MuteStep::FORCE, false}},
                 true},
        MuteCase{"SwitchOffDuringForceMuteThenOn",
                 true,
                 {{MuteStep::FORCE, true}, {MuteStep::BGM, false}, {MuteStep::BGM, true}},
                 false}),
    [](const testing::TestParamInfo<MuteCase>& i) { return std::string(i.param.name); });

TEST_F(SoundManagerTest, MutedMusicKeepsPlaying) {
    data().isBGMOn(true);
    SoundManager* sm = SoundManager::Instance();
    sm->PlayBGM();
    ASSERT_TRUE(Audio::IsMusicPlaying());
    data().isBGMOn(false);
    sm->SetForceMute(true);
    EXPECT_TRUE(Audio::musicMute());
    EXPECT_TRUE(Audio::IsMusicPlaying());
    // Still one start: muting neither stopped the track nor made it start over.
    EXPECT_EQ(sm->m_bgm->playCount(), 1);
}

TEST_F(SoundManagerTest, SwitchesAreIgnoredWhileDisabled) {
    data().isBGMOn(true);
    data().isSFXOn(true);
    SoundManager* sm = SoundManager::Instance();
    // From here the data and the manager drift apart: the data says off, while the manager's own
    // copies keep the values taken before it was disabled.
    sm->SetActive(false);
    data().isBGMOn(false);
    data().isSFXOn(false);
    EXPECT_TRUE(sm->isBGMOn);
    EXPECT_TRUE(sm->isSFXOn);
    EXPECT_FALSE(Audio::musicMute());

    // Enabling again applies the data as it is now.
    sm->SetActive(true);
    EXPECT_FALSE(sm->isBGMOn);
    EXPECT_FALSE(sm->isSFXOn);
    EXPECT_TRUE(Audio::musicMute());
}

TEST_F(SoundManagerTest, SurvivesSceneChanges) {
    SceneManager::RegisterScene("A", [] { return std::make_unique<Node>("A"); });
    SceneManager::RegisterScene("B", [] { return std::make_unique<Node>("B"); });
    SceneManager::LoadScene("A");
    SceneManager::ApplyPendingLoad();
    SoundManager* sm = SoundManager::Instance();
    SceneManager::LoadScene("B");
    SceneManager::ApplyPendingLoad();
    EXPECT_EQ(SoundManager::Instance(), sm);
    EXPECT_TRUE(sm->isEnabled());
    // Hanging under the persistent root, outside the active scene's tree, is what keeps the
    // manager alive when scene A is replaced.
    EXPECT_EQ(sm->parent(), SceneManager::persistentRoot());
}

TEST_F(SoundManagerTest, ManagerPlacedInASceneMovesToThePersistentRoot) {
    SceneManager::RegisterScene("A", [] {
        auto root = std::make_unique<Node>("A");
        root->AddChild<SoundManager>();
        return root;
    });
    SceneManager::RegisterScene("B", [] { return std::make_unique<Node>("B"); });
    SceneManager::LoadScene("A");
    SceneManager::ApplyPendingLoad();
    SoundManager* sm = SoundManager::Instance();
    // Confirms that Instance() found the manager the scene brought along, and that it still
    // belongs to the scene. The update below is therefore needed before scene B is loaded.
    ASSERT_EQ(sm->parent(), SceneManager::activeRoot());
    SceneManager::activeRoot()->UpdateTree();  // its first update marks it to persist
    SceneManager::LoadScene("B");
    SceneManager::ApplyPendingLoad();
    EXPECT_EQ(SoundManager::Instance(), sm);
    EXPECT_EQ(sm->parent(), SceneManager::persistentRoot());
}

}  // namespace
