/*
 * Gathers the registration calls in one place: board, effect and constellation templates and
 * popups first, then the intro, main and replay scenes.
 */
#include "app/GameScenes.h"

#include "board/BoardTemplates.h"
#include "board/EffectTemplates.h"
#include "constellation/ConstellationTemplates.h"
#include "ui/GamePopups.h"
#include "ui/SceneIntro.h"
#include "ui/SceneMain.h"
#include "ui/SceneReplay.h"

void RegisterGameScenes() {
    RegisterBoardTemplates();
    RegisterEffectTemplates();
    RegisterConstellationTemplates();
    RegisterGamePopups();
    SceneIntro::RegisterScene();
    RegisterMainScene();
    RegisterReplayScene();
}
