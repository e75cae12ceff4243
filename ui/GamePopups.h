#pragma once
// The game flow's popups on screen: each is opened through UIManager with the backdrop it
// needs. RegisterGamePopups registers every game popup's view template by class name.
#include "core/IGamePopups.h"

class GamePopups : public IGamePopups {
  public:
    // Invisible and letting touches through, so the board stays playable.
    void OpenPopupTutorial() override;
    // Invisible but blocking the board, no particles.
    void OpenPopupNewBlock() override;
    void OpenPopupContinue() override;
    void OpenPopupReview() override;
    void OpenPopupNewRecord() override;
    void OpenPopupResult() override;
};

// Registers the templates of the continue, review, new-record, result, pause, exit,
// new-block, tutorial, no-ad and coin-shop popups and the constellation book.
void RegisterGamePopups();
