#pragma once
// The one service through which popups open and close and scenes change. It keeps the
// loaded popups (reused for the whole run), the stack of open ones with the shared backdrop
// directly below the top one, the list of opened scenes, the current scene's hooks and the
// fade used for scene changes. It lives under the persistent root, so all of this survives
// scene changes.
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Debug.h"
#include "engine/Event.h"
#include "ui/PopupBase.h"
#include "ui/SceneType.h"
#include "ui/UIFadeOutIn.h"
#include "ui/UIPopupBack.h"

class UIManager : public Node {
  public:
    enum class FADE_STATE : int32_t { NONE = 0, FADE_OUT = 1, FADE_IN = 2 };
    struct ChangeSceneArgs {
        std::string sceneName;
    };
    using Callback = std::function<void()>;

    static constexpr std::string_view ClassName = "UIManager";
    static constexpr int32_t kPopupSortingOrder = 100;
    static constexpr int32_t kFadeSortingOrder = 1000;

    static UIManager* instance;
    // The instance; else one found in the loaded scenes; else a new one from the "UIManager"
    // template (the built-in layout when none is registered), kept across scene changes.
    static UIManager* Instance();
    // Deletes an instance Instance() created and forgets the current one (tests).
    static void ResetForTests();

    UIManager();
    ~UIManager() override;

    Camera* uiCamera = nullptr;
    UIFadeOutIn* fadeOutIn = nullptr;
    std::vector<SceneType> listOpenScene;
    Event<const void*, const ChangeSceneArgs&> m_onChangeScene;
    Event<> m_eventChangeUI;

    // Popups. T declares its template name as ClassName.
    template <typename T>
    T* GetCachedPopup() const {
        for (PopupBase* p : m_listCachedPopup)
            if (typeid(*p) == typeid(T)) return static_cast<T*>(p);
        return nullptr;
    }
    PopupBase* GetLoadPopup(std::string_view path);
    template <typename T>
    T* GetPopup() {
        if (T* p = GetCachedPopup<T>()) return p;
        return dynamic_cast<T*>(GetLoadPopup(PopupClassName<T>()));
    }
    template <typename T>
    T* OpenPopup(float backAlpha = 1, bool isBackRaycastTarget = true, bool isBackSort = true,
                 bool isBackParticle = true) {
        T* popup = GetPopup<T>();
        if (!popup) {
            Debug::LogError("Open Popup Fail");
            return nullptr;
        }
        OpenLoadedPopup(popup, backAlpha, isBackRaycastTarget, isBackSort, isBackParticle);
        return popup;
    }
    // By template name, for views below the popups' own layer (the HUD's buttons, the coin
    // counter's shop button).
    PopupBase* OpenPopup(std::string_view className, float backAlpha = 1,
                         bool isBackRaycastTarget = true, bool isBackSort = true,
                         bool isBackParticle = true);
    template <typename T>
    T* OpenPopupNotBack() {
        T* popup = GetPopup<T>();
        if (!popup) {
            Debug::LogError("Open Popup Fail");
            return nullptr;
        }
        SetActivePopup(popup);
        SetActivePopupBack(false);
        return popup;
    }
    template <typename T>
    T* OpenPopupTransparentBack() {
        T* popup = GetPopup<T>();
        if (!popup) {
            Debug::LogError("Open Popup Fail");
            return nullptr;
        }
        SetActivePopup(popup);
        SetPopupBack();
        return popup;
    }
    template <typename T>
    void ClosePopup() {
        T* popup = GetCachedPopup<T>();
        if (!popup) {
            Debug::LogError("No Popup");
            return;
        }
        ClosePopup(popup);
    }
    void ClosePopup(PopupBase* popup);
    void SetActivePopup(PopupBase* popup);
    void AddOpenPopupList(PopupBase* popup);
    void RemoveOpenPopupList(PopupBase* popup);
    PopupBase* GetCurrentOpenPopup() const;
    template <typename T>
    T* GetOpenPopup() const {
        for (PopupBase* p : m_listOpenPopup)
            if (typeid(*p) == typeid(T)) return static_cast<T*>(p);
        return nullptr;
    }
    void SetPopupBack();
    // A popup is open over a backdrop that takes presses: what lies below gets no input
    // (the tutorial's hints, without one, leave the board playable).
    bool IsBackdropShielding() const;
    void SetActivePopupBack(bool isActive);
    void SetBackTransparent(float alpha);
    void SetBackRaycastTarget(bool isActive);
    void SetBackParticle(bool isActive);
    // Routes the back key to the top popup, else to the scene; false when neither takes it.
    bool AndroidBackKey();

    // Scenes.
    void OpenScene(const SceneType& type);
    template <typename T>
    void OpenScene() {
        OpenScene(SceneType::Of<T>());
    }
    template <typename T>
    void SetScene() {
        listOpenScene.clear();
        OpenScene<T>();
    }
    void BackScene();
    template <typename T>
    void OpenSceneWithFade(Callback onCompleteFadeOut = {}, Callback onCompleteFadeIn = {}) {
        OpenSceneWithFade(SceneType::Of<T>(), std::move(onCompleteFadeOut),
                          std::move(onCompleteFadeIn));
    }
    void OpenSceneWithFade(const SceneType& type, Callback onCompleteFadeOut = {},
                           Callback onCompleteFadeIn = {});
    template <typename T>
    void SetSceneWithFade(Callback onCompleteFadeOut = {}, Callback onCompleteFadeIn = {}) {
        SceneType type = SceneType::Of<T>();
        FadeWith(
            [this, type] {
                listOpenScene.clear();
                OpenScene(type);
            },
            std::move(onCompleteFadeOut), std::move(onCompleteFadeIn));
    }
    void BackSceneWithFade(Callback onCompleteFadeOut = {}, Callback onCompleteFadeIn = {});
    void FadeInOut(Callback onCompleteFadeOut, Callback onCompleteFadeIn);
    void SetActionOpenSceneComplete(Callback onCompleteOpenScene, Callback onBackKeyScene,
                                    Callback onFocusScene, Callback onDefocusScene);

    // Read access for views and tests.
    FADE_STATE fadeState() const { return m_fadeState; }
    UIPopupBack* popupBack() const { return m_popupBack; }
    RectTransform* transRootPopup() const { return m_transRootPopup; }
    const std::vector<PopupBase*>& openPopups() const { return m_listOpenPopup; }
    const std::vector<PopupBase*>& cachedPopups() const { return m_listCachedPopup; }

  private:
    friend class UIFadeOutIn;
    void OpenLoadedPopup(PopupBase* popup, float backAlpha, bool isBackRaycastTarget,
                         bool isBackSort, bool isBackParticle);
    // Fade out, run change and then onCompleteFadeOut; fade in, run onCompleteFadeIn and
    // then the new scene's loaded hook once.
    void FadeWith(Callback change, Callback onCompleteFadeOut, Callback onCompleteFadeIn);
    static void Call(const Callback& c) {
        if (c) c();
    }

    UIPopupBack* m_popupBack = nullptr;
    RectTransform* m_transRootPopup = nullptr;
    FADE_STATE m_fadeState = FADE_STATE::NONE;
    std::vector<PopupBase*> m_listOpenPopup;
    std::vector<PopupBase*> m_listCachedPopup;
    std::vector<std::string> m_listCachedPopupName;  // the template name of each cached popup
    Callback m_onCompleteOpenScene;
    Callback m_onBackKeyScene;
    Callback m_onFocusScene;
    Callback m_onDefocusScene;
};
