#pragma once
// A headless app (no window, no sound) and a fresh game for every test: in-memory store,
// reset clock, input, player data, constellations and the record of played sounds. Derived
// fixtures build their views after SetUp (when it did not fail: HasFatalFailure()).
#include <gtest/gtest.h>

#include <memory>

#include "constellation/ConstellationManager.h"
#include "core/CoreLink.h"
#include "data/DataManager.h"
#include "engine/App.h"
#include "engine/Debug.h"
#include "engine/Input.h"
#include "engine/PlayerPrefs.h"
#include "engine/Routine.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "ui/UIManager.h"

class HeadlessAppFixture : public ::testing::Test {
  protected:
    using SFX = CoreLink::SFX_TYPE;

    void SetUp() override {
        Debug::SetQuiet(true);
        AppConfig c;
        c.headless = true;
        c.audio = false;
        app = std::make_unique<App>(c);
        ASSERT_TRUE(app->ok());
        RoutineScheduler::StopAll();
        Time::Reset();
        Input::Reset();
        PlayerPrefs::OpenInMemory();
        DataManager::ResetForTests();
        ConstellationManager::ResetForTests();
        CoreLink::PlayedSounds().clear();
    }
    void TearDown() override {
        UIManager::ResetForTests();
        SceneManager::Reset();
        RoutineScheduler::StopAll();
        Input::Reset();
        ConstellationManager::ResetForTests();
        DataManager::ResetForTests();
        app.reset();
        Debug::SetQuiet(false);
    }
    static size_t Played(SFX s) {
        size_t n = 0;
        for (SFX p : CoreLink::PlayedSounds()) n += p == s ? 1 : 0;
        return n;
    }

    std::unique_ptr<App> app;
};
