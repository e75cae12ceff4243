/*
 * Each request is tried first as a popup registered under its name and, if none opens, goes to the
 * HeadlessPopups child instead, so one of the two takes it and never both.
 */
#include "ui/SceneMainGamePopups.h"

#include "core/HeadlessPopups.h"
#include "engine/Resources.h"
#include "ui/PlaceholderPopups.h"

SceneMainGamePopups::SceneMainGamePopups() : Node("SceneMainGamePopups") {
    m_fallback = AddChild<HeadlessPopups>();
}

// False means either that no template has this name or that OpenByName gave back null; callers
// treat both alike and fall back.
bool SceneMainGamePopups::Open(std::string_view name, float backAlpha, bool isBackRaycastTarget,
                               bool isBackSort, bool isBackParticle) {
    if (!Resources::HasTemplate(name)) return false;
    return PlaceholderPopups::OpenByName(name, backAlpha, isBackRaycastTarget, isBackSort,
                                         isBackParticle) != nullptr;
}

void SceneMainGamePopups::OpenPopupTutorial() {
    if (!Open("UIPopupTutorial", 0, false, true, false)) m_fallback->OpenPopupTutorial();
}

void SceneMainGamePopups::OpenPopupNewBlock() {
    // The backdrop has alpha 0 as in the tutorial, but here it stays a raycast target.
    if (!Open("UIPopupNewBlock", 0, true, true, false)) m_fallback->OpenPopupNewBlock();
}

void SceneMainGamePopups::OpenPopupContinue() {
    if (!Open("UIPopupContinue")) m_fallback->OpenPopupContinue();
}

void SceneMainGamePopups::OpenPopupReview() {
    if (!Open("UIpopupReview")) m_fallback->OpenPopupReview();
}

void SceneMainGamePopups::OpenPopupNewRecord() {
    if (!Open("UIPopupNewRecord")) m_fallback->OpenPopupNewRecord();
}

void SceneMainGamePopups::OpenPopupResult() {
    if (!Open("UIPopupResult")) m_fallback->OpenPopupResult();
}
