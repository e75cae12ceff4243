/*
 * Lists the enabled canvases in the order they were enabled and fits root canvases to the screen.
 * The fit runs on enabling, on Update and through RefreshAll. The same scale factor converts
 * points between screen pixels and canvas units.
 */
#include "engine/Canvas.h"

#include <cmath>

#include "engine/Screen.h"

namespace {
std::vector<Canvas*>& Enabled() {
    static std::vector<Canvas*> v;
    return v;
}
}  // namespace

Canvas::Canvas(std::string name) : RectTransform(std::move(name)) {
    SetKind(NodeKind::Canvas);
    sizeDelta = kReferenceResolution;
    // Every screen built on a canvas reads from the right in right-to-left languages.
    SetLayoutMirror(LayoutMirror::Mirror);
}

// Erased here too, so the list keeps no dangling pointer; erasing an absent canvas does nothing.
Canvas::~Canvas() {
    std::erase(Enabled(), this);
}

void Canvas::OnEnable() {
    Enabled().push_back(this);
    Refresh();
}

void Canvas::OnDisable() {
    std::erase(Enabled(), this);
}

void Canvas::Update() {
    Refresh();
}

const std::vector<Canvas*>& Canvas::enabledCanvases() {
    return Enabled();
}

// Blends the two ratios as logarithms, so doubling and halving weigh the same: 1440 x 1280 gives 2
// at match 0, 1 at match 1 and about 1.41 at 0.5.
float Canvas::ScaleFactorFor(float w, float h, float match) {
    if (w <= 0 || h <= 0) return 1.0f;
    float lw = std::log2(w / kReferenceResolution.x);
    float lh = std::log2(h / kReferenceResolution.y);
    return std::exp2(lw + (lh - lw) * match);
}

float Canvas::scaleFactor() const {
    return ScaleFactorFor((float)Screen::width(), (float)Screen::height(), matchWidthOrHeight);
}

Vector2 Canvas::ScreenToCanvas(Vector2 s) const {
    float k = scaleFactor();
    return {(s.x - Screen::width() * 0.5f) / k, (s.y - Screen::height() * 0.5f) / k};
}

Vector2 Canvas::CanvasToScreen(Vector2 c) const {
    float k = scaleFactor();
    return {c.x * k + Screen::width() * 0.5f, c.y * k + Screen::height() * 0.5f};
}

Rect Canvas::SafeAreaRect() const {
    Rect s = Screen::safeArea();
    Vector2 a = ScreenToCanvas({s.x, s.y});
    Vector2 b = ScreenToCanvas({s.x + s.width, s.y + s.height});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

bool Canvas::isRootCanvas() const {
    // The search starts at the parent, since Of would answer this canvas itself.
    return !parent() || !Of(parent());
}

void Canvas::Refresh() {
    if (!isRootCanvas()) return;
    float k = scaleFactor();
    // At 1080 x 2400 and match 0, k is 1.5 and the canvas becomes 720 x 1600.
    Vector2 want{Screen::width() / k, Screen::height() / k};
    anchorMin = anchorMax = pivot = {0.5f, 0.5f};
    // Children follow at the next layout pass.
    sizeDelta = want;
}

void Canvas::RefreshAll() {
    for (Canvas* c : Enabled()) c->Refresh();
}

const Canvas* Canvas::Of(const Node* node) {
    for (const Node* n = node; n; n = n->parent())
        if (auto* c = AsCanvas(n)) return c;
    return nullptr;
}
