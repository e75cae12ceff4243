#pragma once
// The 8 x 8 board view: background cells, one tile per filled cell, the preview of lines
// about to clear, the hint and tutorial target cells, and the sweeps that bring a board on
// screen and dim it when no block fits and at game over. It decides nothing: the game flow
// tells it what to show after the rules engine has changed the live game.
#include <array>
#include <cstdint>
#include <vector>

#include "core/BoardViews.h"
#include "core/ConstData.h"
#include "engine/Node.h"

class GameTile;
class SpriteRenderer;

class MapManager : public Node, public IMapView {
  public:
    using TILE_TYPE = TileData::TILE_TYPE;
    using COIN_TYPE = TileData::COIN_TYPE;

    // Builds the five roots at the shared board layout (see BoardLayout).
    MapManager();
    ~MapManager() override;

    void Init() override;
    void Release() override;
    void SetMapTileColor(Color color) override;
    void SetMap(bool isShowRemoveEffect) override;
    void PutTile(int32_t x, int32_t y, TILE_TYPE type, COIN_TYPE coinType, bool isStar);
    void PutBlock(int32_t x, int32_t y, const SlotData& slotData) override;
    void ChangeRemoveableLine(const RemoveLineArray& removeLineDatas, TILE_TYPE type) override;
    void ResetMapTileType() override;
    void RemoveLine(const RemoveLineArray& removeLineDatas) override;
    void RemoveTileWithEffect(int32_t x, int32_t y);
    void RemoveTileWithOutEffect(int32_t x, int32_t y);
    void SetGuideTile(bool isShow, PositionData positionData, const BlockData* blockData) override;
    void SetTutorialGuide(bool isShow) override;

    Routine ShowFirstEffect() override;
    Routine ShowContinueEffect() override;
    Routine ShowEndEffect() override;

    // For the scene and tests.
    GameTile* GetTile(int32_t x, int32_t y) const;
    const std::vector<GameTile*>& guideTiles() const { return m_listGuideTile; }
    const std::vector<GameTile*>& backTiles() const { return m_listBackTile; }
    Node* rootTile() const { return m_transRootTile; }
    Node* rootRemoveTile() const { return m_transRootRemoveTile; }
    Node* rootGuideTile() const { return m_transRootGuideTile; }
    Node* rootTutorialTile() const { return m_transRootTutorialTile; }
    // Tiles still flying off the board.
    size_t flyingTileCount() const;

  protected:
    // Redraws the cells when an accessibility choice changed (marks, outlines).
    void Update() override;

  private:
    void CreateBackTile();
    // Sizes the guide list to count, new tiles and kept ones under root.
    void ResizeGuideTiles(size_t count, Node* root);
    Routine DimRows(float alpha);
    static bool IsOnBoard(int32_t x, int32_t y);

    Node* m_transRootMapBack = nullptr;
    Node* m_transRootTile = nullptr;
    Node* m_transRootRemoveTile = nullptr;
    Node* m_transRootGuideTile = nullptr;
    Node* m_transRootTutorialTile = nullptr;
    std::array<std::array<GameTile*, ConstData::mapLength>, ConstData::mapLength> m_mapTiles{};
    std::vector<GameTile*> m_listGuideTile;
    std::vector<GameTile*> m_listBackTile;
    unsigned m_accessVersion = 0;
    SpriteRenderer* m_spriteRendererFrame = nullptr;
};
