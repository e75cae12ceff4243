/*
 * Shows the game service's sign-in prompt, leaderboard, achievements and notices. The popup
 * screens fetch their popup from UIManager, hand it the request or data, and open it only if it is
 * not open already, so a popup on screen just takes the new content. Leaderboard and achievements
 * share one popup class. Notices skip the popups and appear as translated toasts.
 */
#include "ui/GameServiceScreens.h"

#include "ui/TranslateManager.h"
#include "ui/UIManager.h"
#include "ui/UIPopupLeaderboard.h"
#include "ui/UIPopupSignIn.h"
#include "ui/UIToast.h"

GameServiceScreens& GameServiceScreens::Instance() {
    static GameServiceScreens s;
    return s;
}

void GameServiceScreens::ShowSignIn(std::string suggested,
                                    std::function<void(std::optional<std::string>)> done) {
    UIManager* ui = UIManager::Instance();
    auto* popup = ui->GetPopup<UIPopupSignIn>();
    if (!popup) {
        Debug::LogError("Open Popup Fail");
        // The caller still gets an answer when the popup cannot be had: the empty optional, the
        // same result as a cancel.
        if (done) done(std::nullopt);
        return;
    }
    // An open prompt answers the earlier request with a cancel and takes this one.
    popup->SetRequest(std::move(suggested), std::move(done));
    if (!ui->GetOpenPopup<UIPopupSignIn>()) ui->OpenPopup<UIPopupSignIn>();
}

void GameServiceScreens::ShowLeaderboard(LeaderboardScreenData data,
                                         std::function<void()> onSignOut) {
    UIManager* ui = UIManager::Instance();
    auto* popup = ui->GetPopup<UIPopupLeaderboard>();
    if (!popup) {
        Debug::LogError("Open Popup Fail");
        return;
    }
    // Set before opening, so the popup already holds its data when it is activated.
    popup->SetLeaderboard(std::move(data), std::move(onSignOut));
    if (!ui->GetOpenPopup<UIPopupLeaderboard>()) ui->OpenPopup<UIPopupLeaderboard>();
}

void GameServiceScreens::ShowAchievements(AchievementScreenData data) {
    UIManager* ui = UIManager::Instance();
    auto* popup = ui->GetPopup<UIPopupLeaderboard>();
    if (!popup) {
        Debug::LogError("Open Popup Fail");
        return;
    }
    popup->SetAchievements(std::move(data));
    if (!ui->GetOpenPopup<UIPopupLeaderboard>()) ui->OpenPopup<UIPopupLeaderboard>();
}

void GameServiceScreens::ShowNotice(const std::string& key) {
    // The key is translated at the moment of the call, so the toast uses the language then in
    // force.
    UIToast::Show(TranslateManager::Instance().GetTranslateText(key));
}
