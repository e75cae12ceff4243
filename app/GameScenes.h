#pragma once
// The game's view templates and scenes, registered once before the first scene loads.
void RegisterGameScenes();
