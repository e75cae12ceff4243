/*
 * Opens the game flow's popups through the UIManager singleton and registers the factories that
 * build them. Registration stores each factory under its class's ClassName, so RegisterGamePopups
 * has to run before a popup is loaded from its template. The openers keep no state; apart from the
 * tutorial and new-block popups, they take OpenPopup's default backdrop.
 */
#include "ui/GamePopups.h"

#include <memory>
#include <string>

#include "constellation/UIPopupConstellation.h"
#include "engine/Resources.h"
#include "ui/UIManager.h"
#include "ui/UIPopupContinue.h"
#include "ui/UIPopupExit.h"
#include "ui/UIPopupNewBlock.h"
#include "ui/UIPopupNewRecord.h"
#include "ui/UIPopupNoticeNoAD.h"
#include "ui/UIPopupPause.h"
#include "ui/UIPopupResult.h"
#include "ui/UIPopupSettings.h"
#include "ui/UIPopupSettingsText.h"
#include "ui/UIPopupShop.h"
#include "ui/UIPopupTutorial.h"
#include "ui/UIpopupReview.h"

namespace {
// T needs a static ClassName and a default constructor. The lambda captures nothing and builds a
// new instance on each call, so no popup is constructed during registration.
template <typename T>
void Register() {
    Resources::RegisterTemplate(std::string(T::ClassName), [] { return std::make_unique<T>(); });
}
}  // namespace

void GamePopups::OpenPopupTutorial() {
    // The zero is the backdrop's alpha and the first false its raycast target, the parameter order
    // PlaceholderPopups::OpenByName also uses.
    UIManager::Instance()->OpenPopup<UIPopupTutorial>(0, false, true, false);
}

void GamePopups::OpenPopupNewBlock() {
    // Dimmed like every other popup; its own sparks stand in for the backdrop's.
    UIManager::Instance()->OpenPopup<UIPopupNewBlock>(1, true, true, false);
}

void GamePopups::OpenPopupContinue() {
    UIManager::Instance()->OpenPopup<UIPopupContinue>();
}

void GamePopups::OpenPopupReview() {
    UIManager::Instance()->OpenPopup<UIpopupReview>();
}

void GamePopups::OpenPopupNewRecord() {
    UIManager::Instance()->OpenPopup<UIPopupNewRecord>();
}

void GamePopups::OpenPopupResult() {
    UIManager::Instance()->OpenPopup<UIPopupResult>();
}

void RegisterGamePopups() {
    Register<UIPopupContinue>();
    Register<UIpopupReview>();
    Register<UIPopupNewRecord>();
    Register<UIPopupResult>();
    Register<UIPopupPause>();
    Register<UIPopupExit>();
    Register<UIPopupNewBlock>();
    Register<UIPopupTutorial>();
    Register<UIPopupNoticeNoAD>();
    Register<UIPopupShop>();
    Register<UIPopupSettings>();
    Register<UIPopupSettingsText>();
    RegisterConstellationBookTemplates();
}
