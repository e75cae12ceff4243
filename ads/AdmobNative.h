#pragma once
// One native ad unit: its loader, the received ad and when it came. A failed load is not
// retried; a reload is allowed once the last ad is older than 300 seconds.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdEnums.h"
#include "ads/AdmobNativeData.h"
#include "ads/IAdNetwork.h"

class AdmobNative {
  public:
    static constexpr float kReloadSeconds = 300.0f;
    using LoadedAction = std::function<void(AdEnums::NATIVE_TYPE)>;

    AdmobNative() = default;
    ~AdmobNative();

    void Init(AdEnums::NATIVE_TYPE type, const std::string& id, bool isEnableLog,
              LoadedAction actionLoaded);
    void Load();
    void Reload();
    AdEnums::NATIVE_STATE GetState() const { return m_state; }
    // Marks the ad read (LOAD_COMPLETE) and answers its content; a cleared record when no
    // ad was received.
    AdmobNativeData GetNativeData();
    void SetNativeObjects(Node* objIcon, const std::vector<Node*>& listImageObjs, Node* objAdChoice,
                          Node* objHeadline, Node* objBody);

    void CallbackLoaded(IAdNetwork::Handle nativeAd);
    void CallbackLoadFail(const std::string& error);

  private:
    AdEnums::NATIVE_STATE m_state = AdEnums::NATIVE_STATE::NONE;
    IAdNetwork::Handle m_adLoader = 0;
    IAdNetwork::Handle m_nativeAd = 0;
    AdEnums::NATIVE_TYPE m_type = AdEnums::NATIVE_TYPE::NORMAL;
    LoadedAction m_actionLoaded;
    float m_loadedTime = 0;
    bool m_isEnableLog = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
