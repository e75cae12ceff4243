/*
 * Draws a board and its tray with one block held by the pointer, and saves the picture. Tile and
 * slot data are written into the live game first, then the map and block views are built from
 * them, so later changes to the data need another Set call. Simulated pointer input then lifts the
 * block of slot 0.
 */
#include <gtest/gtest.h>
#include "board/BlockManager.h"
#include "board/BoardTemplates.h"
#include "board/GameBlock.h"
#include "board/MapManager.h"
#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "tests/core/CoreFixture.h"
namespace {
class DragShotTest : public CoreFixture {};
TEST_F(DragShotTest, Shot) {
    AppConfig config; config.headless = true; config.audio = false; config.width=540; config.height=960;
    App app(config);
    RegisterBoardTemplates();
    SceneManager::RegisterScene("S", [] { return std::make_unique<Node>("S"); });
    SceneManager::LoadScene("S"); SceneManager::ApplyPendingLoad();
    Node* root = SceneManager::activeRoot();
    auto* map = root->AddChild<MapManager>();
    auto* blocks = root->AddChild<BlockManager>();
    map->Init(); blocks->Init();
    G().SetState(GAME_STATE::PLAY_FIRST);
    for (int x = 0; x < 7; ++x) { G().Tile(x, 0).type = TileData::TILE_TYPE::TYPE_01; G().Tile(x,1).type = TileData::TILE_TYPE::TYPE_02;}
    G().Tile(2,2).type = TileData::TILE_TYPE::TYPE_03; G().Tile(2,2).coinType = TileData::COIN_TYPE::THREE;
    G().Tile(3,2).type = TileData::TILE_TYPE::TYPE_03; G().Tile(3,2).isStar = true;
    G().Tile(5,2).type = TileData::TILE_TYPE::TYPE_01; G().Tile(5,2).coinType = TileData::COIN_TYPE::ONE;
    map->SetMap(false);
    // Takes the blocks 3, 10 and 17, each with its own tile type.
    for (int i = 0; i < 3; ++i) { auto& s = *G().slotData[i]; s.blockData = DataManager::data().blocks[i*7+3]; s.tileType = (TileData::TILE_TYPE)(i+1); s.state = SlotData::SLOT_STATE::PUT_ENABLE; }
    G().slotData[2]->state = SlotData::SLOT_STATE::PUT_DISABLE;
    blocks->SetBlock(); blocks->MoveSlot();
    for (int i = 0; i < 3; ++i) blocks->SetEnablePutBlock(i);
    BlockData sq = *G().slotData[1]->blockData;
    map->SetGuideTile(true, {true, 4, 5}, &sq);
    // 40 frames outlast the 0.4 s slide, so slot 0 is at rest when its position is turned into a
    // screen point.
    for (int i = 0; i < 40; ++i) app.Step(1.0f/60);
    Input::SimulatePointerDown(Camera::main()->WorldToScreenPoint(blocks->GetSlot(0)->position()).xy());
    Input::SimulatePointerMove(Camera::main()->WorldToScreenPoint({0.2f, -1.5f, 0}).xy());
    app.Step(1.0f/60);
    blocks->ShowEnableBlock(3, 3, *G().slotData[0]);
    // The request is made before the step that draws the frame to be saved.
    app.RequestScreenshot("/tmp/board_shot.png");
    app.Step(1.0f/60);
    // The scene's nodes go while the local app still exists.
    SceneManager::Reset();
}
}
