/*
 * Turns navigation keys into a focused button and draws four bars around it. Update settles what
 * may take the focus at all (Scope), rebuilds m_candidates from that subtree, and then either
 * moves m_focus or sends the button a press; LateUpdate lays the bars around whatever has the
 * focus. m_focus and m_shown are separate, so a focus can be remembered while the ring is hidden.
 * FocusIndex and MoveTowards use m_candidates as it stands, so candidates() has to run before
 * them.
 */
#include "ui/UIKeyFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Collider2D.h"
#include "engine/Input.h"
#include "engine/NavInput.h"
#include "engine/SceneManager.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "ui/UIManager.h"

namespace {
constexpr Color kRingColor{1.0f, 0.86f, 0.3f, 1.0f};
}

UIKeyFocus::UIKeyFocus() : Node("UIKeyFocus") {
    m_candidates.reserve(32);
    m_canvas = AddChild<Canvas>("CanvasKeyFocus");
    m_canvas->sortingOrder = kSortingOrder;
    for (UIImage*& bar : m_bars) {
        bar = m_canvas->AddChild<UIImage>("FocusRing");
        bar->color = kRingColor;
        bar->raycastTarget = false;
        bar->SetActive(false);
    }
}

// A popup confines the focus only while its backdrop takes presses; one opened without such a
// backdrop leaves the whole scene as the scope.
Node* UIKeyFocus::Scope() {
    UIManager* ui = UIManager::instance;
    if (ui && ui->IsBackdropShielding()) {
        if (PopupBase* top = ui->GetCurrentOpenPopup()) return top;
    }
    return SceneManager::activeRoot();
}

void UIKeyFocus::CollectControls(std::vector<Node*>& out) {
    Collect(Scope(), out);
}

// Depth-first walk that skips the whole subtree of an inactive node. A button that fails the test
// is left out, yet its children are still visited. A null start adds nothing.
void UIKeyFocus::Collect(Node* n, std::vector<Node*>& out) {
    if (!n || !n->activeSelf()) return;
    if (auto* b = dynamic_cast<UIButton*>(n)) {
        if (b->interactable && b->raycastTarget && Canvas::Of(b)) out.push_back(b);
    } else if (auto* c = dynamic_cast<Collider2D*>(n)) {
        // A plain collider with a click handler is a world button; derived ones (tray blocks)
        // have their own keys.
        if (typeid(*c) == typeid(Collider2D) && c->enabled && c->onPointerClick.Count() > 0 &&
            !Canvas::Of(c))
            out.push_back(c);
    }
    for (size_t i = 0; i < n->childCount(); ++i) Collect(n->GetChild(i), out);
}

// Carries the four corners of the local rectangle to the screen and returns the box that encloses
// them, so a rotated node still gets upright bounds. Canvas nodes go through their canvas, others
// through the main camera; with neither, the result is an empty rectangle.
Rect UIKeyFocus::ScreenRect(const Node* n) {
    const Canvas* canvas = Canvas::Of(n);
    Rect r{0, 0, 0, 0};
    if (auto* t = dynamic_cast<const RectTransform*>(n)) {
        r = t->rect();
    } else if (auto* c = dynamic_cast<const Collider2D*>(n)) {
        r = {c->offset.x - c->size.x / 2, c->offset.y - c->size.y / 2, c->size.x, c->size.y};
    }
    Affine m = n->WorldMatrix();
    const Camera* camera = Camera::main();
    if (!canvas && !camera) return {0, 0, 0, 0};
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    const Vector2 corners[4] = {
        {r.x, r.y}, {r.x + r.width, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}};
    for (Vector2 c : corners) {
        Vector3 world = m.Apply({c.x, c.y, 0});
        Vector2 s = canvas ? canvas->CanvasToScreen(canvas->InverseTransformPoint(world).xy())
                           : camera->WorldToScreenPoint(world).xy();
        x0 = std::min(x0, s.x), x1 = std::max(x1, s.x);
        y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Rebuilds the list on each call and returns the member itself, so the next call overwrites what
// an earlier caller still refers to.
const std::vector<Node*>& UIKeyFocus::candidates() {
    m_candidates.clear();
    Collect(Scope(), m_candidates);
    // Reading order: rows from the top (screen y grows upwards), then left to right; buttons
    // whose centres lie within a few pixels count as one row.
    std::stable_sort(m_candidates.begin(), m_candidates.end(), [](const Node* a, const Node* b) {
        Rect ra = ScreenRect(a), rb = ScreenRect(b);
        float ya = ra.y + ra.height / 2, yb = rb.y + rb.height / 2;
        if (std::fabs(ya - yb) > 8) return ya > yb;
        return ra.x < rb.x;
    });
    return m_candidates;
}

void UIKeyFocus::FocusIndex(int32_t i) {
    if (m_candidates.empty()) {
        m_focus = NodeRef();
        return;
    }
    int32_t n = static_cast<int32_t>(m_candidates.size());
    // C++ keeps the sign in %, hence the second wrap: with 5 buttons, -1 becomes (-1 + 5) % 5 = 4,
    // the last one, and 5 becomes 0.
    m_focus = NodeRef(m_candidates[((i % n) + n) % n]);
}

// dir is a unit vector along one axis. Each candidate's centre offset is split into a part along
// dir and a part across it, and the lowest score wins. Unlike FocusIndex this does not wrap: with
// nothing that way the focus stays.
void UIKeyFocus::MoveTowards(Vector2 dir) {
    Node* from = focused();
    if (!from) {
        FocusIndex(0);
        return;
    }
    Rect rf = ScreenRect(from);
    Vector2 cf{rf.x + rf.width / 2, rf.y + rf.height / 2};
    Node* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Node* b : m_candidates) {
        if (b == from) continue;
        Rect r = ScreenRect(b);
        Vector2 d{r.x + r.width / 2 - cf.x, r.y + r.height / 2 - cf.y};
        float along = d.x * dir.x + d.y * dir.y;
        if (along <= 1) continue;
        // The absolute cross product is the sideways distance. A button 100 ahead and 0 aside
        // scores 100, one 60 ahead and 30 aside scores 60 + 2 * 30 = 120, so the first is chosen.
        float across = std::fabs(d.x * dir.y - d.y * dir.x);
        // Straight ahead wins over a closer button off to the side.
        float score = along + 2 * across;
        if (score < bestScore) bestScore = score, best = b;
    }
    if (best) m_focus = NodeRef(best);
}

void UIKeyFocus::Update() {
    if (Input::GetMouseButtonDown()) m_shown = false;
    UIManager* ui = UIManager::instance;
    if (ui && ui->fadeState() != UIManager::FADE_STATE::NONE) return;
    Node* scope = Scope();
    if (scope != m_scope) {
        // A popup opened or closed: the focus starts afresh on its buttons.
        m_scope = scope;
        m_focus = NodeRef();
        m_shown = false;
    }
    bool inPopup = ui && ui->IsBackdropShielding();
    if (s_boardHolding && !inPopup) {
        m_shown = false;
        return;
    }
    bool tab =
        NavInput::Pressed(NavAction::FocusNext) || NavInput::Pressed(NavAction::FocusPrevious);
    bool arrows = NavInput::Pressed(NavAction::Up) || NavInput::Pressed(NavAction::Down) ||
                  NavInput::Pressed(NavAction::Left) || NavInput::Pressed(NavAction::Right);
    // On the board the arrows move a held block; they move the focus once Tab showed it.
    bool navigates = tab || (arrows && (inPopup || m_shown));
    if (!navigates && !(m_shown && NavInput::Pressed(NavAction::Confirm))) {
        if (NavInput::Pressed(NavAction::Slot1) || NavInput::Pressed(NavAction::Slot2) ||
            NavInput::Pressed(NavAction::Slot3) || NavInput::Pressed(NavAction::SlotNext) ||
            NavInput::Pressed(NavAction::SlotPrevious))
            m_shown = false;
        // In a popup Enter first shows the focus on its first button; the next one presses.
        if (!(inPopup && NavInput::Pressed(NavAction::Confirm))) return;
    }
    // Fills m_candidates afresh; pointers from an earlier frame could belong to buttons that are
    // gone by now.
    candidates();
    if (m_candidates.empty()) {
        m_focus = NodeRef();
        return;
    }
    auto at = std::find(m_candidates.begin(), m_candidates.end(), focused());
    int32_t index = at == m_candidates.end() ? -1 : static_cast<int32_t>(at - m_candidates.begin());
    if (NavInput::Pressed(NavAction::Confirm)) {
        Node* b = index >= 0 ? m_candidates[index] : m_candidates.front();
        if (index < 0) {
            m_focus = NodeRef(b);
            m_shown = true;
            return;  // the first press shows where the focus is
        }
        // The click may close the popup or change the scene, so nothing after it uses the
        // candidates.
        Press(b);
        return;
    }
    m_shown = true;
    // Without a usable focus a key only picks a start: the last button for FocusPrevious, the
    // first for the rest, arrows included.
    if (index < 0) {
        FocusIndex(NavInput::Pressed(NavAction::FocusPrevious) ? -1 : 0);
        return;
    }
    if (NavInput::Pressed(NavAction::FocusNext)) FocusIndex(index + 1);
    if (NavInput::Pressed(NavAction::FocusPrevious)) FocusIndex(index - 1);
    if (NavInput::Pressed(NavAction::Up)) MoveTowards({0, 1});
    if (NavInput::Pressed(NavAction::Down)) MoveTowards({0, -1});
    if (NavInput::Pressed(NavAction::Left)) MoveTowards({-1, 0});
    if (NavInput::Pressed(NavAction::Right)) MoveTowards({1, 0});
}

void UIKeyFocus::Press(Node* target) {
    auto* handler = dynamic_cast<IPointerHandler*>(target);
    if (!handler || !target->activeInHierarchy()) return;
    PointerEventData e;
    Rect r = ScreenRect(target);
    e.position = e.pressPosition = {r.x + r.width / 2, r.y + r.height / 2};
    if (const Camera* camera = Camera::main())
        e.worldPosition = camera->ScreenToWorldPoint({e.position.x, e.position.y, 0});
    // A handler may destroy the target; the reference then turns null and the remaining events are
    // skipped.
    NodeRef alive(target);
    handler->OnPointerDown(e);
    if (alive) handler->OnPointerUp(e);
    if (alive) handler->OnPointerClick(e);
}

void UIKeyFocus::LateUpdate() {
    PlaceRing();
}

// The ring needs an active target as well as m_shown, so it vanishes with its button even though
// m_shown stays set.
void UIKeyFocus::PlaceRing() {
    Node* b = focused();
    bool visible = m_shown && b && b->activeInHierarchy();
    for (UIImage* bar : m_bars) bar->SetActive(visible);
    if (!visible) return;
    Rect s = ScreenRect(b);
    Vector2 lo = m_canvas->ScreenToCanvas({s.x, s.y});
    Vector2 hi = m_canvas->ScreenToCanvas({s.x + s.width, s.y + s.height});
    // The margin is added in canvas units, outside the button: corners (100, 50) and (300, 110)
    // grow to (95, 45) and (305, 115), and the top bar spans 210 by 5 from (95, 110).
    float w = kRingWidth, x0 = lo.x - w, y0 = lo.y - w, x1 = hi.x + w, y1 = hi.y + w;
    const Rect bars[4] = {{x0, y1 - w, x1 - x0, w},
                          {x0, y0, x1 - x0, w},
                          {x0, y0, w, y1 - y0},
                          {x1 - w, y0, w, y1 - y0}};
    for (int i = 0; i < 4; ++i) {
        m_bars[i]->sizeDelta = {bars[i].width, bars[i].height};
        m_bars[i]->SetAnchoredPosition(
            {bars[i].x + bars[i].width / 2, bars[i].y + bars[i].height / 2});
    }
}
