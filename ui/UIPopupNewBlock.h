#pragma once
// Announces a block shape that has just joined the supply: the shape drawn in tiles, a
// spark burst and OK. Closing it completes the pending new-block event, which lets the game
// flow's event queue move on.
#include <array>
#include <memory>
#include <string_view>

#include "ui/PopupBaseAnimation.h"

class EventNewBlock;
class UIButton;
class UIImage;
class UIText;

class UIPopupNewBlock : public PopupBaseAnimation {
  public:
    static constexpr std::string_view ClassName = "UIPopupNewBlock";
    static constexpr int kTilePoolSize = 16;
    // Canvas units between tile centres (the board's spacing).
    static constexpr float kTileGap = 0.78f * 100.0f;

    UIPopupNewBlock();

    void OnActivate() override;
    void OnCompleteOpenAniamtion() override;
    void OnDeactivate() override;
    void AddButtonEvent() override;
    void RemoveButtonEvent() override;
    void AndroidBackKey() override;

    void OnClickOK();

    UIText* m_textExplain = nullptr;
    UIText* m_textOK = nullptr;
    UIButton* m_btnOK = nullptr;
    Node* m_objParticle = nullptr;
    UIImage* m_objTile = nullptr;
    Node* m_transRootTile = nullptr;
    Node* m_transRootHide = nullptr;
    // Entry 0 is m_objTile itself.
    std::array<UIImage*, kTilePoolSize> m_listTile{};

  private:
    void CreateTilePool();
    void SetTiles();

    std::shared_ptr<EventNewBlock> m_event;
};
