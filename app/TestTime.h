#pragma once
// The developer overlay of --dev, never shown in a normal run: a label and a "Start" button in
// the screen's corner. The button writes the constellation table, sorted by number, to
// test.json in the data folder and shows three counts: the stars the current constellation
// still needs, the star tiles on the tray and the star tiles on the board.
#include <string>

#include "engine/Canvas.h"

class UIButton;
class UIText;

class TestTime : public Canvas {
  public:
    static constexpr int32_t kSortingOrder = 5000;

    TestTime();
    // Puts one overlay under the persistent root (it survives scene changes).
    static TestTime* Install();

    void OnClickStart();
    // "need / tray / board".
    static std::string StarCounts();
    // The table as written to test.json.
    static std::string ConstellationTableJson();

    UIText* m_textLabel = nullptr;
    UIButton* m_btnStart = nullptr;

  protected:
    void OnEnable() override;
    void OnDisable() override;
};
