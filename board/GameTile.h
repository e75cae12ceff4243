#pragma once
// The one tile sprite of the game: board cells, background cells, guide cells, tray blocks
// and their shadows. Shows a tile colour with an optional star and coin, and runs its own
// colour fade, spin and pulse. Pooled: every use starts with SetData or one of the Set*Tile
// calls, which re-initialise it completely.
#include <array>
#include <cstdint>
#include <string_view>

#include "core/TileData.h"
#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Routine.h"

class SpriteRenderer;
struct Sprite;

class GameTile : public Node {
  public:
    using TILE_TYPE = TileData::TILE_TYPE;
    using COIN_TYPE = TileData::COIN_TYPE;
    static constexpr std::string_view kClassName = "GameTile";

    // What the template wires: the spinning inner root, the three renderers and the sprites.
    struct Parts {
        Node* root = nullptr;
        SpriteRenderer* tile = nullptr;
        SpriteRenderer* star = nullptr;
        SpriteRenderer* coin = nullptr;
        SpriteRenderer* mark = nullptr;                  // the colour-vision shape
        std::array<const Sprite*, 5> tiles{};            // by TILE_TYPE
        std::array<const Sprite*, 5> marks{};            // by TILE_TYPE
        std::array<const Sprite*, 5> removeableTiles{};  // by TILE_TYPE
        std::array<const Sprite*, 3> coins{};            // by COIN_TYPE
        const Sprite* guideTile = nullptr;
        const Sprite* mapBackTile = nullptr;
        const Sprite* mapBackTileContrast = nullptr;
        const Sprite* tutorialTile = nullptr;
    };

    GameTile() : Node("GameTile") {}
    void Bind(const Parts& parts);

    void SetData(int32_t x, int32_t y, TILE_TYPE type, COIN_TYPE coinType, bool isStar,
                 Color color);
    void SetTile();
    void SetRemoveableTile(TILE_TYPE type);
    // The shape drawn over a coloured tile while colour-vision marks are on.
    const Sprite* shownMark() const;
    void SetMapBackTile();
    void SetGuideTile(bool isTutorial);

    void SetColor(Color color);
    void SetStar();
    void SetCoin();
    // Clears the coin sprite and hides the star.
    void RemoveCoin();

    // Fades from the current tint to color after delay seconds.
    void FadeColor(Color color, float time, float delay);
    void FadeColor(Color from, Color to, float time);
    void SetRotate(bool isActive);
    void SetFadeInOut(bool isActive);
    // Star, tile and coin draw at order, order + 1 and order + 2.
    void SetSortingOrder(int32_t order);

    Color color() const { return m_color; }
    TILE_TYPE type() const { return m_type; }
    COIN_TYPE coinType() const { return m_coinType; }
    bool isStar() const { return m_isStar; }
    // What is drawn now, for the views' tests.
    const Sprite* shownSprite() const;
    const Sprite* shownCoin() const;
    bool isStarShown() const;
    const Parts& parts() const { return m_parts; }
    bool isFading() const { return m_fadeRoutine.IsRunning(); }
    bool isSpinning() const { return m_rotateRoutine.IsRunning(); }
    bool isPulsing() const { return m_fadeInOutRoutine.IsRunning(); }

    int32_t x = 0;
    int32_t y = 0;

  protected:
    void OnDisable() override;

  private:
    Routine FadeTileColor(Color from, Color to, float time, float delay);
    Routine FadeInOut();
    Routine Lotate();
    void StopFade();
    void ShowStar(bool show);
    void SetTileSprite(const Sprite* sprite);
    void ShowMark(TILE_TYPE type);

    Parts m_parts;
    TILE_TYPE m_type = TILE_TYPE::NONE;
    COIN_TYPE m_coinType = COIN_TYPE::NONE;
    bool m_isStar = false;
    Color m_color = Color::white();
    RoutineHandle m_fadeRoutine;
    RoutineHandle m_rotateRoutine;
    RoutineHandle m_fadeInOutRoutine;
};
