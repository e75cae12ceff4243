#include "ui/SceneBase.h"

#include "ui/UIManager.h"

void SceneBase::OnActivate() {
    // The hooks check that the scene still exists: the manager outlives every scene, and a
    // back key may arrive between one scene's end and the next one's activation.
    auto call = [ref = NodeRef(this)](void (SceneBase::*hook)()) {
        return [ref, hook] {
            if (auto* s = static_cast<SceneBase*>(ref.get())) (s->*hook)();
        };
    };
    UIManager::Instance()->SetActionOpenSceneComplete(
        call(&SceneBase::OnLoadedComplete), call(&SceneBase::AndroidBackKey),
        call(&SceneBase::OnFocus), call(&SceneBase::OnDefocus));
}
