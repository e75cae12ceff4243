#pragma once
// The panel that celebrates a completed constellation: it slides in over the board, bursts,
// flies the reward to the coin counter as ten coins, slides out and moves the in-game panel
// on to the next constellation. Normally inactive.
#include <cstdint>
#include <memory>
#include <random>

#include "engine/Node.h"
#include "util/Move.h"

class ConstellationData;
class CustomTextMesh;
class GameCoinEffect;
class TextMesh;

class UIIngameCompleteConstellation : public Node {
  public:
    static constexpr float kSlideTime = 0.75f;
    static constexpr float kParticleTime = 1.5f;
    static constexpr float kPauseTime = 0.5f;
    static constexpr int32_t kCoinCount = 10;
    static constexpr float kCoinInterval = 0.1f;
    static constexpr float kCoinSpeed = 5.0f;
    static constexpr Vector3 kCoinEndScale{0.7f, 0.7f, 0};

    // Builds its layout (inactive).
    UIIngameCompleteConstellation();

    // Layout parts; the coin root and the coin counter come from the scene.
    Node* m_transRootCoin = nullptr;
    Node* m_transFromCoin = nullptr;
    NodeRef m_transTargetCoin;
    TextMesh* m_textRewardValue = nullptr;
    CustomTextMesh* m_textName = nullptr;
    CustomTextMesh* m_textExplain = nullptr;
    Node* m_objParticle = nullptr;
    std::shared_ptr<ConstellationData> m_constellationData;

    void SetData(std::shared_ptr<ConstellationData> constellationData);
    Routine AppearPopup();
    Routine GetReward();
    void SendCoin(int32_t coin);
    Util::BezierArray GetBezierPosition(Vector3 from, Vector3 to);

    bool isPlaying() const { return m_appear.IsRunning(); }
    // The control points come from the panel's own generator (the game's draws stay put).
    void SetSeed(uint32_t seed) { m_rng.seed(seed); }

  private:
    static void LandCoin(GameCoinEffect* coin);
    Vector3 InCoinRoot(const Node* node) const;
    float Uniform(float a, float b);

    RoutineHandle m_appear;
    std::minstd_rand m_rng{std::random_device{}()};
};
