#pragma once
// The ad consent as the game's screens see it: what the player chose, whether the choice is
// theirs to make here, and the change of it from the privacy box and the settings. The ad
// network is told at once, so the next request follows the choice.
#include "ads/IConsentService.h"
#include "engine/Event.h"

namespace AdConsent {

ADS_CONSENT Current();
bool IsPersonalised();
// The consent form applies to this player (the choice can be seen and changed).
bool IsChoiceOffered();
void SetPersonalised(bool agree);
// Tells the network what the library now answers (the consent check, and each change).
void ApplyToNetwork();

// True from the start of the consent check until it ended (form answered, failed, or none
// needed): start-up waits for it, so the game's own privacy box shows the answer.
bool IsDeciding();
void SetDeciding(bool deciding);

// Raised after the consent check ended and after each change.
Event<>& eventChange();

}  // namespace AdConsent
