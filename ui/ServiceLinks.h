#pragma once
// Connects the game to its platform services: every score change and new best to the game
// service's leaderboard, the result popup's leaderboard and share buttons, the desktop
// service's screens and the share notice. Also registers the service popups' templates.
#include <cstdint>
#include <string>
#include <string_view>

namespace ServiceLinks {

void Install();
// Undoes Install (tests).
void Uninstall();
void RegisterTemplates();

// The result popup's leaderboard button: shows the leaderboard when signed in; otherwise
// signs in and, once signed in, reports the stored best and then shows it.
void OnLeaderboardButton();
// The result popup's share button: the score and the share link, with a picture of the
// screen when one can be taken.
void ShareResult(std::string_view text, std::string_view link);
// The text shared for a score.
std::string ShareContents(int64_t score, std::string_view link);

}  // namespace ServiceLinks
