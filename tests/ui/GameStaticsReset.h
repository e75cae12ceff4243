#pragma once
// What the game keeps between scenes, cleared so each test of a whole scene starts fresh.
#include "ads/AdManager.h"
#include "constellation/ConstellationManager.h"
#include "constellation/EventManager.h"
#include "data/DataManager.h"
#include "engine/SceneManager.h"
#include "ui/TranslateManager.h"
#include "ui/UIManager.h"

inline void ResetGameStatics() {
    UIManager::ResetForTests();
    SceneManager::Reset();
    ConstellationManager::ResetForTests();
    EventManager::ResetForTests();
    DataManager::ResetForTests();
    TranslateManager::ResetForTests();
    AdManager::ResetForTests();
}
