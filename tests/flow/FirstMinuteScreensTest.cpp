// The first-minute screens in every language: each text keeps to its box. With
// ORRIVALE_FIRST_MINUTE_SHOTS=<folder> each screen is also saved as a PNG in English, Korean
// and Arabic, to look at.
#include <cstdlib>
#include <filesystem>

#include "constellation/UIPopupConstellation.h"
#include "data/SaveKeyString.h"
#include "engine/UIScrollArea.h"
#include "engine/UIText.h"
#include "tests/flow/FlowFixture.h"
#include "ui/SceneDailybonus.h"
#include "ui/SceneMain.h"
#include "ui/SceneTermEU.h"
#include "ui/SceneTermKR.h"
#include "ui/UIPopupSettingsText.h"
#include "ui/UIPopupShop.h"
#include "util/Serialization.h"

namespace {

// Takes the first screens through each language and measures the texts drawn against their boxes,
// then turns the mouse wheel over the long ones. Each screen starts from Fresh, which leaves an
// empty store and no running game; the case then stores the keys that lead to the wanted screen,
// and Launch reads them. The country picks the consent screen, while the tutorial key and the
// bonus record decide how far the start goes. Pictures are taken between the checks and cost one
// frame each.
class FirstMinuteScreens : public FlowFixture {
  protected:
    // Every visible text lies inside its box (scrolled texts are as tall as their content).
    static void ExpectTextsFit(const Node* n, const std::string& where) {
        // An inactive node ends the walk for its whole subtree, so hidden panels are not measured
        // until a step shows them.
        if (!n || !n->activeInHierarchy()) return;
        if (auto* t = dynamic_cast<const UIText*>(n); t && !t->text().empty()) {
            Rect box = t->rect();
            Rect drawn = t->GetTextBounds();
            // Allows 1.5 units past each side: a box from 10 to 110 accepts text drawn from 8.5 to
            // 111.5. Vertically the heights are compared, not the positions. The checks are
            // EXPECTs, so one run lists the misfits of the whole tree.
            const float slack = 1.5f;
            EXPECT_GE(drawn.x, box.x - slack) << where << " " << t->name() << " '" << t->text();
            EXPECT_LE(drawn.x + drawn.width, box.x + box.width + slack)
                << where << " " << t->name() << " '" << t->text() << "'";
            EXPECT_LE(drawn.height, box.height + slack)
                << where << " " << t->name() << " '" << t->text() << "'";
        }
        for (size_t i = 0; i < n->childCount(); ++i) ExpectTextsFit(n->GetChild(i), where);
    }
    // Does nothing unless the folder is named in the environment. The request is only noted; the
    // frame stepped after it produces the picture, and the failure flag means something only then.
    void Shot(const std::string& name) {
        const char* dir = std::getenv("ORRIVALE_FIRST_MINUTE_SHOTS");
        if (!dir) return;
        std::filesystem::create_directories(dir);
        app->RequestScreenshot(std::string(dir) + "/" + name + ".png");
        app->Step(kDt);
        EXPECT_FALSE(app->screenshotFailed()) << name;
    }
    // A record dated today keeps the bonus from being offered, so the start goes past it.
    void ClaimedToday() {
        DailyBonusData d;
        d.rewardTime = std::chrono::floor<std::chrono::days>(now);
        d.rewardIndex = 2;
        PlayerPrefs::SetString(SaveKeyString::DAILY_BONUSE,
                               Util::Serialization::GetSerializeToString(d));
    }
    // Replaces the store with an empty one in memory, so keys must be set after this call and
    // before Launch; set earlier, they are lost.
    void Fresh() {
        ResetStatics();
        PlayerPrefs::Close();
        PlayerPrefs::OpenInMemory();
        Application::ResetForTests();
        InstallAds();  // the ad reset dropped the installed network (no form to answer)
        RegisterGameScenes();
    }
};

TEST_F(FirstMinuteScreens, EveryTextFitsInEveryLanguage) {
    const bool shots = std::getenv("ORRIVALE_FIRST_MINUTE_SHOTS") != nullptr;
    for (int l = 0; l < TranslateManager::kLanguageCount; ++l) {
        const auto lang = static_cast<TranslateManager::LANGUAGE_TYPE>(l);
        const std::string code(TranslateManager::LanguageName(lang));
        const bool shoot = shots && (lang == TranslateManager::LANGUAGE_TYPE::EN ||
                                     lang == TranslateManager::LANGUAGE_TYPE::KO ||
                                     lang == TranslateManager::LANGUAGE_TYPE::AR);
        // Walks the scene's tree and then the open popup by itself, under the same name, so the
        // texts of both are covered. The picture comes last, after the measuring.
        auto check = [&](const std::string& name) {
            ExpectTextsFit(SceneManager::activeRoot(), code + "/" + name);
            if (PopupBase* p = UIManager::Instance()->GetCurrentOpenPopup())
                ExpectTextsFit(p, code + "/" + name);
            if (shoot) Shot(code + "_" + name);
        };

        Fresh();
        Launch("", code);
        // At 60 frames a second this is 1.5 s, well inside the 4.5 s for which the intro stays up.
        Steps(90);
        check("intro");

        Fresh();
        Launch("KR", code);
        ASSERT_TRUE(ReachScene<SceneTermKR>()) << code;
        check("term_kr");

        Fresh();
        ClaimedToday();
        Launch("FR", code);
        ASSERT_TRUE(ReachScene<SceneTermEU>()) << code;
        check("term_eu");
        Scene<SceneTermEU>()->OnClickTermOK();
        Steps(2);
        check("term_eu_withdraw");

        Fresh();
        DataManager::data();
        PlayerPrefs::SetInt(SaveKeyString::COIN, 1250);
        {
            DailyBonusData d;
            d.rewardTime = std::chrono::floor<std::chrono::days>(now) - std::chrono::days(1);
            // Claimed yesterday with index 3: three cards are done, the fourth is today's and the
            // rest wait, so one screen shows the cards in all three states.
            d.rewardIndex = 3;
            PlayerPrefs::SetString(SaveKeyString::DAILY_BONUSE,
                                   Util::Serialization::GetSerializeToString(d));
        }
        Launch("US", code);
        ASSERT_TRUE(ReachScene<SceneDailybonus>()) << code;
        check("daily_bonus");
        Scene<SceneDailybonus>()->OnClickReward();
        // The coins are still moving here, so this moment gets a picture but no measuring.
        Steps(20);  // coins on their way
        if (shoot) Shot(code + "_daily_bonus_flight");

        Fresh();
        ClaimedToday();
        PlayerPrefs::SetInt(SaveKeyString::TUTORIAL, 1);
        PlayerPrefs::SetInt(SaveKeyString::COIN, 1250);
        Launch("US", code);
        ASSERT_TRUE(ReachScene<SceneMain>()) << code;
        UIManager::Instance()->OpenPopup<UIPopupShop>();
        // The popup needs these frames to finish opening; its texts are measured at rest.
        Steps(40);
        check("shop");
        UIManager::Instance()->ClosePopup(UIManager::Instance()->GetCurrentOpenPopup());
        Steps(2);
        auto* book = UIManager::Instance()->OpenPopup<UIPopupConstellation>();
        Steps(40);
        check("book");
        book->OnClickNext();
        // Ten frames are partway through the slide, and the 30 that follow bring the second page
        // to rest before it is measured.
        Steps(10);
        if (shoot) Shot(code + "_book_sliding");
        Steps(30);
        check("book_page2");
    }
}

// The mouse wheel scrolls the long texts under the pointer, and only those: both terms boxes
// of the first start and the terms opened from the settings, in every language.
TEST_F(FirstMinuteScreens, TheWheelScrollsTheTextUnderThePointerInEveryLanguage) {
    // Zero is the top of the text, and the value grows as the text is scrolled down.
    auto offset = [](const UIScrollArea* s) { return s->content->anchoredPosition().y; };
    // The pointer is placed first because the wheel acts on what lies under it. Negative lines
    // scroll down, positive ones back up.
    auto wheelOver = [this](const UIScrollArea* s, float lines) {
        Input::SimulatePointerMove(ScreenOf(s));
        Input::SimulateWheel(lines);
        Steps(2);
    };
    for (int l = 0; l < TranslateManager::kLanguageCount; ++l) {
        const std::string code(
            TranslateManager::LanguageName(static_cast<TranslateManager::LANGUAGE_TYPE>(l)));
        Fresh();
        Launch("KR", code);
        ASSERT_TRUE(ReachScene<SceneTermKR>()) << code;
        SceneTermKR* terms = Scene<SceneTermKR>();
        UIScrollArea* boxes[] = {terms->m_scrollPersonal, terms->m_scrollTerm};
        for (int b = 0; b < 2; ++b) {
            UIScrollArea* box = boxes[b];
            UIScrollArea* other = boxes[1 - b];
            const float otherAt = offset(other);
            // Without text longer than its box there would be nothing to scroll and the checks
            // below would prove nothing.
            ASSERT_GT(box->content->rect().height, box->rect().height) << code << " box " << b;
            EXPECT_EQ(offset(box), 0) << code << " box " << b;
            wheelOver(box, -2);
            EXPECT_GT(offset(box), 0) << code << " box " << b << ": the wheel did not scroll it";
            EXPECT_EQ(offset(other), otherAt) << code << " box " << b << " moved the other";
            // Far more lines than were scrolled down, so the offset must stop at the top, at
            // exactly 0, and not run past it.
            wheelOver(box, 50);
            EXPECT_EQ(offset(box), 0) << code << " box " << b << ": back at the top";
        }

        Fresh();
        ClaimedToday();
        PlayerPrefs::SetInt(SaveKeyString::TUTORIAL, 1);
        Launch("US", code);
        ASSERT_TRUE(ReachScene<SceneMain>()) << code;
        auto* text = UIPopupSettingsText::Open("normal120", {"Table/personal", "Table/term"});
        ASSERT_NE(text, nullptr);
        Steps(40);
        wheelOver(text->m_scroll, -3);
        EXPECT_GT(offset(text->m_scroll), 0) << code << ": the settings' terms did not scroll";
        // Away from the box (on the title) the wheel leaves it where it is.
        const float at = offset(text->m_scroll);
        Input::SimulatePointerMove(ScreenOf(text->m_textTitle));
        Input::SimulateWheel(-3);
        Steps(2);
        EXPECT_EQ(offset(text->m_scroll), at) << code;
    }
}

}  // namespace
