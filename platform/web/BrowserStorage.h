#pragma once
// The browser keeps a page's files in memory: the data folder is mounted on the page's
// persistent storage (IndexedDB) before the program starts, and copied back after every
// change of the stored preferences or the leaderboard (within a second) and when the page is
// hidden. Each copy replaces the whole
// folder in one storage transaction, so with two tabs open the later copy wins whole. A copy
// that fails (no storage in private mode, a full disk) is logged and the game goes on; the
// next change tries again. Only the browser build has this file.
namespace BrowserStorage {

// The data folder on persistent storage ("/save").
const char* DataFolder();

// Copies after every change of the stored preferences from now on.
void Install();

// At the end of a frame: copies when the preferences or the leaderboard changed and no
// transaction is open, at most once per kCopyInterval.
void FlushIfChanged();
inline constexpr double kCopyInterval = 0.25;  // seconds

// Starts a copy now (a copy still running is followed by one more).
void Sync();

// The page became hidden (tab switched, window minimised, page closed) or visible again:
// hidden acts as going to the background on a phone, so the game saves and the copy starts.
void OnPageHidden(bool hidden);

// What the last copy did: 1 stored, 0 failed, -1 none finished yet; and how many stored.
int lastResult();
int storedCount();

}  // namespace BrowserStorage
