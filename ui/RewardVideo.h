#pragma once
// The rewarded video behind a screen's button (the shop, the continue offer, the daily
// bonus). A loaded video shows at once. One still loading (the next one, right after a video)
// is waited for up to kWaitSeconds with a loading notice, so the player is not told there is
// none while it is a moment away; after that, or when loading failed, the no-video notice
// opens over the screen without re-sorting its backdrop. A video that fails to show says so.
#include <functional>

#include "engine/Routine.h"

class Node;

class RewardVideo {
  public:
    static constexpr float kWaitSeconds = 4.0f;

    // The wait runs on owner: it ends without a word when the owner goes away. A press while
    // a wait runs is ignored. onRewarded runs once the video was watched to its reward.
    static void Show(Node* owner, std::function<void()> onRewarded);
    static bool IsWaiting();
    static void ResetForTests();

  private:
    static Routine WaitForLoad(std::function<void()> onRewarded);
    static void ShowLoaded(std::function<void()> onRewarded);
    static void OpenNoVideo();
};
