#pragma once
// Keyboard and controller focus over the buttons of the top popup (or of the scene when no
// popup is open; the scene's world buttons, such as the top bar's, count too): Tab, Shift+Tab or
// the pad's Back button walk them in reading order, the arrows or the D-pad go to the nearest
// button that way, Enter, Space or A press the focused one. The ring around the focused button
// shows only after such a key and hides on the next pointer press. In the scene (no popup) the
// arrows and Enter belong to the board until Tab is used. It lives under the UI manager, with its
// own canvas above the popups and below the fade.
#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/Node.h"

class Canvas;
class UIButton;
class UIImage;

class UIKeyFocus : public Node {
  public:
    static constexpr int32_t kSortingOrder = 900;
    static constexpr float kRingWidth = 5;  // canvas units

    UIKeyFocus();

    bool isShown() const { return m_shown; }
    Node* focused() const { return m_focus.get(); }
    // Buttons that can take the focus now, in reading order (for tests).
    const std::vector<Node*>& candidates();
    // Presses a focus target as a click of the pointer would.
    static void Press(Node* target);
    // The board holds a block by keys: the arrows and Enter are its, and the ring hides.
    static void SetBoardHolding(bool holding) { s_boardHolding = holding; }
    // The buttons a press can reach now (those the focus walks), unsorted, into out.
    static void CollectControls(std::vector<Node*>& out);
    // A button's, collider's or rectangle's bounds in screen pixels.
    static Rect ScreenRect(const Node* n);

  protected:
    void Update() override;
    void LateUpdate() override;

  private:
    static Node* Scope();
    static void Collect(Node* n, std::vector<Node*>& out);
    void FocusIndex(int32_t i);
    void MoveTowards(Vector2 dir);
    void PlaceRing();

    Canvas* m_canvas = nullptr;
    UIImage* m_bars[4] = {};
    std::vector<Node*> m_candidates;
    NodeRef m_focus;
    Node* m_scope = nullptr;
    bool m_shown = false;
    static inline bool s_boardHolding = false;
};
