#pragma once
// View templates of the board's effects and of the coin counter, built in code:
// "GameScore", "GameExclamationEffect", "GamePerfectEffect", "GameCoinEffect",
// "GameStarEffect", "UICoin" and "UICoinItem".

// Registers them with Resources (idempotent: a second call replaces them with the same).
void RegisterEffectTemplates();
