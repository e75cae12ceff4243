#pragma once
// The popups the game flow opens. The scene's implementation opens them through the UI
// manager; headless runs use HeadlessPopups.
class IGamePopups {
  public:
    virtual ~IGamePopups() = default;
    virtual void OpenPopupTutorial() = 0;
    // Shows the block of the queue's first event and marks that event complete when closed.
    virtual void OpenPopupNewBlock() = 0;
    // Ends in IngameData::SetState(RETRY) (after paying) or SetState(END).
    virtual void OpenPopupContinue() = 0;
    // Leads on to the new-record or result popup.
    virtual void OpenPopupReview() = 0;
    // Leads on to the result popup.
    virtual void OpenPopupNewRecord() = 0;
    // Ends in IngameData::SetState(NEW_GAME).
    virtual void OpenPopupResult() = 0;
};
