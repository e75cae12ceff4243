/*
 * Chooses between showing a rewarded video, waiting for one that is loading and telling the player
 * there is none. Show decides from the ad state, and WaitForLoad decides again once loading ends
 * or time runs out. One static handle records the wait, so only one can run at a time, whichever
 * screen asked.
 */
#include "ui/RewardVideo.h"

#include <memory>
#include <utility>

#include "ads/AdManager.h"
#include "engine/Node.h"
#include "engine/Time.h"
#include "ui/TranslateManager.h"
#include "ui/UIManager.h"
#include "ui/UIPopupNoticeNoAD.h"
#include "ui/UIToast.h"

namespace {
using STATE = AdManager::REWARD_AD_STATE;
constexpr auto kType = AdManager::REWARD_AD_TYPE::NORMAL;

RoutineHandle& Waiting() {
    static RoutineHandle h;
    return h;
}
}  // namespace

bool RewardVideo::IsWaiting() {
    return Waiting().IsRunning();
}

void RewardVideo::ResetForTests() {
    Waiting() = RoutineHandle();
}

void RewardVideo::Show(Node* owner, std::function<void()> onRewarded) {
    // Without an owner there is no node to run the wait on, so the request is dropped even if a
    // video is loaded.
    if (!owner || IsWaiting()) return;
    const STATE state = AdManager::Instance()->GetRewardState(kType);
    if (state == STATE::LOAD_SUCCESS) {
        ShowLoaded(std::move(onRewarded));
        return;
    }
    if (state != STATE::LOADING) {
        OpenNoVideo();
        return;
    }
    UIToast::Show(TranslateManager::Instance().GetTranslateText("normal451"));
    Waiting() = owner->StartRoutine(WaitForLoad(std::move(onRewarded)));
}

Routine RewardVideo::WaitForLoad(std::function<void()> onRewarded) {
    float waited = 0;
    AdManager* ads = AdManager::Instance();
    while (ads->GetRewardState(kType) == STATE::LOADING && waited < kWaitSeconds) {
        co_await NextFrame{};
        // Real time, so a paused or sped-up game clock does not change the length of the wait.
        waited += Time::unscaledDeltaTime;
    }
    if (UIToast* toast = UIToast::Find()) toast->Hide();
    // The state is read afresh, so a video that became ready in the very last frame is still
    // shown.
    if (ads->GetRewardState(kType) == STATE::LOAD_SUCCESS)
        ShowLoaded(std::move(onRewarded));
    else
        OpenNoVideo();
}

void RewardVideo::ShowLoaded(std::function<void()> onRewarded) {
    // An ad that closes without having opened never showed.
    auto opened = std::make_shared<bool>(false);
    // Both callbacks share the flag through the pointer, which keeps it alive after this function
    // has returned.
    AdManager::Instance()->ShowReward(
        kType, [opened] { *opened = true; },
        [opened] {
            if (!*opened) UIToast::Show(TranslateManager::Instance().GetTranslateText("normal452"));
        },
        std::move(onRewarded));
}

void RewardVideo::OpenNoVideo() {
    // Over the screen that asked, which stays as it is below the notice.
    UIManager::Instance()->OpenPopup<UIPopupNoticeNoAD>(1, true, false, true);
}
