#pragma once
// Content the browser build leaves out of its data file and fetches while the game runs: the
// faces of scripts only some languages need (asked for by the font library when the language
// or a text needs them) and the music (the page fetches it after the first frame). The page
// writes a fetched file into the content folder and tells the program here. Only the browser
// build has this file.
namespace BrowserFiles {

// Lets the font library ask the page for a face it does not have yet.
void Install();

}  // namespace BrowserFiles
