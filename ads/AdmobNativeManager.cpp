/*
 * Creates the native units from the settings and routes calls to them by type. At does every
 * lookup, so a type without a configured id is harmless: commands do nothing and queries answer
 * NONE or a cleared record. Loaded events travel the other way, from the unit through
 * CallbackNativeLoaded to the one listener given to Init.
 */
#include "ads/AdmobNativeManager.h"

#include "ads/AdsSetting.h"

void AdmobNativeManager::Init(LoadedAction actionNativeLoaded) {
    // Stored before the units are made, because each one starts loading in its own Init and may
    // report back early.
    m_actionNativeLoaded = std::move(actionNativeLoaded);
    InitNativeAD();
}

void AdmobNativeManager::InitNativeAD() {
    const AdsSetting setting = AdsSetting::Load();
    // Calling this again starts afresh: the old units are destroyed, which makes their pending
    // network answers expire.
    m_natives.clear();
    for (size_t i = 0; i < setting.nativeID.size(); ++i) {
        auto native = std::make_unique<AdmobNative>();
        AdmobNative* raw = native.get();
        // The unit joins the list before its Init runs, so a listener called during the first load
        // can already find it through At.
        m_natives.push_back(std::move(native));
        // Native ads keep their configured ids, also with test ads on.
        raw->Init(static_cast<AdEnums::NATIVE_TYPE>(i), setting.nativeID[i].GetID(),
                  setting.IsEnableLog, [this](AdEnums::NATIVE_TYPE t) { CallbackNativeLoaded(t); });
    }
}

AdmobNative* AdmobNativeManager::At(AdEnums::NATIVE_TYPE type) const {
    // With two configured ids, types 0 and 1 give a unit and type 2 gives null. A negative value
    // turns into a huge size_t and fails the same test.
    auto i = static_cast<size_t>(type);
    return i < m_natives.size() ? m_natives[i].get() : nullptr;
}

AdEnums::NATIVE_STATE AdmobNativeManager::GetNativeState(AdEnums::NATIVE_TYPE type) const {
    AdmobNative* n = At(type);
    return n ? n->GetState() : AdEnums::NATIVE_STATE::NONE;
}

void AdmobNativeManager::LoadNative(AdEnums::NATIVE_TYPE type) {
    if (AdmobNative* n = At(type)) n->Load();
}

void AdmobNativeManager::ReloadNativeAD(AdEnums::NATIVE_TYPE type) {
    if (AdmobNative* n = At(type)) n->Reload();
}

void AdmobNativeManager::SetNativeObjects(Node* objIcon, const std::vector<Node*>& listImageObjs,
                                          Node* objAdChoice, Node* objHeadline, Node* objBody,
                                          AdEnums::NATIVE_TYPE type) {
    if (AdmobNative* n = At(type))
        n->SetNativeObjects(objIcon, listImageObjs, objAdChoice, objHeadline, objBody);
}

AdmobNativeData AdmobNativeManager::GetNativeData(AdEnums::NATIVE_TYPE type) {
    AdmobNative* n = At(type);
    return n ? n->GetNativeData() : AdmobNativeData(false);
}

void AdmobNativeManager::CallbackNativeLoaded(AdEnums::NATIVE_TYPE type) {
    if (m_actionNativeLoaded) m_actionNativeLoaded(type);
}
