#include "util/CustomTextMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/TextMesh.h"

namespace {

constexpr float kSizeStep = 0.001f;
constexpr float kMinSize = 0.01f;
const std::string kEmpty;

// Length of the UTF-8 text without its last code point.
size_t DropLastCodePoint(const std::string& s) {
    size_t n = s.size();
    if (n == 0) return 0;
    --n;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return n;
}

}  // namespace

CustomTextMesh::CustomTextMesh(TextMesh* textMesh) : Node("CustomTextMesh"), m_textMesh(textMesh) {}

void CustomTextMesh::Awake() {
    textMesh();
}

TextMesh* CustomTextMesh::textMesh() {
    if (!m_textMesh) m_textMesh = Ref<TextMesh>(dynamic_cast<TextMesh*>(parent()));
    TextMesh* tm = m_textMesh.get();
    if (tm && m_originFontSize < 0) m_originFontSize = tm->characterSize();
    return tm;
}

const std::string& CustomTextMesh::text() {
    TextMesh* tm = textMesh();
    return tm ? tm->text() : kEmpty;
}

void CustomTextMesh::SetText(std::string_view value) {
    TextMesh* tm = textMesh();
    if (!tm) return;
    tm->SetText(value);
    if (m_isAutoSize)
        SetAutoSize();
    else if (m_isReplaceDot)
        SetReplaceDot();
}

float CustomTextMesh::GetWidth() {
    TextMesh* tm = textMesh();
    if (!tm) return 0;
    return tm->GetWidth() * std::fabs(tm->lossyScale().x);
}

void CustomTextMesh::SetAutoSize() {
    TextMesh* tm = textMesh();
    if (!tm) return;
    // The sizes a step-by-step shrink visits: origin, origin - 0.001, ... until one is at or
    // below the floor. The first that fits is found by bisection (the width grows with the
    // size), so a long shrink costs a few layouts instead of hundreds.
    float size = m_originFontSize;
    tm->SetCharacterSize(size);
    if (!(GetWidth() > m_maxWitdh)) return;
    static std::vector<float> sizes;  // reused: texts are fitted on the main thread only
    sizes.clear();
    sizes.push_back(size);
    while (size > kMinSize) {
        size -= kSizeStep;
        sizes.push_back(size);
    }
    // sizes[0] is too wide; the last one is where the shrink stops anyway.
    size_t lo = 0, hi = sizes.size() - 1;
    while (hi - lo > 1) {
        size_t mid = lo + (hi - lo) / 2;
        tm->SetCharacterSize(sizes[mid]);
        if (GetWidth() > m_maxWitdh)
            lo = mid;
        else
            hi = mid;
    }
    tm->SetCharacterSize(sizes[hi]);
}

void CustomTextMesh::FitRow(std::initializer_list<CustomTextMesh*> row) {
    float share = 1.0f;
    for (CustomTextMesh* t : row) {
        TextMesh* tm = t ? t->textMesh() : nullptr;
        if (!tm || t->m_originFontSize <= 0) continue;
        t->SetAutoSize();
        share = std::min(share, tm->characterSize() / t->m_originFontSize);
    }
    for (CustomTextMesh* t : row) {
        TextMesh* tm = t ? t->textMesh() : nullptr;
        if (tm && t->m_originFontSize > 0) tm->SetCharacterSize(t->m_originFontSize * share);
    }
}

void CustomTextMesh::PrepareSizes(std::span<const std::string> lengths, std::string_view glyphs) {
    TextMesh* tm = textMesh();
    if (!tm) return;
    const std::string text = tm->text();
    const float size = tm->characterSize();
    std::array<int, 16> seen{};
    size_t seenCount = 0;
    for (const std::string& sample : lengths) {
        tm->SetText(sample);
        if (m_isAutoSize) SetAutoSize();
        const int px = tm->PixelSize();
        if (std::find(seen.begin(), seen.begin() + seenCount, px) != seen.begin() + seenCount)
            continue;
        if (seenCount < seen.size()) seen[seenCount++] = px;
        tm->SetText(glyphs);
        tm->PrepareDraw();
    }
    tm->SetText(text);
    tm->SetCharacterSize(size);
}

void CustomTextMesh::SetReplaceDot() {
    TextMesh* tm = textMesh();
    if (!tm) return;
    std::string rest = tm->text();
    std::string shown;
    while (GetWidth() > m_maxWitdh && !rest.empty()) {
        rest.resize(DropLastCodePoint(rest));
        shown.assign(rest).append("..");
        tm->SetText(shown);
    }
}
