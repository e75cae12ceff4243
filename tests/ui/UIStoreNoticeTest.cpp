/*
 * Checks the notice in two parts: first the mapping from store state to a translated text, then a
 * live notice whose visibility follows the store as it is opened in different ways. The notice is
 * checked after root.UpdateTree(), which must run after each change of store.
 */
#include "ui/UIStoreNotice.h"

#include <gtest/gtest.h>

#include "engine/UIText.h"
#include "ui/TranslateManager.h"

using L = TranslateManager::LANGUAGE_TYPE;
using State = PlayerPrefs::State;

TEST(UIStoreNotice, ShowsATranslatedLineOnlyWhileProgressCannotBeSaved) {
    TranslateManager::ResetForTests();
    auto& tm = TranslateManager::Instance();
    tm.Init();
    for (State s : {State::Locked, State::Unwritable, State::OtherCopy}) {
        std::string_view key = UIStoreNotice::KeyFor(s);
        ASSERT_FALSE(key.empty());
        for (int lang = 0; lang < static_cast<int>(L::MAX); ++lang) {
            // A non-empty answer is not enough, since it could be a placeholder containing "No
            // Key".
            std::string text = tm.GetTranslateText(key, static_cast<L>(lang));
            EXPECT_FALSE(text.empty()) << key << " in language " << lang;
            EXPECT_EQ(text.find("No Key"), std::string::npos) << key;
        }
    }
    EXPECT_TRUE(UIStoreNotice::KeyFor(State::Saving).empty());
    EXPECT_TRUE(UIStoreNotice::KeyFor(State::Memory).empty());

    tm.SetLanguageData(L::EN);
    Node root("root");
    root.SetActive(true);
    PlayerPrefs::OpenInMemory();
    auto* notice = root.AddChild<UIStoreNotice>();
    root.UpdateTree();
    EXPECT_FALSE(notice->IsShowing());
    // A data folder that cannot be made: progress cannot be saved.
    PlayerPrefs::Open("/proc/orrivale-no-such-folder");
    root.UpdateTree();
    EXPECT_TRUE(notice->IsShowing());
    EXPECT_EQ(notice->text()->text(), tm.GetTranslateText("normal240"));
    PlayerPrefs::OpenInMemory();
    root.UpdateTree();
    EXPECT_FALSE(notice->IsShowing());
    PlayerPrefs::Close();
    TranslateManager::ResetForTests();
}
