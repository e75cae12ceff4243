#pragma once
// The scene the game starts in. It sets the device options, then, in this order: the
// analytics platform check, the game service (with a silent sign-in when one is stored), the
// tables and player data, the ads, analytics, the starting game state, the displayed coins,
// the current constellation and the language. It then holds the start screen (title art over a
// slowly moving night sky, a quiet loading pulse) for 4.5 s and fades to the first that
// applies of the Korean terms, the European consent, the daily bonus and the main scene.
// It has no SceneName: nothing changes back to it.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Routine.h"
#include "ui/SceneBase.h"

class UIImage;
class UIText;

class SceneIntro : public SceneBase {
  public:
    static constexpr std::string_view kSceneId = "SceneIntro";
    static constexpr std::string_view kTitle = "Orrivale";
    static constexpr float kWaitSeconds = 4.5f;
    static constexpr std::string_view kKeyTermKR = "ORRIVALE_IS_SHOW_TERM_KR";
    static constexpr std::string_view kKeyAcceptEU = "ORRIVALE_ACCEPT_EU_CLAUSE";
    static constexpr std::string_view kKeyLogin = "ORRIVALE_IS_LOGIN";
    // How long the start screen waits, after its hold, for the ad network's consent form to
    // be answered before the game's own privacy box follows it.
    static constexpr float kConsentWaitSeconds = 120.0f;

    SceneIntro();
    // Registers the scene with SceneManager under "SceneIntro".
    static void RegisterScene();

    void OnActivate() override;

    // The country decided once for start-up, ads and analytics (AdsCountry::GetCountryCode).
    static std::string GetCountryCode();
    static bool CheckKrTerm();
    static bool CheckEUTerm();
    static bool CheckDailyBonus();
    static void SetSaveState();
    // Fades to the first that applies of the Korean terms, the European consent, the daily
    // bonus and the main scene (also after a replay the program was opened on).
    static void OpenFirstScene();

    // Why start-up stopped (the tables cannot give a game); empty while all is well.
    static const std::string& startupError();
    // The steps run so far, by name, in order (tests and the log).
    const std::vector<std::string_view>& stepsRun() const { return m_stepsRun; }

    UIText* title() const { return m_textTitle; }

  protected:
    void Update() override;

  private:
    // One step per service, in start-up order.
    void SetDeviceOptions();
    void InitFirebase();
    void InitGameService();
    bool LoadData();
    void InitAds();
    void InitAnalytics();
    void SetDisplayedCoins();
    void InitConstellation();
    void InitLanguage();
    void ChangeNextScene();
    Routine StartUp();
    Routine PreloadSprites();
    void Step(std::string_view name);

    UIText* m_textTitle = nullptr;
    UIImage* m_imgSky = nullptr;
    Node* m_transStars = nullptr;
    std::array<UIImage*, 3> m_arrayLoadingDot{};
    std::vector<UIImage*> m_listTwinkle;
    std::vector<std::string_view> m_stepsRun;
    float m_time = 0;
};
