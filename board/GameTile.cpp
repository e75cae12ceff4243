/*
 * Draws one tile as layered sprites (tile, star, mark and coin) and runs its fade, blink and spin
 * as separate routines. The setters for a normal, back or guide tile first stop what an earlier
 * use left running, then choose sprites, then set the colour. The routines need an active tile: on
 * an inactive one a fade jumps to its end colour, while blink and spin do not start.
 */
#include "board/GameTile.h"

#include <algorithm>

#include "engine/AccessibilityOptions.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"

namespace {

constexpr Color kClearWhite{1, 1, 1, 0};

// Saved games and tables are outside data: an unknown colour or coin draws as none.
template <size_t N, typename E>
const Sprite* Pick(const std::array<const Sprite*, N>& sprites, E value) {
    auto i = static_cast<int32_t>(value);
    return i >= 0 && i < static_cast<int32_t>(N) ? sprites[i] : nullptr;
}

}  // namespace

void GameTile::Bind(const Parts& parts) {
    m_parts = parts;
}

void GameTile::SetData(int32_t x_, int32_t y_, TILE_TYPE type, COIN_TYPE coinType, bool isStar,
                       Color color) {
    x = x_;
    y = y_;
    m_type = type;
    m_coinType = coinType;
    m_isStar = isStar;
    // A pooled tile may come back with a fade still wanted by its last owner.
    StopFade();
    SetRotate(false);
    SetFadeInOut(false);
    SetTile();
    // Has to follow SetFadeInOut, which resets the colour to white.
    SetColor(color);
    SetStar();
    SetCoin();
}

void GameTile::SetTile() {
    SetTileSprite(Pick(m_parts.tiles, m_type));
    ShowMark(m_type);
}

// Changes only what is drawn; m_type keeps the tile's own colour, so SetTile brings the normal
// look back.
void GameTile::SetRemoveableTile(TILE_TYPE type) {
    SetTileSprite(Pick(m_parts.removeableTiles, type));
    ShowMark(type);
}

void GameTile::ShowMark(TILE_TYPE type) {
    if (m_parts.mark)
        m_parts.mark->sprite =
            AccessibilityOptions::colourMarks() ? Pick(m_parts.marks, type) : nullptr;
}

const Sprite* GameTile::shownMark() const {
    return m_parts.mark ? m_parts.mark->sprite : nullptr;
}

// Hides the star and coin without touching m_isStar and m_coinType, so SetStar or SetCoin would
// show them again.
void GameTile::SetMapBackTile() {
    StopFade();
    ShowStar(false);
    if (m_parts.coin) m_parts.coin->sprite = nullptr;
    SetTileSprite(AccessibilityOptions::highContrast() && m_parts.mapBackTileContrast
                      ? m_parts.mapBackTileContrast
                      : m_parts.mapBackTile);
    ShowMark(TILE_TYPE::NONE);
    SetRotate(false);
    SetFadeInOut(false);
    SetColor(Color::white());
}

void GameTile::SetGuideTile(bool isTutorial) {
    StopFade();
    ShowStar(false);
    if (m_parts.coin) m_parts.coin->sprite = nullptr;
    SetTileSprite(isTutorial ? m_parts.tutorialTile : m_parts.guideTile);
    ShowMark(TILE_TYPE::NONE);
    SetRotate(false);
    SetFadeInOut(true);
}

// Also records the colour as the start of the next FadeColor that is given no start. The mark
// takes only the alpha, so it stays white, and the coin is left as it is.
void GameTile::SetColor(Color color) {
    m_color = color;
    if (m_parts.tile) m_parts.tile->color = color;
    if (m_parts.star) m_parts.star->color = color;
    if (m_parts.mark) m_parts.mark->color = {1, 1, 1, color.a};
}

void GameTile::SetStar() {
    ShowStar(m_isStar);
}

void GameTile::SetCoin() {
    if (m_parts.coin) m_parts.coin->sprite = Pick(m_parts.coins, m_coinType);
}

// Takes the star away together with the coin.
void GameTile::RemoveCoin() {
    if (m_parts.coin) m_parts.coin->sprite = nullptr;
    ShowStar(false);
}

void GameTile::FadeColor(Color color, float time, float delay) {
    StopFade();
    if (!activeInHierarchy()) {
        SetColor(color);
        return;
    }
    m_fadeRoutine = StartRoutine(FadeTileColor(m_color, color, time, delay));
}

void GameTile::FadeColor(Color from, Color to, float time) {
    StopFade();
    if (!activeInHierarchy()) {
        SetColor(to);
        return;
    }
    m_fadeRoutine = StartRoutine(FadeTileColor(from, to, time, 0));
}

void GameTile::SetRotate(bool isActive) {
    StopRoutine(m_rotateRoutine);
    // Turning the spin on or off puts the tile upright first, so a spin starts from angle 0.
    if (m_parts.root) m_parts.root->SetLocalEulerAngles({0, 0, 0});
    if (isActive && activeInHierarchy()) m_rotateRoutine = StartRoutine(Lotate());
}

void GameTile::SetFadeInOut(bool isActive) {
    StopRoutine(m_fadeInOutRoutine);
    SetColor(Color::white());
    if (isActive && activeInHierarchy()) m_fadeInOutRoutine = StartRoutine(FadeInOut());
}

// Keeps the layers in order above the tile: at order 10 the star and mark draw at 11 and the coin
// at 12.
void GameTile::SetSortingOrder(int32_t order) {
    if (m_parts.tile) m_parts.tile->sortingOrder = order;
    if (m_parts.star) m_parts.star->sortingOrder = order + 1;
    if (m_parts.mark) m_parts.mark->sortingOrder = order + 1;
    if (m_parts.coin) m_parts.coin->sortingOrder = order + 2;
}

const Sprite* GameTile::shownSprite() const {
    return m_parts.tile ? m_parts.tile->sprite : nullptr;
}
const Sprite* GameTile::shownCoin() const {
    return m_parts.coin ? m_parts.coin->sprite : nullptr;
}
bool GameTile::isStarShown() const {
    return m_parts.star && m_parts.star->activeSelf();
}

void GameTile::OnDisable() {
    // The engine ends the routines of a disabled node; forget their tickets too.
    StopFade();
    StopRoutine(m_rotateRoutine);
    StopRoutine(m_fadeInOutRoutine);
}

Routine GameTile::FadeTileColor(Color from, Color to, float time, float delay) {
    if (delay > 0) co_await WaitSeconds{delay};
    if (time <= 0) {
        // Nothing to fade over (a tile below the screen's bottom edge).
        SetColor(to);
        co_return;
    }
    float t = 0;
    for (;;) {
        // The exact end colour is set one frame after t reaches 1. With time = 0.5 and frames of
        // 0.1 seconds, t grows by 0.2 a frame; the min below keeps a long frame from overshooting
        // the end colour.
        if (t >= 1) {
            SetColor(to);
            co_return;
        }
        t += Time::deltaTime / time;
        SetColor(from + (to - from) * std::min(t, 1.0f));
        co_await NextFrame{};
    }
}

Routine GameTile::FadeInOut() {
    bool fadeIn = true;
    float t = 0;
    SetColor(kClearWhite);
    for (;;) {
        co_await NextFrame{};
        // Turns round after each second, so a full blink takes about two. The clamp below is
        // needed because the last step may carry t past 1.
        if (t >= 1) {
            fadeIn = !fadeIn;
            t = 0;
        }
        t += Time::deltaTime;
        float a = std::clamp(fadeIn ? t : 1 - t, 0.0f, 1.0f);
        SetColor({1, 1, 1, a});
    }
}

Routine GameTile::Lotate() {
    for (;;) {
        if (m_parts.root) {
            Vector3 e = m_parts.root->localEulerAngles();
            // One turn a second whatever the frame rate: a frame of 0.02 seconds adds 7.2 degrees.
            e.z += 360.0f * Time::deltaTime;
            m_parts.root->SetLocalEulerAngles(e);
        }
        co_await NextFrame{};
    }
}

void GameTile::StopFade() {
    StopRoutine(m_fadeRoutine);
}

// The star is switched by activating its node, unlike the coin and mark, which are hidden by a
// null sprite.
void GameTile::ShowStar(bool show) {
    if (m_parts.star) m_parts.star->SetActive(show);
}

void GameTile::SetTileSprite(const Sprite* sprite) {
    if (m_parts.tile) m_parts.tile->sprite = sprite;
}
