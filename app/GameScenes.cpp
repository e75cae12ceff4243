#include "app/GameScenes.h"

#include "board/BoardTemplates.h"
#include "board/EffectTemplates.h"
#include "constellation/ConstellationTemplates.h"
#include "ui/GamePopups.h"
#include "ui/PlaceholderPopups.h"
#include "ui/SceneIntro.h"
#include "ui/SceneMain.h"

void RegisterGameScenes() {
    RegisterBoardTemplates();
    RegisterEffectTemplates();
    RegisterConstellationTemplates();
    RegisterGamePopups();
    // Screens still to come (the constellation book, the coin shop) open a plain stand-in.
    PlaceholderPopups::RegisterMissing();
    SceneIntro::RegisterScene();
    RegisterMainScene();
}
