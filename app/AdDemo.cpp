/*
 * Arm hooks the scene loader and puts a small node into the main scene, which polls the ad manager
 * each frame until the wanted ad is ready, shows it and then goes idle.
 */
#include "app/AdDemo.h"

#include <memory>

#include "ads/AdManager.h"
#include "engine/Debug.h"
#include "engine/Node.h"
#include "engine/SceneManager.h"
#include "ui/UIManager.h"
#include "ui/UIPopupPause.h"

namespace AdDemo {

namespace {

// Waits in the main scene until the ad it wants has loaded, then shows it once.
class Runner : public Node {
  public:
    explicit Runner(WHAT what) : Node("AdDemo"), m_what(what) {}

  protected:
    void Update() override {
        if (m_done) return;
        // Counts a fixed sixtieth per frame rather than measured time, so the one-second wait is
        // about sixty updates at any frame rate.
        m_wait += 1.0f / 60;
        if (m_wait < 1.0f) return;
        AdManager* ads = AdManager::Instance();
        switch (m_what) {
            case WHAT::REWARD:
                // Returning without setting m_done means the check is repeated next frame, with no
                // time limit.
                if (ads->GetRewardState(AdManager::REWARD_AD_TYPE::NORMAL) !=
                    AdManager::REWARD_AD_STATE::LOAD_SUCCESS)
                    return;
                ads->ShowReward(AdManager::REWARD_AD_TYPE::NORMAL, nullptr, nullptr,
                                [] { Debug::Log("AdDemo: reward earned"); });
                break;
            case WHAT::INTERSTITIAL:
                if (ads->GetInsterstitialState(AdManager::INTERSTITIAL_TYPE::NORMAL) !=
                    AdManager::INTERSTITIAL_STATE::LOAD_SUCCESS)
                    return;
                ads->ShowInterstitial(AdManager::INTERSTITIAL_TYPE::NORMAL, nullptr, nullptr);
                break;
            case WHAT::PAUSE:
                // Unlike the other two, the pause popup stops waiting at 5, about 300 updates, and
                // opens without a native ad.
                if (!ads->IsEnableNativeAds(AdManager::NATIVE_TYPE::NORMAL) && m_wait < 5.0f)
                    return;
                UIManager::Instance()->OpenPopup<UIPopupPause>();
                break;
        }
        m_done = true;
    }

  private:
    WHAT m_what;
    float m_wait = 0;
    bool m_done = false;
};

}  // namespace

std::optional<WHAT> Parse(const std::string& text) {
    if (text == "reward") return WHAT::REWARD;
    if (text == "interstitial") return WHAT::INTERSTITIAL;
    if (text == "pause") return WHAT::PAUSE;
    return std::nullopt;
}

// The listener stays registered, so each later load of the main scene gets a new runner and shows
// the ad again.
void Arm(WHAT what) {
    SceneManager::sceneLoaded().Add([what](const std::string& name) {
        if (name != "SceneMain") return;
        if (Node* root = SceneManager::activeRoot()) root->Adopt(std::make_unique<Runner>(what));
    });
}

}  // namespace AdDemo
