#include <gtest/gtest.h>

#include "engine/Debug.h"
#include "engine/Resources.h"
#include "ui/TranslateManager.h"

using L = TranslateManager::LANGUAGE_TYPE;

namespace {
struct Fresh {
    Fresh() { TranslateManager::ResetForTests(); }
    ~Fresh() { TranslateManager::ResetForTests(); }
};
}  // namespace

TEST(TranslateManager, LooksUpCurrentLanguageAndAnswersNoKeyOtherwise) {
    Fresh f;
    auto& tm = TranslateManager::Instance();
    ASSERT_TRUE(tm.LoadFromText(R"([
        {"Item": "a", "EN": "Best", "KO": "최고", "TH": "สูงสุด"},
        {"Item": "b", "EN": "Score"},
        {"Item": "a", "EN": "Top", "KO": "최고 점수"}
    ])"));
    EXPECT_EQ(tm.GetTranslateText("a"), "No Key_a") << "no language chosen yet";
    tm.SetLanguageData(L::KO);
    EXPECT_EQ(tm.GetTranslateText("a"), "최고 점수") << "the later row wins";
    EXPECT_EQ(tm.GetTranslateText("a", L::EN), "Top");
    EXPECT_EQ(tm.GetTranslateText("a", L::TH), "") << "later row has no TH: absent text";
    EXPECT_EQ(tm.GetTranslateText("b"), "") << "present key, absent member";
    EXPECT_EQ(tm.GetTranslateText("zzz"), "No Key_zzz");
    EXPECT_EQ(tm.GetTranslateText(""), "No Key_");
    EXPECT_EQ(tm.GetTranslateText("a", L::MAX), "No Key_a");
}

TEST(TranslateManager, MalformedTableIsLoggedAndEveryLookupAnswersNoKey) {
    Fresh f;
    Debug::Capture cap;
    auto& tm = TranslateManager::Instance();
    EXPECT_FALSE(tm.LoadFromText("[{\"Item\": \"a\", \"EN\": "));
    tm.SetLanguageData(L::EN);
    EXPECT_EQ(tm.GetTranslateText("a"), "No Key_a");
    EXPECT_EQ(cap.errors().size(), 1u);
    EXPECT_TRUE(tm.LoadFromText(R"([{"EN": "no key"}, 5, {"Item": "k", "EN": 3}])"));
    EXPECT_EQ(tm.GetTranslateText("k"), "") << "a non-text member reads as absent";
}

TEST(TranslateManager, DeviceCodeMatchesEnumerationNamesExactly) {
    struct Case {
        const char* code;
        L want;
    } cases[] = {{"de", L::DE}, {"pt", L::PT}, {"KO", L::KO}, {"zh", L::EN},
                 {"vi", L::EN}, {"", L::EN},   {"ms", L::MS}, {"d e", L::EN}};
    for (const auto& c : cases)
        EXPECT_EQ(TranslateManager::LanguageFromDeviceCode(c.code), c.want) << c.code;
}

TEST(TranslateManager, ShippedTableCoversEveryKeyInEveryLanguage) {
    Fresh f;
    auto& tm = TranslateManager::Instance();
    tm.Init();
    for (const char* key : {"normal003", "normal004", "normal005", "normal006", "normal007",
                            "normal008", "normal013", "normal017", "normal019", "normal020",
                            "normal034", "normal037", "normal038", "normal042", "normal043"}) {
        for (int l = 0; l < TranslateManager::kLanguageCount; ++l) {
            std::string t = tm.GetTranslateText(key, static_cast<L>(l));
            EXPECT_FALSE(t.empty()) << key << " " << TranslateManager::LanguageName((L)l);
            EXPECT_NE(t.rfind("No Key_", 0), 0u) << key;
        }
    }
}
