#pragma once
// The bottom banner unit: its banner view, its load state and whether the game wants it
// shown. The wish survives reloads and is applied once a load succeeds.
#include <memory>
#include <string>

#include "ads/AdEnums.h"
#include "ads/AdRetryBackoff.h"
#include "ads/IAdNetwork.h"

class AdmobBanner {
  public:
    AdmobBanner(AdEnums::BANNER_TYPE bannerType, std::string id, bool isEnableLog);
    ~AdmobBanner();

    void Load();
    void Show(bool isShow);
    AdEnums::BANNER_STATE GetState();
    void Destroy();

    void OnLoaded();
    void OnLoadFailed(const std::string& error);

    IAdNetwork::Handle bannerView = 0;
    AdEnums::BANNER_TYPE type;

  private:
    void ApplyVisibility();

    AdEnums::BANNER_STATE m_state = AdEnums::BANNER_STATE::NONE;
    bool m_isShow = false;
    std::string m_id;
    bool m_isEnableLog = false;
    AdRetryBackoff m_backoff;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
