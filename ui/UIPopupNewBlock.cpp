/*
 * Draws the shape of the pending new-block event from a fixed pool of tile images and sets the
 * pause flag while it is open. Each activation first sends the pooled tiles back to a hidden node;
 * SetTiles then fetches the event and moves as many tiles as the shape needs onto the stage. The
 * event is held until deactivation, which marks it complete.
 */
#include "ui/UIPopupNewBlock.h"

#include <algorithm>

#include "constellation/EventManager.h"
#include "constellation/EventNewBlock.h"
#include "core/IngameData.h"
#include "data/DataManager.h"
#include "engine/Debug.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteLibrary.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "ui/GamePopupsLayout.h"
#include "ui/GamePopupsSound.h"
#include "ui/TranslateManager.h"

namespace L = GamePopupsLayout;

namespace {
constexpr float kShowArea = 390;  // the largest shape drawn at full size
constexpr const char* kTileSprite = "tile_type_01";

// Tiles are as wide as the distance between their centres, 78 units, so neighbours in a shape
// touch without a gap.
void LookLikeTile(UIImage* tile) {
    tile->SetSprite(kTileSprite);
    tile->SetSize({UIPopupNewBlock::kTileGap, UIPopupNewBlock::kTileGap});
}
}  // namespace

UIPopupNewBlock::UIPopupNewBlock() : PopupBaseAnimation(std::string(ClassName)) {
    L::FillScreen(this);
    UIImage* panel = L::Panel(this, {600, 720});
    m_textExplain = L::Text(panel, "TextExplain", {530, 104}, {0, 282}, 36);

    auto* stage = panel->AddChild<UIImage>("Stage");
    stage->SetSprite("panel_inset");
    stage->type = UIImage::Type::Sliced;
    stage->SetSize({kShowArea + 40, kShowArea + 40});
    stage->SetAnchoredPosition({0, 8});

    auto* particle = stage->AddChild<ParticleSystem>("Particle");
    particle->space = DrawSpace::UI;
    particle->sprite = SpriteLibrary::Get("particle_spark");
    particle->count = 28;
    particle->lifetimeMin = 0.7f;
    particle->lifetimeMax = 1.3f;
    particle->speedMin = 140;
    particle->speedMax = 300;
    particle->startSize = 30;
    particle->endSize = 4;
    particle->startColor = {1.0f, 0.92f, 0.6f, 1};
    particle->endColor = {0.7f, 0.8f, 1.0f, 0};
    particle->additive = true;
    // The sparks keep moving whatever the time scale is.
    particle->useUnscaledTime = true;
    m_objParticle = particle;

    auto* root = stage->AddChild<RectTransform>("RootTile");
    m_transRootTile = root;
    // The shape is a picture of the block: it never mirrors.
    root->SetLayoutMirror(LayoutMirror::Keep);
    m_objTile = root->AddChild<UIImage>("Tile");
    LookLikeTile(m_objTile);

    m_transRootHide = AddChild<Node>("RootHide");
    m_transRootHide->SetActive(false);

    L::Button ok = L::WideButton(panel, "BtnOK", "btn_green", {300, 100}, {0, -278});
    m_btnOK = ok.button;
    m_textOK = ok.text;
}

void UIPopupNewBlock::CreateTilePool() {
    // Entry 0 is set only here, so once it is filled the pool exists and later activations reuse
    // it.
    if (m_listTile[0]) return;
    m_listTile[0] = m_objTile;
    for (int i = 1; i < kTilePoolSize; ++i) {
        auto* tile = m_transRootHide->AddChild<UIImage>("Tile" + std::to_string(i));
        LookLikeTile(tile);
        m_listTile[i] = tile;
    }
}

void UIPopupNewBlock::OnActivate() {
    // The sparks stay off until OnCompleteOpenAniamtion, also when the popup is shown again.
    m_objParticle->SetActive(false);
    DataManager::ingame().isPause = true;
    CreateTilePool();
    // Without this, a smaller shape would keep tiles of the larger one before it. The loop starts
    // at 1 because entry 0 stays on the stage and is switched on or off by SetTiles.
    for (int i = 1; i < kTilePoolSize; ++i) m_listTile[i]->SetParent(m_transRootHide, false);
    SetTiles();
    const TranslateManager& tm = TranslateManager::Instance();
    m_textExplain->SetText(tm.GetTranslateText("normal043"));
    m_textOK->SetText(tm.GetTranslateText("normal008"));
    PopupBaseAnimation::OnActivate();
}

void UIPopupNewBlock::SetTiles() {
    // The cast gives null both when there is no event and when the next one is of another kind.
    // The popup then opens with its text and button but no shape.
    m_event = std::dynamic_pointer_cast<EventNewBlock>(EventManager::GetNextEvent());
    if (!m_event) {
        Debug::LogError("UIPopupNewBlock: no new-block event");
        m_objTile->SetActive(false);
        return;
    }
    const BlockData& block = m_event->newBlockData;
    // The pool limits the drawing: of a shape with more than 16 tiles, the first 16 are shown.
    const size_t count = std::min(block.tiles.size(), static_cast<size_t>(kTilePoolSize));
    m_objTile->SetActive(count > 0);
    for (size_t i = 0; i < count; ++i) {
        const TileData& t = block.tiles[i];
        UIImage* tile = m_listTile[i];
        tile->SetParent(m_transRootTile, false);
        tile->SetLocalScale({1, 1, 1});
        // Measured from the shape's centre, so it sits in the middle of the stage: a tile one
        // column right of centerX lands at x = 78.
        tile->SetAnchoredPosition(
            {(t.x - block.centerX) * kTileGap, (t.y - block.centerY) * kTileGap});
    }
    // Shapes wider than the stage are drawn smaller rather than spilling over the panel.
    float span = std::max(block.maxX - block.minX + 1, block.maxY - block.minY + 1) * kTileGap;
    // Both end tiles count towards the span, hence the + 1 above. Five tiles in a line measure 390
    // and keep full size; six measure 468 and are scaled by 390 / 468, about 0.83.
    float scale = span > kShowArea ? kShowArea / span : 1.0f;
    m_transRootTile->SetLocalScale({scale, scale, 1});
}

void UIPopupNewBlock::OnCompleteOpenAniamtion() {
    GamePopupsSound::PlaySFX(SoundManager::SFX_TYPE::NEW_BLOCK);
    m_objParticle->SetActive(true);
    PopupBaseAnimation::OnCompleteOpenAniamtion();
}

void UIPopupNewBlock::AddButtonEvent() {
    m_btnOK->onClick.Add([this] { OnClickOK(); }, this);
}

void UIPopupNewBlock::RemoveButtonEvent() {
    m_btnOK->onClick.Remove(this);
}

void UIPopupNewBlock::OnClickOK() {
    GamePopupsSound::PlayButton();
    Close();
}

void UIPopupNewBlock::AndroidBackKey() {
    if (IsOpenComplete()) OnClickOK();
}

void UIPopupNewBlock::OnDeactivate() {
    DataManager::ingame().isPause = false;
    // There is no event if SetTiles found none. Completing it here rather than in OnClickOK covers
    // each way the popup can be deactivated, and the reset lets go of it before the next showing.
    if (m_event) m_event->IsCompleteEffect = true;
    m_event.reset();
    PopupBaseAnimation::OnDeactivate();
}
