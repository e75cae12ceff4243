/*
 * Plugs the platform services into the game through handlers, so that score data and the result
 * popup can reach them by way of the functions set here. Install registers the popup templates and
 * sets six hooks; Uninstall sets the same six back to null. A score goes through Report to the
 * leaderboard, while the two button handlers open the leaderboard, after a sign-in if needed, or
 * share the result as text with a picture.
 */
#include "ui/ServiceLinks.h"

#include <memory>
#include <string>

#include "core/IngameData.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "engine/App.h"
#include "engine/Resources.h"
#include "services/GPGSIds.h"
#include "services/GameServiceManager.h"
#include "services/ShareManager.h"
#include "ui/GameServiceScreens.h"
#include "ui/ResultActions.h"
#include "ui/TranslateManager.h"
#include "ui/UIPopupLeaderboard.h"
#include "ui/UIPopupSignIn.h"
#include "ui/UIToast.h"

namespace ServiceLinks {

namespace {
// One function serves both hooks, so running scores and new bests go to the same leaderboard.
void Report(int64_t score) {
    GameServiceManager::Instance().ReportLeaderboard(score, GPGSIds::leaderboard_rank);
}
}  // namespace

void RegisterTemplates() {
    Resources::RegisterTemplate(std::string(UIPopupSignIn::ClassName),
                                [] { return std::make_unique<UIPopupSignIn>(); });
    Resources::RegisterTemplate(std::string(UIPopupLeaderboard::ClassName),
                                [] { return std::make_unique<UIPopupLeaderboard>(); });
}

void Install() {
    RegisterTemplates();
    IngameData::SetScoreReport(Report);
    Data::SetLeaderboardReport(Report);
    ResultActions::SetLeaderboardHandler(OnLeaderboardButton);
    ResultActions::SetShareHandler(ShareResult);
    GameServiceManager::SetScreens(&GameServiceScreens::Instance());
    ShareManager::SetNoticeHandler([](std::string_view key, std::string_view argument) {
        std::string text = TranslateManager::Instance().GetTranslateText(key);
        // The argument (a folder) is isolated: "~/Pictures" keeps its order in Arabic.
        if (const size_t at = text.find("{0}"); at != std::string::npos)
            text.replace(at, 3, "\xE2\x81\xA8" + std::string(argument) + "\xE2\x81\xA9");
        UIToast::Show(text);
    });
}

// Clears the hooks only; the templates stay registered. A hook added to Install needs its null
// here too.
void Uninstall() {
    IngameData::SetScoreReport(nullptr);
    Data::SetLeaderboardReport(nullptr);
    ResultActions::SetLeaderboardHandler(nullptr);
    ResultActions::SetShareHandler(nullptr);
    GameServiceManager::SetScreens(nullptr);
    ShareManager::SetNoticeHandler(nullptr);
}

void OnLeaderboardButton() {
    GameServiceManager& gs = GameServiceManager::Instance();
    if (gs.IsLogin()) {
        gs.ShowLeaderboard(GPGSIds::leaderboard_rank);
        return;
    }
    // The result arrives through a callback, which fetches the service again instead of capturing
    // the local reference.
    gs.Login([](bool success) {
        if (!success) return;  // nothing further: the player stays on the result popup
        GameServiceManager& g = GameServiceManager::Instance();
        g.ReportLeaderboard(DataManager::data().bestScore(), GPGSIds::leaderboard_rank);
        g.ShowLeaderboard(GPGSIds::leaderboard_rank);
    });
}

// The space is added only between two non-empty parts: an empty link leaves the score text without
// a trailing space, and an empty text gives the link alone.
std::string ShareContents(int64_t score, std::string_view link) {
    std::string text = TranslateManager::Instance().GetPluralText("normal411", score);
    if (!link.empty()) {
        if (!text.empty()) text += ' ';
        text += link;
    }
    return text;
}

void ShareResult(std::string_view text, std::string_view link) {
    // Copied into strings because the capture callback runs at a later frame, when the views may
    // no longer be valid. The score is read now too, so the text keeps the value it had at the
    // press.
    const std::string title(text);
    const std::string contents = ShareContents(DataManager::ingame().score, link);
    App* app = App::instance();
    // Without an app there is no frame to capture, so the text goes out alone.
    if (!app) {
        ShareManager::Instance().ShareText(title, contents);
        return;
    }
    // The picture is the next drawn frame: the result popup as the player sees it.
    app->RequestCapture([title, contents](SDL_Surface* picture) {
        ShareManager::Instance().ShareTextWithImage(title, contents, picture);
    });
}

}  // namespace ServiceLinks
