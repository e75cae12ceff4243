#pragma once
// Checks the content folder before anything loads from it: the folder must exist and every
// file its manifest lists (written by the build) must be readable. A missing or partly
// deleted install then stops with a message that names what is missing, instead of a game
// without fonts or sounds.
#include <string>
#include <vector>

class ResourceCheck {
  public:
    // The list of content files, at the root of the folder.
    static constexpr const char* kManifest = "manifest.txt";
    // At most this many missing files are named; the rest are counted.
    static constexpr size_t kNamed = 6;

    // Empty when the folder is complete; else the message for the player.
    static std::string Verify(const std::string& root);
    // The files of the manifest that cannot be read (relative paths), or the manifest itself.
    static std::vector<std::string> Missing(const std::string& root);
};
