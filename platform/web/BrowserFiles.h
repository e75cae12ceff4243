#pragma once
// Content the browser build leaves out of its data file and fetches while the game runs: the
// faces of scripts only some languages need and the Thai word dictionary (asked for when the
// language or a text needs them), and the sounds and music (the page fetches them after the
// first frame). The page
// writes a fetched file into the content folder and tells the program here. Only the browser
// build has this file.
namespace BrowserFiles {

// Lets the font library, the line breaker and the sound output ask the page for a file.
void Install();

}  // namespace BrowserFiles
