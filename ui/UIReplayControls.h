#pragma once
// The replay's controls over the sky above the board: a title with how far the replay is
// ("Move 12 of 80") over a progress bar, and round buttons for back, pause / play, one step and
// the speed (1x, 2x, 4x). Keyboard and pad reach the buttons through the focus ring (Tab, the
// arrows, Enter); the back key ends the watch. Texts change only when what they show does.
// Right to left the row and the bar are mirrored by the canvas.
#include <cstdint>

#include "engine/Canvas.h"

class ReplayWatch;
class UIButton;
class UIImage;
class UIText;

class UIReplayControls : public Canvas {
  public:
    static constexpr int32_t kSortingOrder = 40;
    static constexpr float kBarWidth = 520;

    UIReplayControls();

    void Bind(ReplayWatch* watch) { m_watch = watch; }

    UIButton* backButton() const { return m_btnBack; }
    UIButton* pauseButton() const { return m_btnPause; }
    UIButton* stepButton() const { return m_btnStep; }
    UIButton* speedButton() const { return m_btnSpeed; }
    const UIText* progressText() const { return m_textProgress; }
    const UIText* speedText() const { return m_textSpeed; }
    const UIImage* progressFill() const { return m_imgFill; }

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void Refresh(bool force);
    void SetTranslate();

    ReplayWatch* m_watch = nullptr;
    UIText* m_textTitle = nullptr;
    UIText* m_textProgress = nullptr;
    UIImage* m_imgFill = nullptr;
    UIButton* m_btnBack = nullptr;
    UIButton* m_btnPause = nullptr;
    UIImage* m_imgPause = nullptr;
    UIButton* m_btnStep = nullptr;
    UIText* m_textStep = nullptr;
    UIButton* m_btnSpeed = nullptr;
    UIText* m_textSpeed = nullptr;
    UIText* m_textSpeedLabel = nullptr;
    // What the texts show now.
    int32_t m_shownIndex = -1;
    bool m_shownPaused = false;
    bool m_shownFinished = false;
    float m_shownSpeed = 0;
};
