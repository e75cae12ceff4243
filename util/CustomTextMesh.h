#pragma once
// Fits a world text (its parent TextMesh, or the one given) to a maximum width on every text
// change: by shrinking the character size in steps of 0.001 (auto size), or by cutting the
// text and ending it with ".." (replace dot).
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "engine/Node.h"

class TextMesh;

class CustomTextMesh : public Node {
  public:
    explicit CustomTextMesh(TextMesh* textMesh = nullptr);

    const std::string& text();
    void SetText(std::string_view value);

    // World width of the drawn text (the mesh's width times its world x scale).
    float GetWidth();
    void SetAutoSize();
    void SetReplaceDot();
    // Texts that stand in one row keep their sizes' proportions: each is auto-sized, then all
    // take the smallest share of their starting size, so no label looks shrunk beside its
    // neighbours.
    static void FitRow(std::initializer_list<CustomTextMesh*> row);
    // Opens, ahead of time, every font size auto size picks for the texts of `lengths` (a
    // counter's numbers of one to n digits) and draws `glyphs` once at each, so a number that
    // gains a digit later opens and rasterises nothing in its frame. Text and size stay.
    void PrepareSizes(std::span<const std::string> lengths, std::string_view glyphs);

    TextMesh* textMesh();

    // Layout values.
    bool m_isAutoSize = false;
    bool m_isReplaceDot = false;
    float m_maxWitdh = 0;
    // The character size auto size starts from; taken from the mesh on first use when < 0.
    float m_originFontSize = -1;

  protected:
    void Awake() override;

  private:
    Ref<TextMesh> m_textMesh;
};
