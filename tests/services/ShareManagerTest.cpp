// Sharing on desktop: what reaches the clipboard, the picture beside the saves, the notice.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/desktop/ShareDesktop.h"
#include "services/ShareClass.h"
#include "services/ShareManager.h"

namespace {

// Runs the share code with a fake clipboard and a fake notice handler, inside a data folder of its
// own under the temporary directory. The fixture records every text sent to the clipboard and
// every notice with its argument, so a test shares something and then reads those lists and the
// files on disk. The folder tests need none of this: they pass plain strings to the functions that
// find and display the pictures folder.
class ShareTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Debug::SetQuiet(true);
        dir = std::filesystem::temp_directory_path() /
              ("orrivale-share-test-" + std::to_string(::getpid()));
        // A crashed run whose process id has come round again may have left files here, and the
        // picture tests depend on which files exist.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // Read before the path is replaced, so that TearDown can put it back for the suites that
        // follow.
        keptPath = Application::persistentDataPath();
        Application::SetPersistentDataPath(dir.string());
        DesktopServices::InstallShare();
        ShareManager::ResetForTests();
        ShareDesktop::SetClipboardWriter([this](const std::string& t) {
            clipboard.push_back(t);
            return clipboardWorks;
        });
        ShareManager::SetNoticeHandler([this](std::string_view k, std::string_view a) {
            notices.emplace_back(k);
            arguments.emplace_back(a);
        });
    }
    void TearDown() override {
        // Both handlers hold a pointer to this fixture, so they are taken out before it is
        // destroyed.
        ShareDesktop::SetClipboardWriter(nullptr);
        ShareManager::SetNoticeHandler(nullptr);
        ShareManager::ResetForTests();
        Application::SetPersistentDataPath(keptPath);
        std::filesystem::remove_all(dir);
        Debug::SetQuiet(false);
    }
    std::filesystem::path dir;
    std::string keptPath;
    // What the fake clipboard answers. The text is recorded either way, so a refusal shows in the
    // notices and the log and not in the clipboard list.
    bool clipboardWorks = true;
    std::vector<std::string> clipboard, notices, arguments;
};

TEST_F(ShareTest, TextGoesToTheClipboardAndThePlayerIsTold) {
    // An empty title adds no line of its own; with a title, the two parts are joined by a newline.
    ShareManager::Instance().ShareText("", "I scored 1200 https://x.example");
    EXPECT_EQ(clipboard, std::vector<std::string>{"I scored 1200 https://x.example"});
    EXPECT_EQ(notices, std::vector<std::string>{std::string(ShareDesktop::kNoticeCopied)});
    ShareManager::Instance().ShareText("Title", "body");
    EXPECT_EQ(clipboard.back(), "Title\nbody");
}

TEST_F(ShareTest, AClipboardThatRefusesSaysSo) {
    clipboardWorks = false;
    Debug::Capture log;
    ShareManager::Instance().ShareText("", "text");
    EXPECT_EQ(notices, std::vector<std::string>{std::string(ShareDesktop::kNoticeFailed)});
    EXPECT_TRUE(log.Contains("Share Fail"));
}

TEST_F(ShareTest, APictureIsWrittenBesideTheSavesAndReplacesTheLastOne) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 6, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(s);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 20, 30, 255));
    ShareManager::Instance().ShareTextWithImage("", "score", s);
    SDL_FreeSurface(s);
    const std::string path = ShareManager::ImagePath();
    // The double slash is part of the expected path. The file system reads it as a single one, so
    // the file lies directly in the data folder.
    EXPECT_NE(path.find("//ShareImage.png"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_EQ(notices.back(), ShareDesktop::kNoticeCopiedWithPicture);

    // No picture this time: the old file must not pass for this share's picture.
    ShareManager::Instance().ShareTextWithImage("", "again", nullptr);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(notices.back(), ShareDesktop::kNoticeCopied);
    EXPECT_EQ(clipboard.back(), "again");
}

// On a desktop the picture goes to the player's pictures folder (made when missing), the data
// folder keeps no copy, and the notice names the folder as the player reads it.
TEST_F(ShareTest, OnADesktopThePictureGoesToThePicturesFolderAndTheNoticeSaysWhere) {
    // Neither home nor Pictures exists yet, so the share has to create both levels.
    const std::string pictures = (dir / "home" / "Pictures").string();
    ShareDesktop::SetPictureFolderFinder([&] { return pictures; });
    ShareManager::ResetForTests();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 6, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(s);
    ShareManager::Instance().ShareTextWithImage("", "score", s);
    SDL_FreeSurface(s);
    // Cleared before the checks, because the finder refers to a local string and TearDown does not
    // clear it.
    ShareDesktop::SetPictureFolderFinder(nullptr);
    EXPECT_TRUE(std::filesystem::is_regular_file(pictures + "/Orrivale-result.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "ShareImage.png"));
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back(), ShareDesktop::kNoticeCopiedWithPictureIn);
    EXPECT_EQ(arguments.back(), pictures);
}

TEST(ShareDesktopFolders, ThePicturesFolderFollowsTheXdgUserDirs) {
    // A trailing slash is dropped, as in /srv/pics/. An entry that names the home itself, is
    // relative or lacks its closing quote falls back to Pictures under the home. Without a home
    // the answer is empty, even when the entry is an absolute path.
    struct Case {
        const char* home;
        const char* userDirs;
        const char* folder;
    } cases[] = {
        {"/home/ana", "", "/home/ana/Pictures"},
        {"/home/ana", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/ana/Bilder"},
        {"/home/ana",
         "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"/srv/pics/\"",
         "/srv/pics"},
        {"/home/ana", "XDG_PICTURES_DIR=\"$HOME/\"", "/home/ana/Pictures"},  // turned off
        {"/home/ana", "XDG_PICTURES_DIR=\"relative\"", "/home/ana/Pictures"},
        {"/home/ana", "XDG_PICTURES_DIR=\"$HOME/unterminated", "/home/ana/Pictures"},
        {"", "XDG_PICTURES_DIR=\"/srv/pics\"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShareDesktop::PicturesFolderFrom(c.home, c.userDirs), c.folder) << c.userDirs;
}

TEST(ShareDesktopFolders, TheNoticeShowsTheHomeAsATilde) {
    EXPECT_EQ(ShareDesktop::DisplayFolder("/home/ana/Pictures", "/home/ana"), "~/Pictures");
    // The home has to match whole folder names: /home/ana is the beginning of /home/anabel but not
    // its parent.
    EXPECT_EQ(ShareDesktop::DisplayFolder("/home/anabel/Pictures", "/home/ana"),
              "/home/anabel/Pictures");
    EXPECT_EQ(ShareDesktop::DisplayFolder("/srv/pics", "/home/ana"), "/srv/pics");
    EXPECT_EQ(ShareDesktop::DisplayFolder("/srv/pics", ""), "/srv/pics");
}

TEST_F(ShareTest, TheLogOnlyShareWritesTheTextsItWasGiven) {
    Debug::Capture log;
    ShareClass c;
    c.ShareText("T", "C");
    c.ShareImageWithText("T", "C", "/p.png");
    EXPECT_TRUE(log.Contains("Share Title : T \n Contents : C"));
    EXPECT_TRUE(log.Contains("Share Title : T \n Contents : C\n path : /p.png"));
}

}  // namespace
