/*
 * Surrounds a text with eight child copies of itself to form an outline. Start finds the text and
 * creates the copies once; LateUpdate then restyles and repositions them through the main camera,
 * so the offset is measured in screen pixels and not world units. dead removes the copies and
 * stops the updates.
 */
#include "util/TextOutline.h"

#include "engine/Camera.h"
#include "engine/Screen.h"
#include "engine/TextMesh.h"

TextOutline::TextOutline(TextMesh* tm) : Node("TextOutline"), textMesh(tm) {}

Vector2 TextOutline::Offset(int i) {
    static constexpr Vector2 kOffsets[kCopies] = {{0, 1},  {1, 1},   {1, 0},  {1, -1},
                                                  {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
    // The second modulo brings negative indexes back into range: -1 gives 7.
    return kOffsets[((i % kCopies) + kCopies) % kCopies];
}

void TextOutline::Start() {
    isDead = false;
    if (!textMesh) textMesh = Ref<TextMesh>(dynamic_cast<TextMesh*>(parent()));
    TextMesh* text = textMesh.get();
    if (!text || m_built) return;
    m_built = true;
    for (int i = 0; i < kCopies; ++i) {
        TextMesh* c = AddChild<TextMesh>("outline");
        c->SetLocalScale(Vector3::one());
        c->sortingLayer = text->sortingLayer;
        m_copies[static_cast<size_t>(i)] = c;
    }
}

void TextOutline::LateUpdate() {
    TextMesh* text = textMesh.get();
    if (isDead || !text || !m_built) return;
    const Camera* cam = Camera::main();
    const Vector3 world = text->position();
    const Vector3 s = cam->WorldToScreenPoint(world);
    Color color = outlineColor;
    // The text's alpha is squared and replaces that of outlineColor: a text at 0.5 gets copies at
    // 0.25.
    color.a = text->color.a * text->color.a;
    float px = pixelSize;
    if (resolutionDependant &&
        (Screen::width() > doubleResolution || Screen::height() > doubleResolution))
        px *= 2;
    for (int i = 0; i < kCopies; ++i) {
        TextMesh* c = m_copies[static_cast<size_t>(i)];
        c->color = color;
        c->SetText(text->text());
        c->SetAlignment(text->alignment());
        c->anchor = text->anchor;
        c->SetCharacterSize(text->characterSize());
        c->SetFont(text->font());
        c->SetFontSize(text->fontSize());
        c->SetFontStyle(text->fontStyle());
        c->SetLineSpacing(text->lineSpacing());
        Vector2 o = Offset(i);
        Vector3 p = cam->ScreenToWorldPoint({s.x + o.x * px, s.y + o.y * px, s.z});
        // Only x and y come from the projection; depth is taken straight from the text so both
        // share one z.
        c->SetPosition({p.x, p.y, world.z});
        c->SetLocalEulerAngles(Vector3::zero());
        // Children draw over their parents at equal keys; one order lower keeps the outline
        // behind the text.
        c->sortingLayer = text->sortingLayer;
        c->sortingOrder = text->sortingOrder - 1;
    }
}

void TextOutline::dead() {
    isDead = true;
    for (TextMesh*& c : m_copies) {
        if (c) c->Destroy();
        // Cleared so that copy(i) answers null instead of a destroyed node.
        c = nullptr;
    }
    m_built = false;
}
