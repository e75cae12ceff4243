#pragma once
// Stand-ins for popups whose screens are not written yet (constellation book, pause, coin
// shop): a panel with the popup's name and a close button, registered only under names no
// real popup has taken. Also opens a popup by its template name, for callers that cannot
// name the popup's class yet.
#include <string>
#include <string_view>

#include "ui/PopupBase.h"

class UIButton;
class UIText;

class PlaceholderPopups {
  public:
    // The names the board scene's buttons open.
    static constexpr std::string_view kNames[] = {"UIPopupConstellation", "UIPopupPause",
                                                  "UIPopupShop"};

    class Popup : public PopupBase {
      public:
        explicit Popup(std::string name);
        UIText* m_textTitle = nullptr;
        UIButton* m_btnClose = nullptr;
        void AndroidBackKey() override;

      protected:
        void OnEnable() override;
        void OnDisable() override;
    };

    // Registers a stand-in for every name of kNames that has no template yet.
    static void RegisterMissing();
    static void RegisterIfMissing(std::string_view name);

    // Opens the loaded popup of that template name (loading it on first use, with a stand-in
    // when nothing is registered under the name), like UIManager::OpenPopup. Null, logged
    // "Open Popup Fail", when it cannot be loaded.
    static PopupBase* OpenByName(std::string_view name, float backAlpha = 1,
                                 bool isBackRaycastTarget = true, bool isBackSort = true,
                                 bool isBackParticle = true);
};
