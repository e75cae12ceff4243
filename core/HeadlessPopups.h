#pragma once
// Popups without a screen: each one the game flow opens is answered on a later frame the way
// its player-facing counterpart ends (new block seen, continue paid or declined, result
// closed). Used by the simulator and by tests; tests may answer by hand instead.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/IGamePopups.h"
#include "engine/Node.h"

class HeadlessPopups : public Node, public IGamePopups {
  public:
    enum class POPUP : int32_t { TUTORIAL, NEW_BLOCK, CONTINUE, REVIEW, NEW_RECORD, RESULT };
    enum class CONTINUE_CHOICE : int32_t { COIN_WHEN_AFFORDABLE, DECLINE };
    static constexpr int32_t kContinueCost = 500;

    HeadlessPopups();

    void OpenPopupTutorial() override;
    void OpenPopupNewBlock() override;
    void OpenPopupContinue() override;
    void OpenPopupReview() override;
    void OpenPopupNewRecord() override;
    void OpenPopupResult() override;

    // Answers the oldest open popup now; false when none is open.
    bool CloseNext();
    bool IsIdle() const { return m_open.empty(); }
    const std::deque<POPUP>& openPopups() const { return m_open; }
    static const char* Name(POPUP p);

    bool autoClose = true;  // answer one popup per frame
    CONTINUE_CHOICE continueChoice = CONTINUE_CHOICE::COIN_WHEN_AFFORDABLE;
    std::vector<std::string> history;  // class names in opening order
    int32_t continuesTaken = 0;

  protected:
    void Update() override;

  private:
    void Open(POPUP p);
    std::deque<POPUP> m_open;
    bool m_tutorialOpen = false;
};
