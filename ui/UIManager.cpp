/*
 * Runs the popup stack, the scene list and the fades between scenes. Opening a popup takes it from
 * the cache or builds it from its template, makes it the last child of the popup root and the last
 * entry of m_listOpenPopup, and then sets up the shared backdrop; closing keeps it cached. Focus
 * passes along the same list, with the scene's hooks standing in when it is empty. The order of
 * the root's children has to follow that list, since drawing and backdrop placement depend on it.
 */
#include "ui/UIManager.h"

#include <algorithm>

#include "engine/DrawList.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "ui/UIKeyFocus.h"

UIManager* UIManager::instance = nullptr;

namespace {
NodeRef g_created;  // the instance Instance() made, which it owns through the persistent root

// Drawn right after the popup root: applies each popup's groupAlpha to the items it added.
// Popups are the root's direct children and draw in sibling order, so a popup's items run
// from its own start mark to the next drawn popup's mark.
class PopupAlphaLayer : public Node {
  public:
    explicit PopupAlphaLayer(const RectTransform* root) : Node("PopupAlphaLayer"), m_root(root) {}
    // Adds nothing to the list but rewrites the alpha of items already in it, so it has to run
    // after the root's popups have added theirs.
    void CollectDraw(DrawList& list) const override {
        auto& items = list.items();
        const PopupBase* open = nullptr;
        // Closes the span of the popup held in open. If A starts at item 40 and the next enabled
        // popup at 70, finish(70) scales items 40 to 69 by A's groupAlpha. The backdrop is a
        // PopupBase too, so it also ends a span.
        auto finish = [&](size_t end) {
            if (!open || open->groupAlpha >= 1.0f) return;
            float a = std::max(0.0f, open->groupAlpha);
            for (size_t i = open->drawBegin(); i < end && i < items.size(); ++i)
                items[i].color.a *= a;
        };
        for (size_t c = 0; c < m_root->childCount(); ++c) {
            auto* p = dynamic_cast<const PopupBase*>(m_root->GetChild(c));
            if (!p || !p->isEnabled()) continue;
            finish(p->drawBegin());
            open = p;
        }
        finish(items.size());
    }

  private:
    const RectTransform* m_root;
};
}  // namespace

UIManager* UIManager::Instance() {
    if (instance) return instance;
    if (auto* found = SceneManager::FindObjectOfType<UIManager>()) {
        instance = found;
        return found;
    }
    std::unique_ptr<UIManager> made;
    if (Resources::HasTemplate(ClassName)) made = Resources::Instantiate<UIManager>(ClassName);
    if (!made) made = std::make_unique<UIManager>();
    made->SetLocalPosition({0, 0, 0});
    made->SetLocalEulerAngles({0, 0, 0});
    made->SetLocalScale({1, 1, 1});
    UIManager* raw = made.get();
    SceneManager::persistentRoot()->Adopt(std::move(made));
    instance = raw;
    g_created = NodeRef(raw);
    return raw;
}

void UIManager::ResetForTests() {
    if (Node* n = g_created.get()) {
        n->Destroy();
        Node::ProcessDestroyed();
    }
    g_created = NodeRef();
    instance = nullptr;
}

UIManager::UIManager() : Node(std::string(ClassName)) {
    if (!instance) instance = this;

    auto* popupCanvas = AddChild<Canvas>("CanvasPopup");
    popupCanvas->sortingOrder = kPopupSortingOrder;
    m_transRootPopup = popupCanvas->AddChild<RectTransform>("RootPopup");
    m_transRootPopup->Stretch();
    // The backdrop lives among the popups but not in m_listCachedPopup. SetPopupBack counts on it
    // being the root's only extra child.
    m_popupBack = m_transRootPopup->AddChild<UIPopupBack>();
    m_popupBack->SetActive(false);
    popupCanvas->AddChild<PopupAlphaLayer>(m_transRootPopup);

    AddChild<UIKeyFocus>();
    auto* fadeCanvas = AddChild<Canvas>("CanvasFade");
    fadeCanvas->sortingOrder = kFadeSortingOrder;
    fadeOutIn = fadeCanvas->AddChild<UIFadeOutIn>();
}

UIManager::~UIManager() {
    if (instance == this) instance = nullptr;
}

PopupBase* UIManager::OpenPopup(std::string_view className, float backAlpha,
                                bool isBackRaycastTarget, bool isBackSort, bool isBackParticle) {
    PopupBase* popup = nullptr;
    for (size_t i = 0; i < m_listCachedPopup.size() && !popup; ++i)
        if (m_listCachedPopupName[i] == className) popup = m_listCachedPopup[i];
    if (!popup) popup = GetLoadPopup(className);
    if (!popup) {
        Debug::LogError("Open Popup Fail");
        return nullptr;
    }
    OpenLoadedPopup(popup, backAlpha, isBackRaycastTarget, isBackSort, isBackParticle);
    return popup;
}

// Builds a new popup on each call without looking in the cache; callers check that first. A
// missing template or a root that is no PopupBase logs an error and gives null, and the unused
// node is freed.
PopupBase* UIManager::GetLoadPopup(std::string_view path) {
    if (!Resources::HasTemplate(path)) {
        Debug::LogError(fmt::format("No Resources = {}", path));
        return nullptr;
    }
    std::unique_ptr<Node> node = Resources::Instantiate(path);
    auto* popup = dynamic_cast<PopupBase*>(node.get());
    if (!popup) {
        Debug::LogError(fmt::format("No Resources = {}", path));
        return nullptr;
    }
    // Loading does not open it: SetActivePopup does. A template's children were switched on
    // while it was built (a detached root counts as active) and switching the root off does
    // not reach them, so cycle them: they then switch on, in order, at the first opening.
    popup->SetActive(false);
    for (size_t i = 0; i < popup->childCount(); ++i) {
        Node* c = popup->GetChild(i);
        if (!c->isEnabled() || !c->activeSelf()) continue;
        c->SetActive(false);
        c->SetActive(true);
    }
    m_transRootPopup->Adopt(std::move(node), true);
    popup->SetLocalPosition({0, 0, 0});
    popup->SetLocalScale({1, 1, 1});
    m_listCachedPopup.push_back(popup);
    m_listCachedPopupName.emplace_back(path);
    return popup;
}

void UIManager::OpenLoadedPopup(PopupBase* popup, float backAlpha, bool isBackRaycastTarget,
                                bool isBackSort, bool isBackParticle) {
    SetActivePopup(popup);
    SetBackRaycastTarget(isBackRaycastTarget);
    SetBackTransparent(backAlpha);
    SetBackParticle(isBackParticle);
    if (isBackSort) SetPopupBack();
    m_eventChangeUI.Invoke();
}

// The new popup gets OnFocus before the previous top, or the scene if none was open, gets its
// defocus call. It joins the list only at the end, so back() still names the popup that was on
// top.
void UIManager::SetActivePopup(PopupBase* popup) {
    if (!popup) return;
    popup->SetActive(true);
    popup->SetAsLastSibling();
    popup->OnFocus();
    if (m_listOpenPopup.empty())
        Call(Callback(m_onDefocusScene));
    else
        m_listOpenPopup.back()->OnDefocus();
    AddOpenPopupList(popup);
}

// The popup moves to the front of the children, below the backdrop, and stays cached. It leaves
// the list before the test for empty, so focus returns to the popup now on top or, with none left,
// to the scene.
void UIManager::ClosePopup(PopupBase* popup) {
    if (!popup) return;
    popup->SetActive(false);
    popup->SetAsFirstSibling();
    popup->OnDefocus();
    RemoveOpenPopupList(popup);
    if (m_listOpenPopup.empty())
        Call(Callback(m_onFocusScene));
    else
        m_listOpenPopup.back()->OnFocus();
    m_eventChangeUI.Invoke();
    SetPopupBack();
}

// Keeps each popup in the list at most once: with [A, B] open, reopening A gives [B, A].
void UIManager::AddOpenPopupList(PopupBase* popup) {
    std::erase(m_listOpenPopup, popup);
    m_listOpenPopup.push_back(popup);
}

void UIManager::RemoveOpenPopupList(PopupBase* popup) {
    auto it = std::find(m_listOpenPopup.begin(), m_listOpenPopup.end(), popup);
    if (it == m_listOpenPopup.end()) {
        Debug::LogError(
            fmt::format("Remove Popup Fail(Not In OpenPopupList) : {0}", popup->name()));
        return;
    }
    m_listOpenPopup.erase(it);
}

// The image's flag matters as much as its visibility: a popup opened with isBackRaycastTarget
// false does not shield, and UIKeyFocus then keeps to the scene.
bool UIManager::IsBackdropShielding() const {
    return !m_listOpenPopup.empty() && m_popupBack && m_popupBack->activeInHierarchy() &&
           m_popupBack->imageBack() && m_popupBack->imageBack()->raycastTarget;
}

PopupBase* UIManager::GetCurrentOpenPopup() const {
    return m_listOpenPopup.empty() ? nullptr : m_listOpenPopup.back();
}

// With A and B open and C only loaded, the root has four children and the index is 3 - 1 = 2: C,
// A, backdrop, B. Closed popups have to stay at the front for this to hold.
void UIManager::SetPopupBack() {
    if (m_listOpenPopup.empty()) {
        SetActivePopupBack(false);
        return;
    }
    SetActivePopupBack(true);
    // The root holds the backdrop and every loaded popup, the open ones last in opening
    // order: this index leaves exactly the top popup above the backdrop.
    if (m_popupBack) m_popupBack->SetSiblingIndex((int)m_listCachedPopup.size() - 1);
}

void UIManager::SetActivePopupBack(bool isActive) {
    if (m_popupBack) m_popupBack->SetActive(isActive);
}

void UIManager::SetBackTransparent(float alpha) {
    if (m_popupBack) m_popupBack->SetTransparent(alpha);
}

void UIManager::SetBackRaycastTarget(bool isActive) {
    if (m_popupBack) m_popupBack->SetRaycastTarget(isActive);
}

void UIManager::SetBackParticle(bool isActive) {
    if (m_popupBack) m_popupBack->SetBackParticle(isActive);
}

bool UIManager::AndroidBackKey() {
    if (!m_listOpenPopup.empty()) {
        m_listOpenPopup.back()->AndroidBackKey();
        return true;
    }
    if (!m_onBackKeyScene) return false;
    // A copy: the hook may start a scene change that replaces the hooks.
    Call(Callback(m_onBackKeyScene));
    return true;
}

// A scene already in the list moves to its end rather than appearing twice: opening A from [A, B]
// gives [B, A]. Listeners run after the list is updated.
void UIManager::OpenScene(const SceneType& type) {
    if (type.sceneName.empty()) return;
    SceneManager::LoadScene(type.sceneName);
    std::erase(listOpenScene, type);
    listOpenScene.push_back(type);
    m_onChangeScene.Invoke(nullptr, ChangeSceneArgs{std::string(type.sceneName)});
    m_eventChangeUI.Invoke();
    // Sprites, fonts and sounds stay cached for the run and nothing is garbage collected,
    // so there is nothing to release here.
}

void UIManager::BackScene() {
    if (listOpenScene.size() <= 1) return;
    listOpenScene.pop_back();
    // OpenScene takes a reference and erases from this vector, so it is given a copy instead of an
    // element. From [A, B, C] the pop leaves [A, B] and B is reopened.
    OpenScene(SceneType(listOpenScene.back()));
}

void UIManager::FadeWith(Callback change, Callback onCompleteFadeOut, Callback onCompleteFadeIn) {
    auto out = [change = std::move(change), cb = std::move(onCompleteFadeOut)] {
        Call(change);
        Call(cb);
    };
    auto in = [this, cb = std::move(onCompleteFadeIn)] {
        Call(cb);
        // The hook is read only now, so one registered while the scene loaded is the one that
        // runs. It is moved out and cleared before the call, which makes it run once and lets it
        // register a successor.
        Callback hook = std::move(m_onCompleteOpenScene);
        m_onCompleteOpenScene = nullptr;
        Call(hook);
    };
    if (fadeOutIn) {
        fadeOutIn->FadeOutIn(std::move(out), std::move(in));
    } else {
        out();
        in();
    }
}

void UIManager::OpenSceneWithFade(const SceneType& type, Callback onCompleteFadeOut,
                                  Callback onCompleteFadeIn) {
    // type is captured by value because the fade may run the change after the caller's object is
    // gone.
    FadeWith([this, type] { OpenScene(type); }, std::move(onCompleteFadeOut),
             std::move(onCompleteFadeIn));
}

void UIManager::BackSceneWithFade(Callback onCompleteFadeOut, Callback onCompleteFadeIn) {
    if (listOpenScene.size() <= 1) return;
    FadeWith([this] { BackScene(); }, std::move(onCompleteFadeOut), std::move(onCompleteFadeIn));
}

void UIManager::FadeInOut(Callback onCompleteFadeOut, Callback onCompleteFadeIn) {
    if (fadeOutIn) fadeOutIn->FadeOutIn(std::move(onCompleteFadeOut), std::move(onCompleteFadeIn));
}

// Replaces all four hooks together: an empty argument clears the previous scene's hook, and Call
// skips empty ones.
void UIManager::SetActionOpenSceneComplete(Callback onCompleteOpenScene, Callback onBackKeyScene,
                                           Callback onFocusScene, Callback onDefocusScene) {
    m_onCompleteOpenScene = std::move(onCompleteOpenScene);
    m_onBackKeyScene = std::move(onBackKeyScene);
    m_onFocusScene = std::move(onFocusScene);
    m_onDefocusScene = std::move(onDefocusScene);
}
