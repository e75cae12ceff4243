/*
 * Lets callers address native ads by type alone, while the units and their network handles stay
 * inside.
 */
#pragma once
// The native ad units, one per configured native id (index = NATIVE_TYPE).
#include <functional>
#include <memory>
#include <vector>

#include "ads/AdmobNative.h"

class AdmobNativeManager {
  public:
    using LoadedAction = std::function<void(AdEnums::NATIVE_TYPE)>;

    void Init(LoadedAction actionNativeLoaded);
    // Rereads the settings and replaces all units; pointers to earlier units become invalid.
    void InitNativeAD();
    AdEnums::NATIVE_STATE GetNativeState(AdEnums::NATIVE_TYPE type) const;
    void LoadNative(AdEnums::NATIVE_TYPE type);
    void ReloadNativeAD(AdEnums::NATIVE_TYPE type);
    void SetNativeObjects(Node* objIcon, const std::vector<Node*>& listImageObjs, Node* objAdChoice,
                          Node* objHeadline, Node* objBody, AdEnums::NATIVE_TYPE type);
    AdmobNativeData GetNativeData(AdEnums::NATIVE_TYPE type);
    void CallbackNativeLoaded(AdEnums::NATIVE_TYPE type);

  private:
    // Null when the type has no configured id. The pointer is borrowed from m_natives.
    AdmobNative* At(AdEnums::NATIVE_TYPE type) const;

    // The position is the type, so removing or reordering entries would redirect calls to another
    // unit.
    std::vector<std::unique_ptr<AdmobNative>> m_natives;
    LoadedAction m_actionNativeLoaded;
};
