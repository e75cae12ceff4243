/*
 * Passes its parent, when it has one, to the scene manager.
 */
#include "util/DonDestroyOnLoad.h"

#include "engine/SceneManager.h"

void DonDestroyOnLoad::Start() {
    if (Node* target = parent()) SceneManager::DontDestroyOnLoad(target);
}
