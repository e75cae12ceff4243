#pragma once
// A small line at the bottom of the main scene, shown while the player's progress cannot be
// saved (the store is locked, unwritable, or owned by another running copy of the game). It
// follows the store's state each frame and changes its text only when that state changes.
#include <string_view>

#include "engine/Canvas.h"
#include "engine/PlayerPrefs.h"

class UIImage;
class UIText;

class UIStoreNotice : public Canvas {
  public:
    UIStoreNotice();

    // The translation key for a store state; empty when progress is being saved.
    static std::string_view KeyFor(PlayerPrefs::State state);
    bool IsShowing() const;
    const UIText* text() const { return m_textNotice; }

  protected:
    void Update() override;
    void OnEnable() override;

  private:
    void Refresh();

    UIImage* m_imageBack = nullptr;
    UIText* m_textNotice = nullptr;
    PlayerPrefs::State m_shownState = PlayerPrefs::State::Saving;
    bool m_shown = false;
};
