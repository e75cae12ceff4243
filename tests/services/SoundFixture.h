#pragma once
// A fresh sound manager on the shipped sounds: no device (every one-shot still reaches
// Audio::onPlayOneShot), fresh player data, a clock stepped by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Data.h"
#include "data/DataManager.h"
#include "engine/Audio.h"
#include "engine/AudioClip.h"
#include "engine/Routine.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "services/AudioCenter.h"
#include "services/SoundManager.h"

class SoundFixture : public testing::Test {
  protected:
    struct Played {
        std::string name;
        float volume;
    };

    void SetUp() override {
        ResetAll();
        Audio::Init(true);
        m_token = Audio::onPlayOneShot.Add([this](const AudioClip& c, float v) {
            played.push_back({c.name(), v});
        });
    }
    void TearDown() override {
        Audio::onPlayOneShot.Remove(m_token);
        ResetAll();
        Audio::Shutdown();
    }
    static void ResetAll() {
        RoutineScheduler::StopAll();
        SceneManager::Reset();
        AudioCenter::SetBackendFactory(nullptr);
        DataManager::ResetForTests();
        Time::Reset();
        Audio::SetMusicMute(false);
    }
    static Data& data() { return DataManager::data(); }

    // One frame of dt seconds: the clock and the routines.
    static void Step(float dt) {
        Time::Advance(dt);
        RoutineScheduler::Tick();
    }

    std::vector<Played> played;

  private:
    Event<const AudioClip&, float>::Token m_token = 0;
};
