#pragma once
// Text on the UI canvas, tinted by the graphic's colour: shaped text placed inside its
// rectangle by alignment, wrapped at the rectangle's width unless wrap is off, optionally
// sized to fit (best fit, off by default). fontSize is in canvas units. Preferred width and
// height tell layouts how large the text wants to be. With ellipsis on, a line wider than the
// rectangle is cut between two characters as a reader sees them and ends with "…" (names).
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Math.h"
#include "engine/TextShaper.h"
#include "engine/TextTexture.h"
#include "engine/UIGraphic.h"

class UIText : public UIGraphic {
  public:
    explicit UIText(std::string name = "Text");

    const std::string& text() const { return m_text; }
    virtual void SetText(std::string_view t);
    const std::string& font() const { return m_font; }
    void SetFont(std::string_view f);
    int fontSize() const { return m_fontSize; }
    void SetFontSize(int s);
    FontStyle fontStyle() const { return m_fontStyle; }
    void SetFontStyle(FontStyle s);
    float lineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(float s);

    TextAnchor alignment = TextAnchor::UpperLeft;
    // Wrap lines at the rectangle's width (false: lines run past it).
    bool wrap = true;
    // Best fit: the largest size in [resizeTextMinSize, resizeTextMaxSize] that fits the rect.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    // Cut what does not fit the rectangle's width and end it with "…" (for one-line texts).
    bool ellipsis = false;

    int32_t sortingLayer = 0;
    int32_t sortingOrder = 0;

    // Canvas units: the unwrapped width of the text, and its height wrapped at the
    // rectangle's width (unwrapped when wrap is off), both at fontSize.
    float preferredWidth() const;
    float preferredHeight() const;
    // The size actually drawn (best fit applied).
    int appliedFontSize() const;
    // What is drawn: the text, or its cut form with the ellipsis.
    const std::string& shownText() const;
    // The drawn quad in local canvas units.
    Rect GetTextBounds() const;

    void CollectDraw(DrawList& list) const override;
    // The measuring layout and the one the texture is drawn from.
    const ShapedText& layout() const;
    const ShapedText& drawLayout() const;

  private:
    TextLayoutParams Params(int fontSize, bool wrapped) const;
    // The alignment as drawn (mirrored with a mirrored placement).
    TextAnchor DrawnAlignment() const;
    // The largest size in [minSize, maxSize] that fits the rectangle (minSize when none does).
    int BestFitSize(int minSize, int maxSize) const;
    void Refresh() const;
    // The text cut to the rectangle's width at this size (cached).
    const std::string& CutText(int size) const;

    std::string m_text;
    std::string m_font = "GodoB";
    int m_fontSize = 14;
    FontStyle m_fontStyle = FontStyle::Normal;
    float m_lineSpacing = 1.0f;
    mutable TextTexture m_texture;
    // Best fit is searched again only when what it depends on changes.
    struct FitKey {
        std::string text, font;
        bool bold = false, wrap = false;
        float width = 0, height = 0, lineSpacing = 0;
        int minSize = 0, maxSize = 0;
    };
    bool FitKeyMatches(const Rect& r, int minSize, int maxSize) const;
    mutable FitKey m_fitKey;
    mutable int m_fitSize = -1;
    mutable std::string m_unwrappedText, m_unwrappedFont;
    mutable bool m_unwrappedBold = false;
    mutable int m_unwrappedWidth = -1;
    struct CutKey {
        std::string text, font;
        bool bold = false;
        float width = -1;
        int size = 0;
        uint64_t epoch = 0;
    };
    mutable CutKey m_cutKey;
    mutable std::string m_cut;
    // The face epoch both caches above were measured with (FontLibrary::faceEpoch).
    mutable uint64_t m_fitEpoch = 0, m_unwrappedEpoch = 0;
};
