#pragma once
// Base of every scene controller. When it becomes active it hands its hooks (loaded,
// back key, focus, defocus) to UIManager, replacing the previous scene's. A controller
// class that has a scene to load declares `static constexpr std::string_view SceneName`;
// one without (the start-up scene) is never the target of a scene change.
#include <string>

#include "engine/Node.h"

class SceneBase : public Node {
  public:
    explicit SceneBase(std::string name = "Scene") : Node(std::move(name)) {}

    virtual void OnActivate();
    virtual void OnLoadedComplete() {}
    virtual void AndroidBackKey() {}
    virtual void OnFocus() {}
    virtual void OnDefocus() {}

  protected:
    void OnEnable() override { OnActivate(); }
};
