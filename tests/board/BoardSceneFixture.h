#pragma once
// The board view suites' common ground: a headless app with the board templates and an empty
// "BoardTest" scene for every test, frames stepped by hand, block shapes built with the game's
// own bounds rule, and tray offers written straight into the live game.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "board/BoardTemplates.h"
#include "board/GameTile.h"
#include "core/BlockDataLoader.h"
#include "engine/App.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "tests/core/CoreFixture.h"
#include "util/PoolingManager.h"

inline BlockData MakeBlock(std::initializer_list<std::pair<int, int>> cells) {
    BlockData b;
    for (auto [x, y] : cells) b.tiles.emplace_back(x, y);
    BlockDataLoader::SetPosition(b);
    return b;
}

class BoardSceneFixture : public CoreFixture {
  protected:
    using TILE_TYPE = TileData::TILE_TYPE;
    using SLOT_STATE = SlotData::SLOT_STATE;
    using SFX = CoreLink::SFX_TYPE;

    static void SetUpTestSuite() {
        AppConfig config;
        config.headless = true;
        config.audio = false;
        s_app = std::make_unique<App>(config);
    }
    static void TearDownTestSuite() {
        SceneManager::Reset();
        s_app.reset();
    }
    // Derived SetUps go on only when this one did not fail (HasFatalFailure()).
    void SetUp() override {
        CoreFixture::SetUp();
        ASSERT_TRUE(s_app && s_app->ok());
        Input::Reset();
        RegisterBoardTemplates();
        SceneManager::RegisterScene("BoardTest",
                                    [] { return std::make_unique<Node>("BoardTest"); });
        SceneManager::LoadScene("BoardTest");
        SceneManager::ApplyPendingLoad();
        root = SceneManager::activeRoot();
    }
    void TearDown() override {
        Input::Reset();
        SceneManager::Reset();
        CoreFixture::TearDown();
    }
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) s_app->RunFrameLogic(dt);
    }
    static SlotData& Offer(int32_t slot, const BlockData& block,
                           TILE_TYPE type = TILE_TYPE::TYPE_01,
                           SLOT_STATE state = SLOT_STATE::PUT_ENABLE) {
        SlotData& s = *G().slotData[slot];
        s.blockData = block;
        s.tileType = type;
        s.state = state;
        return s;
    }
    static size_t Played(SFX s) {
        size_t n = 0;
        for (auto p : CoreLink::PlayedSounds()) n += p == s ? 1 : 0;
        return n;
    }
    static size_t FreeTiles() { return PoolingManager::Instance()->CountFree<GameTile>(); }

    static inline std::unique_ptr<App> s_app;
    Node* root = nullptr;
};
