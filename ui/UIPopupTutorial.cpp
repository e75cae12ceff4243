/*
 * Plays animated move hints over the board for the current tutorial step, and closing words for
 * the end step. ChangeTutorial runs on activation and on each step change: it stops the old hint
 * and schedules PlayTutorialAnimation, which sets the path and ghost block and starts the step's
 * clip. The clip drives PlaceFinger and finishes with an event that leads to EndTutorialAnimation.
 * Update ends a hint on touch and replays it after an idle spell, using isPlay, m_notouchTime and
 * m_hintPlays.
 */
#include "ui/UIPopupTutorial.h"

#include <algorithm>
#include <cmath>

#include "board/BlockManager.h"
#include "board/BoardTemplates.h"
#include "board/MapManager.h"
#include "core/ConstData.h"
#include "core/IngameData.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "ui/GamePopupsLayout.h"
#include "ui/TranslateManager.h"
#include "ui/UIManager.h"

namespace L = GamePopupsLayout;

namespace {
// Fired by the hint clips and the closing clip alike; EndTutorialAnimation tells them apart by the
// current step.
constexpr const char* kEndEvent = "EndTutorialAnimation";

// The cells each step's block must fill.
struct Cells {
    // Column and row pairs from one of the tables below, or null with a count of 0 for a step
    // without a block. Check count before reading.
    const int32_t (*cells)[2];
    int count;
};
constexpr int32_t kCells01[4][2] = {{2, 4}, {3, 4}, {3, 3}, {4, 3}};
constexpr int32_t kCells02[5][2] = {{3, 2}, {4, 2}, {4, 3}, {4, 4}, {4, 5}};
constexpr int32_t kCells03[4][2] = {{3, 3}, {3, 4}, {4, 3}, {4, 4}};

Cells CellsOf(TUTORIAL_TYPE step) {
    switch (step) {
        case TUTORIAL_TYPE::TUTORIAL_01:
            return {kCells01, 4};
        case TUTORIAL_TYPE::TUTORIAL_02:
            return {kCells02, 5};
        case TUTORIAL_TYPE::TUTORIAL_03:
            return {kCells03, 4};
        default:
            return {nullptr, 0};
    }
}

// These strings are also the clip names: BuildClips registers the clips under them and
// PlayTutorialAnimation looks them up, so both must go through the same spelling.
const char* StateName(TUTORIAL_TYPE step) {
    switch (step) {
        case TUTORIAL_TYPE::TUTORIAL_01:
            return "TUTORIAL_01";
        case TUTORIAL_TYPE::TUTORIAL_02:
            return "TUTORIAL_02";
        case TUTORIAL_TYPE::TUTORIAL_03:
            return "TUTORIAL_03";
        case TUTORIAL_TYPE::TUTORIAL_END:
            return "TUTORIAL_END";
        case TUTORIAL_TYPE::NONE:
            break;
    }
    return "NONE";
}

float Clamp01(float x) {
    return std::clamp(x, 0.0f, 1.0f);
}
float EaseInOut(float x) {
    // Half a cosine wave: 0.25 gives about 0.15 and 0.5 gives 0.5. The clamp lets callers pass
    // times before or after the move, which then rest at its start or end.
    return 0.5f - 0.5f * std::cos(Clamp01(x) * 3.14159265f);
}

// One board cell in canvas units, at the 100 units per world unit that WorldToCanvas also falls
// back on.
constexpr float kCellUnits = ConstData::mapTileGap * 100;
constexpr float kGhostAlpha = 0.6f;

// The fingertip's move, in seconds of the hint clip.
constexpr float kAppearEnd = 0.35f;
constexpr float kMoveEnd = 1.45f;
constexpr float kReleaseEnd = 1.75f;
// Shorter than kHintTime (2.2), so everything is invisible for the last 0.2 seconds before the end
// event.
constexpr float kFadeEnd = 2.0f;
}  // namespace

UIPopupTutorial::UIPopupTutorial() : PopupBase(std::string(ClassName)) {
    L::FillScreen(this);
    auto* root = AddChild<RectTransform>("Root");
    // The hints point at board cells, which never mirror.
    root->SetLayoutMirror(LayoutMirror::Keep);
    root->Stretch();
    m_objRoot = root;
    m_objGhost = root->AddChild<RectTransform>("Ghost");
    // Five tiles, as many as the largest step (kCells02) needs. A step with more cells needs a
    // larger array, since SetGhost places only the tiles that exist.
    for (size_t i = 0; i < m_imgGhostTiles.size(); ++i) {
        auto* tile = m_objGhost->AddChild<UIImage>("GhostTile" + std::to_string(i));
        tile->SetSize({kCellUnits, kCellUnits});
        m_imgGhostTiles[i] = tile;
    }
    m_imgTrail = root->AddChild<UIImage>("Trail");
    m_imgTrail->SetSprite("particle_dot");
    m_imgTrail->SetSize({70, 70});
    m_imgTrail->additive = true;
    m_imgRing = root->AddChild<UIImage>("Ring");
    m_imgRing->SetSprite("particle_ring");
    m_imgRing->SetSize({150, 150});
    m_imgRing->additive = true;
    m_imgFinger = root->AddChild<UIImage>("Finger");
    m_imgFinger->SetSprite("particle_dot");
    m_imgFinger->SetSize({130, 130});
    m_imgFinger->additive = true;

    auto* textRoot = AddChild<RectTransform>("RootText");
    m_objRootText = textRoot;
    m_imgTextBack = textRoot->AddChild<UIImage>("Back");
    m_imgTextBack->SetSprite("popup_panel");
    m_imgTextBack->type = UIImage::Type::Sliced;
    m_imgTextBack->SetSize({600, 220});
    m_textStart = L::Text(m_imgTextBack, "TextStart", {540, 170}, {0, 0}, 46);

    m_animTutorial = AddChild<Animator>("AnimatorTutorial");
    // The scale track of the closing clip needs this target; the hint clips move their images
    // through PlaceFinger instead.
    m_animTutorial->SetTarget(textRoot);
    BuildClips();
    m_animTutorial->onEvent.Add(
        [this](const std::string& e) {
            if (e == kEndEvent) EndTutorialAnimation();
        },
        this);
    m_animTutorial->SetActive(false);
    m_objRoot->SetActive(false);
    m_objRootText->SetActive(false);
}

void UIPopupTutorial::BuildClips() {
    for (TUTORIAL_TYPE step :
         {TUTORIAL_TYPE::TUTORIAL_01, TUTORIAL_TYPE::TUTORIAL_02, TUTORIAL_TYPE::TUTORIAL_03}) {
        // The three hint clips are alike. What differs between steps is m_from, m_to and the
        // ghost, set just before playing.
        m_animTutorial->AddClip(StateName(step), kHintTime)
            .Track([this](float t) { PlaceFinger(t); })
            .AddEvent(kHintTime, kEndEvent);
    }
    auto textAlpha = [this](float a) {
        m_textStart->color.a = a;
        m_imgTextBack->color.a = a * 0.94f;
    };
    // The words pop up from 0.8 size, are opaque from 0.3 to 2.2 seconds and have faded out at
    // 2.6, when the end event fires.
    m_animTutorial->AddClip("TUTORIAL_END", kEndTime)
        .Scale({{0, {0.8f, 0.8f, 1}}, {0.35f, {1, 1, 1}}}, AnimatorClip::EaseOutBack)
        .Value({{0, 0}, {0.3f, 1}, {kEndTime - 0.4f, 1}, {kEndTime, 0}}, textAlpha)
        .AddEvent(kEndTime, kEndEvent);
}

// Press at the tray, carry to the target, let go with a ripple, fade.
void UIPopupTutorial::PlaceFinger(float t) {
    // Stays 0 until 0.35 seconds and 1 from 1.45 on; at 0.9 seconds the finger is exactly half
    // way.
    float move = EaseInOut((t - kAppearEnd) / (kMoveEnd - kAppearEnd));
    Vector2 p = m_from + (m_to - m_from) * move;
    // Fades in up to 0.35 seconds, stays full through the carry and the release, then goes from 1
    // at 1.75 to 0 at 2.0.
    float alpha =
        t < kAppearEnd ? t / kAppearEnd : 1 - Clamp01((t - kReleaseEnd) / (kFadeEnd - kReleaseEnd));
    // The dot shrinks from 1.35 to 1 as it presses down, and swells to 1.2 when it lets go.
    float press = t < kAppearEnd ? 1.35f - 0.35f * (t / kAppearEnd) : 1.0f;
    float release = Clamp01((t - kMoveEnd) / (kReleaseEnd - kMoveEnd));
    if (t >= kMoveEnd) press = 1.0f + 0.2f * release;

    // The block grows from its tray size to the board's as it is carried.
    float grow = BoardLayout::kTrayScale + (1 - BoardLayout::kTrayScale) * move;
    m_objGhost->SetAnchoredPosition(p);
    m_objGhost->SetLocalScale({grow, grow, 1});
    for (UIImage* tile : m_imgGhostTiles) tile->color.a = kGhostAlpha * alpha;

    m_imgFinger->SetAnchoredPosition(p);
    m_imgFinger->SetLocalScale({press, press, 1});
    m_imgFinger->color = {1.0f, 0.95f, 0.75f, alpha};

    // The trail lags behind while carrying.
    float lag = EaseInOut((t - kAppearEnd - 0.12f) / (kMoveEnd - kAppearEnd));
    m_imgTrail->SetAnchoredPosition(m_from + (m_to - m_from) * lag);
    bool moving = t > kAppearEnd && t < kMoveEnd + 0.1f;
    m_imgTrail->color = {0.75f, 0.85f, 1.0f, moving ? 0.45f * alpha : 0.0f};

    // A ring at the press and at the release.
    float ringIn = Clamp01(t / kAppearEnd);
    // One image serves both ripples. Between them ringIn stays at 1 with zero alpha, so the jump
    // from m_from to m_to at kMoveEnd is not seen.
    float ring = t < kMoveEnd ? ringIn : release;
    float ringAlpha =
        t < kMoveEnd ? (t < kAppearEnd ? 0.8f * (1 - ringIn) : 0.0f) : 0.8f * (1 - release);
    m_imgRing->SetAnchoredPosition(t < kMoveEnd ? m_from : m_to);
    float rs = 0.5f + 1.1f * ring;
    m_imgRing->SetLocalScale({rs, rs, 1});
    m_imgRing->color = {1.0f, 0.9f, 0.6f, ringAlpha};
}

Vector2 UIPopupTutorial::WorldToCanvas(Vector3 world) {
    Camera* cam = Camera::main();
    const Canvas* canvas =
        UIManager::instance ? Canvas::Of(UIManager::instance->transRootPopup()) : nullptr;
    // Without a camera or popup canvas, positions are scaled about the world origin, so the hint
    // still gets usable numbers.
    if (!cam || !canvas) return {world.x * 100, world.y * 100};
    return canvas->ScreenToCanvas(cam->WorldToScreenPoint(world).xy());
}

Vector2 UIPopupTutorial::HintStart() {
    // The board scene may place its views anywhere; without them, the shared layout.
    if (auto* tray = SceneManager::FindObjectOfType<BlockManager>())
        if (Node* slot = tray->GetSlot(1)) return WorldToCanvas(slot->position());
    return WorldToCanvas(BoardLayout::kTrayPosition);
}

Vector2 UIPopupTutorial::HintTarget(TUTORIAL_TYPE step) {
    // The target is the mean of the cells. For TUTORIAL_01 the columns 2, 3, 3, 4 average 3 and
    // the rows 4, 4, 3, 3 average 3.5, giving {3, 3.5}, which need not be the middle of a cell.
    Cells c = CellsOf(step);
    Vector3 cell{3.5f, 3.5f, 0};  // the board's centre for a step without targets
    if (c.count > 0) {
        cell = {0, 0, 0};
        for (int i = 0; i < c.count; ++i) {
            cell.x += static_cast<float>(c.cells[i][0]) / static_cast<float>(c.count);
            cell.y += static_cast<float>(c.cells[i][1]) / static_cast<float>(c.count);
        }
    }
    const float gap = ConstData::mapTileGap;
    // Cell {0, 0} is the origin on both routes: the map's tile root when there is a map,
    // kCellOrigin otherwise.
    if (auto* map = SceneManager::FindObjectOfType<MapManager>())
        return WorldToCanvas(
            map->rootTutorialTile()->TransformPoint({cell.x * gap, cell.y * gap, 0}));
    Vector3 o = BoardLayout::kCellOrigin;
    return WorldToCanvas({o.x + cell.x * gap, o.y + cell.y * gap, 0});
}

void UIPopupTutorial::SetGhost(TUTORIAL_TYPE step) {
    Cells c = CellsOf(step);
    // The same mean as in HintTarget. Tiles are placed relative to it, so a ghost at m_to and full
    // scale covers the target cells; the two sums must stay alike.
    float cx = 0, cy = 0;
    for (int i = 0; i < c.count; ++i) {
        cx += static_cast<float>(c.cells[i][0]) / static_cast<float>(c.count);
        cy += static_cast<float>(c.cells[i][1]) / static_cast<float>(c.count);
    }
    // The ghost takes the look of the block in slot 1, the slot HintStart points at. Type 1 stands
    // in when that slot is empty or holds NONE or SHADOW.
    int type = 1;
    const auto& slot = DataManager::ingame().slotData[1];
    if (slot && slot->tileType != TileData::TILE_TYPE::NONE &&
        slot->tileType != TileData::TILE_TYPE::SHADOW)
        type = static_cast<int>(slot->tileType);
    const std::string sprite = "tile_type_0" + std::to_string(type);
    for (size_t i = 0; i < m_imgGhostTiles.size(); ++i) {
        UIImage* tile = m_imgGhostTiles[i];
        const bool used = static_cast<int>(i) < c.count;
        tile->SetActive(used);
        // Tiles past the count have no cell to read, and must stay hidden when a step uses fewer
        // than the one before.
        if (!used) continue;
        tile->SetSprite(sprite);
        tile->SetAnchoredPosition({(static_cast<float>(c.cells[i][0]) - cx) * kCellUnits,
                                   (static_cast<float>(c.cells[i][1]) - cy) * kCellUnits});
    }
}

void UIPopupTutorial::OnActivate() {
    Data& data = DataManager::data();
    // Removed first so that repeated activation leaves one listener, not two.
    data.eventChangeTutorial.Remove(this);
    data.eventChangeTutorial.Add([this] { ChangeTutorial(); }, this);
    isPlay = false;
    m_notouchTime = 0;
    m_hintPlays = 0;
    // Called directly because the step may already be set, in which case no change event would
    // come to start the first hint.
    ChangeTutorial();
    m_textStart->SetText(TranslateManager::Instance().GetTranslateText("normal042"));
}

void UIPopupTutorial::OnFocus() {
    UIManager* ui = UIManager::Instance();
    ui->SetBackTransparent(0);
    // Touches must reach the board below, as the player makes the move there while this popup is
    // open.
    ui->SetBackRaycastTarget(false);
    ui->SetBackParticle(false);
}

void UIPopupTutorial::ChangeTutorial() {
    // A start still waiting for the previous step would otherwise add a second showing for the new
    // one.
    StopRoutine(m_playInvoke);
    // A hint of the previous step must not run on into the new one (its end would then
    // count as the end of the new step).
    StopHint();
    m_hintPlays = 0;
    if (DataManager::data().tutorial() == TUTORIAL_TYPE::NONE) return;
    if (isEnabled()) m_playInvoke = Invoke([this] { PlayTutorialAnimation(); }, kStartDelay);
}

void UIPopupTutorial::PlayTutorialAnimation() {
    TUTORIAL_TYPE step = DataManager::data().tutorial();
    if (step == TUTORIAL_TYPE::NONE) return;
    isPlay = true;
    // Counted at the start, so Update stops repeating once kHintPlays moves have begun without a
    // touch.
    ++m_hintPlays;
    m_animTutorial->SetActive(true);
    const bool isEnd = step == TUTORIAL_TYPE::TUTORIAL_END;
    m_objRoot->SetActive(!isEnd);
    m_objRootText->SetActive(isEnd);
    if (isEnd) {
        // NONE has no cells, so this yields the board's centre at {3.5, 3.5}.
        Vector2 c = HintTarget(TUTORIAL_TYPE::NONE);
        static_cast<RectTransform*>(m_objRootText)->SetAnchoredPosition(c);
    } else {
        // Measured anew on each showing, so the hint follows the tray and board wherever they are
        // by then.
        m_from = HintStart();
        m_to = HintTarget(step);
        SetGhost(step);
    }
    // Started last: PlaceFinger reads m_from, m_to and the ghost set above.
    m_animTutorial->Play(StateName(step), 0);
}

void UIPopupTutorial::Update() {
    const TUTORIAL_TYPE step = DataManager::data().tutorial();
    // Runs on every frame of a touch, holding the idle timer at 0, so the wait counts from the
    // release. It also grants a fresh set of repeats. The closing words cannot be cut short this
    // way.
    if (Input::AnyKeyOrTouchHeld() && step != TUTORIAL_TYPE::TUTORIAL_END) {
        EndTutorialAnimation();
        m_hintPlays = 0;
        return;
    }
    if (isPlay || step == TUTORIAL_TYPE::NONE || m_hintPlays >= kHintPlays) return;
    m_notouchTime += Time::deltaTime;
    if (m_notouchTime > kRepeatTime) PlayTutorialAnimation();
}

void UIPopupTutorial::EndTutorialAnimation() {
    if (isPlay) {
        Data& data = DataManager::data();
        if (data.tutorial() == TUTORIAL_TYPE::TUTORIAL_END) {
            // Set before closing, so that Update and ChangeTutorial find no step left to play.
            data.tutorial(TUTORIAL_TYPE::NONE);
            UIManager::Instance()->ClosePopup(this);
        } else {
            StopHint();
        }
    }
    // Reset even when no hint was running, because Update relies on this call to restart the wait
    // on each touch.
    m_notouchTime = 0;
}

void UIPopupTutorial::StopHint() {
    // Update counts idle time only while this is false, so clearing it is also what lets the next
    // repeat come.
    isPlay = false;
    m_objRoot->SetActive(false);
    m_objRootText->SetActive(false);
    m_animTutorial->SetActive(false);
}

void UIPopupTutorial::OnDeactivate() {
    DataManager::data().eventChangeTutorial.Remove(this);
    // A start still pending must not fire after the popup has been disabled.
    StopRoutine(m_playInvoke);
    StopHint();
}
