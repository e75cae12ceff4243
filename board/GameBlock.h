#pragma once
// One block of the tray: its tiles and their shadow, the idle hint animation, and the pointer
// handling that picks it up, keeps it above the pointer while held and drops it. Owns the
// collider that receives the pointer (mouse and touch arrive as one pointer).
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "core/BoardViews.h"
#include "core/SlotData.h"
#include "engine/Collider2D.h"

class Animator;
class GameTile;

class GameBlock : public Collider2D, public IGameBlockView {
  public:
    static constexpr std::string_view kClassName = "GameBlock";
    using BlockAction =
        std::function<void(Vector3 position, SlotData& slotData, GameBlock* gameBlock)>;
    using BackAction = std::function<void(int32_t slotIndex, GameBlock* gameBlock)>;

    // What the template wires.
    struct Parts {
        Node* root = nullptr;
        Node* rootTile = nullptr;
        Node* rootShadow = nullptr;
        Animator* animNoTouch = nullptr;
    };

    GameBlock() : Collider2D("GameBlock") {}
    ~GameBlock() override;
    void Bind(const Parts& parts);

    void SetData(int32_t slotIndex, BlockAction actionSelect, BlockAction actionDrag,
                 BlockAction actionDeSelect, BackAction actionBackPosition);
    void SetBlock(std::shared_ptr<SlotData> slotData);
    void RemoveTile();
    void SetTile();
    void SetEnablePutBlock();
    void SetNoTouchEffect(bool isEnable);
    void ChangeRemoveableLine(int32_t x, int32_t y,
                              const RemoveLineArray& removeLineDatas) override;
    void ResetMapTileType() override;

    // Pointer, routed by the engine's input.
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerCancel() override;

    // World position at which a block is held for a pointer at world point pointerWorld.
    Vector3 GetHoldPosition(Vector3 pointerWorld) const;
    // Draws the held block above the tray and the board, or back at tray depth.
    void SetHeldLook(bool isHeld);

    SlotData* slotData() const { return m_slotData.get(); }
    const std::vector<GameTile*>& tiles() const { return m_listTiles; }
    const std::vector<GameTile*>& shadowTiles() const { return m_listShadowTiles; }
    Node* root() const { return m_transRoot; }
    bool isNoTouchEffect() const;

    bool IsSelect = false;

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    // Play input is taken only in the tutorial and the two play states, without a popup.
    static bool IsInputAllowed();
    void FollowPointer(Vector3 pointerWorld);
    void ReturnToSlot();

    Node* m_transRoot = nullptr;
    Node* m_transRootTile = nullptr;
    Node* m_transRootShadow = nullptr;
    Animator* m_animNoTouch = nullptr;
    std::shared_ptr<SlotData> m_slotData;
    std::vector<GameTile*> m_listTiles;
    std::vector<GameTile*> m_listShadowTiles;
    BlockAction m_actionSelect;
    BlockAction m_actionDrag;
    BlockAction m_actionDeSelect;
    BackAction m_actionBackPosition;
};
