#pragma once
// The popups the game flow opens in the main scene: each one through the UI manager by its
// template name, with its backdrop. A popup whose screen is not registered is answered the
// way it would end (HeadlessPopups), so the game never waits on a screen that does not exist.
#include <string_view>

#include "core/IGamePopups.h"
#include "engine/Node.h"

class HeadlessPopups;

class SceneMainGamePopups : public Node, public IGamePopups {
  public:
    SceneMainGamePopups();

    void OpenPopupTutorial() override;
    void OpenPopupNewBlock() override;
    void OpenPopupContinue() override;
    void OpenPopupReview() override;
    void OpenPopupNewRecord() override;
    void OpenPopupResult() override;

    HeadlessPopups* fallback() const { return m_fallback; }

  private:
    // True when the named screen was opened.
    static bool Open(std::string_view name, float backAlpha = 1, bool isBackRaycastTarget = true,
                     bool isBackSort = true, bool isBackParticle = true);

    HeadlessPopups* m_fallback = nullptr;
};
