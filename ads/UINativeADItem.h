#pragma once
// The native ad view of the pause and exit popups, taken from the pool and placed under
// their native-ad anchor: the ad (icon, main image, ad-choices logo, headline, body and
// action, each touch area registered with the ad) or, when no ad is loaded, a placeholder.
// Its touch areas work only while its popup is the top one.
#include <string_view>

#include "ads/AdEnums.h"
#include "ads/AdmobNativeData.h"
#include "engine/RectTransform.h"

class UIAdTouchArea;
class UIImage;
class UIText;

class UINativeADItem : public RectTransform {
  public:
    static constexpr std::string_view kClassName = "UINativeADItem";
    // The ad is laid out in its own units and drawn at this scale under the anchor.
    static constexpr float kViewScale = 0.66f;

    UINativeADItem();
    // Registers the "UINativeADItem" template (idempotent).
    static void RegisterTemplate();
    // What the pause and exit popups do: take an item from the pool into their anchor (when
    // they hold none) and give it back when they close.
    static UINativeADItem* Take(UINativeADItem*& held, Node* anchor);
    static void GiveBack(UINativeADItem*& held);

    void SetData(bool isShowAD, AdEnums::NATIVE_TYPE nativeType);
    // Whether the item's popup is on top: touch areas follow it (only while an ad shows).
    void SetFocusing(bool isEnable);
    void SetCollider(bool isEnable);
    void SetNativeAD();
    void SetIcon();
    void SetAdLabel();

    bool isShowingAD() const { return m_objNative->activeSelf(); }
    int layoutCount() const { return m_layoutCount; }
    const AdmobNativeData& nativeData() const { return m_nativeData; }

    Node* m_objNative = nullptr;
    Node* m_objNoNative = nullptr;
    UIImage* m_imgNativeADChoice = nullptr;
    UIImage* m_imgNativeIcon = nullptr;
    UIImage* m_imgNativeMainImage = nullptr;
    RectTransform* m_rectNativeImage = nullptr;
    RectTransform* m_rectNativeImagePad = nullptr;
    RectTransform* m_rectNativeHeadline = nullptr;
    RectTransform* m_rectNativeBody = nullptr;
    UIText* m_textNativeHeadline = nullptr;
    UIText* m_textNativeBody = nullptr;
    UIText* m_textAction = nullptr;
    UIText* m_textNoNative = nullptr;
    UIImage* m_imgAdLabel = nullptr;
    UIText* m_textAdLabel = nullptr;
    UIAdTouchArea* m_colIcon = nullptr;
    UIAdTouchArea* m_colAdChoice = nullptr;
    UIAdTouchArea* m_colHeadline = nullptr;
    UIAdTouchArea* m_colBody = nullptr;
    UIAdTouchArea* m_colMainImage = nullptr;

  private:
    AdmobNativeData m_nativeData;
    AdEnums::NATIVE_TYPE m_nativeType = AdEnums::NATIVE_TYPE::NORMAL;
    bool m_isFocus = true;
    int m_layoutCount = 0;
};
