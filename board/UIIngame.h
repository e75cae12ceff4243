#pragma once
// The heads-up display above the board: score and best score counting up to their new values
// in half a second, the displayed coin count with its icon, and the buttons that open the
// constellation book, the pause popup, the settings and the coin shop. It reads data and opens
// popups; it changes no game state. The buttons do nothing during the tutorial, and click without
// opening anything while a completed constellation plays.
#include <cstdint>

#include "engine/Node.h"
#include "engine/Routine.h"
#include "ui/CoinHud.h"

class Collider2D;
class CustomTextMesh;
class SpriteRenderer;
class UIIngameConstellation;

class UIIngame : public Node, public CoinHud {
  public:
    static constexpr float kCountSpeed = 2.0f;  // a count takes 1 / kCountSpeed seconds
    static constexpr float kLabelGap = 0.1f;
    static constexpr float kCoinIconGap = 0.03f;
    static constexpr float kButtonSize = 0.88f;  // world units
    static constexpr float kCoinEm = 0.38f;      // the coin number's size, world units
    // Numbers up to this many digits find their text sizes open (see SetTranslate).
    static constexpr int32_t kPreparedDigits = 8;
    static constexpr Color kRestingButtonColor{0.55f, 0.55f, 0.62f, 0.55f};

    // Builds the default layout (world units, camera at the origin).
    UIIngame();

    // Layout references.
    CustomTextMesh* m_textBest = nullptr;
    CustomTextMesh* m_textBestValue = nullptr;
    CustomTextMesh* m_textScore = nullptr;
    CustomTextMesh* m_textScoreValue = nullptr;
    CustomTextMesh* m_textCoin = nullptr;
    Node* m_transCoinIcon = nullptr;  // right edge of the icon; coins aim at coinIconCenter()
    Collider2D* m_btnShop = nullptr;
    Collider2D* m_btnPuase = nullptr;
    Collider2D* m_btnConstellation = nullptr;
    Collider2D* m_btnSettings = nullptr;
    // What is on display.
    int64_t m_score = 0;
    int64_t m_best = 0;
    bool m_isButtonsShown = true;

    // Where flying coins land.
    Node* coinIconCenter() const override { return m_coinIconCenter; }
    // The coin counter's number (its centre) and the shop button beside it: a popup's own
    // counter is laid exactly over them, and the HUD's is hidden while one is shown.
    Node* coinNumber() const override;
    Node* coinShopButton() const override;
    float coinEm() const override { return kCoinEm; }
    float coinButtonSize() const override { return kButtonSize; }
    Node* coinGroup() const { return m_objCoin; }
    void RefreshCoinVisibility();
    // A watched replay: only the score and best show; the buttons and the player's coins go.
    void HideButtons();

    void SetTranslate();
    void ChangeScore();
    void ChangeBestScore();
    void SetScore();
    void ChangeCoin();
    void OnClickConstellation();
    void OnClickPause();
    void OnClickShop();
    void OnClickSettings();
    // While this panel plays a completed constellation the buttons click but open nothing.
    void SetConstellationPanel(UIIngameConstellation* panel);

    bool isCountingScore() const { return m_routineScore.IsRunning(); }
    bool isCountingBest() const { return m_routineBest.IsRunning(); }

    // The integer nearest to from + (to - from) * min(t, 1), exact halves to even, kept
    // within the 64-bit range.
    static int64_t CountValue(float from, float to, float t);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    Routine ChangeScoreText(float from, float to);
    Routine ChangeBestText(float from, float to);
    void SetBest();
    // False while the tutorial runs: the buttons are then inert.
    static bool ButtonsLive();
    // Shows the buttons as working or resting (during the tutorial).
    void RefreshButtonsLook();
    bool CompletionPlaying() const;
    NodeRef m_constellationPanel;

    RoutineHandle m_routineScore;
    RoutineHandle m_routineBest;
    Node* m_coinIconCenter = nullptr;
    Node* m_objCoin = nullptr;
};
