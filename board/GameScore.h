#pragma once
// The score pop-up over a placement: "+points" rises two tiles, fades out and goes back to
// the pool. Pooled: every ShowScore starts it afresh.
#include <cstdint>
#include <string_view>

#include "engine/Node.h"

class TextMesh;

class GameScore : public Node {
  public:
    static constexpr std::string_view kClassName = "GameScore";
    static constexpr float kRise = 1.56f;
    static constexpr float kRiseTime = 0.3f;
    static constexpr float kFadeTime = 1.2f;

    GameScore() : Node("GameScore") {}

    // Set by the template.
    TextMesh* m_textScore = nullptr;

    void ShowScore(int64_t score);
    // Sets the "+points" text only (ShowScore does it too), so the pop-up can be measured
    // before it is placed.
    void SetScoreText(int64_t score);
    float Height() const;
    // The fade out that ends the pop-up.
    void FadeIn();
};
