#pragma once
// The scene object and its transform in one: a name, a parent with ordered children, a local
// position, euler angles and scale, an active flag with enable/disable hooks, per-frame
// updates, owned routines, and a hook that adds what it draws to the frame's draw list.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/LayoutDirection.h"
#include "engine/Math.h"
#include "engine/Routine.h"

class DrawList;

// A 2-D affine transform (the z coordinate is carried along for ordering only).
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, tz = 0;
    Vector3 Apply(Vector3 p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, p.z + tz};
    }
    Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty,
                tz + o.tz};
    }
    Affine Inverse() const;
    float ScaleX() const;
    float ScaleY() const;
    float RotationDegrees() const;
};

class Node;

// A reference that knows whether its node still exists.
class NodeRef {
  public:
    NodeRef() = default;
    explicit NodeRef(Node* n);
    Node* get() const;
    explicit operator bool() const { return get() != nullptr; }

  private:
    Node* m_node = nullptr;
    std::weak_ptr<bool> m_alive;
};

// What a node is, for the walks that visit every node each frame: a type test there costs
// more than the work it guards (in the browser build above all).
enum class NodeKind : uint8_t { Plain, Rect, Canvas };

class Node {
  public:
    explicit Node(std::string name = "Node");
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& name() const { return m_name; }
    void SetName(std::string n) { m_name = std::move(n); }

    // Hierarchy. A node owns its children.
    Node* parent() const { return m_parent; }
    size_t childCount() const { return m_children.size(); }
    Node* GetChild(size_t i) const { return i < m_children.size() ? m_children[i].get() : nullptr; }
    template <typename T, typename... A>
    T* AddChild(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Adopt(std::move(c), false);
        return raw;
    }
    Node* Adopt(std::unique_ptr<Node> child, bool worldPositionStays = false);
    // Room for n children, so views pooled in and out later do not grow the list mid-frame.
    void ReserveChildren(size_t n) { m_children.reserve(n); }
    // Moves this node under newParent (nullptr detaches it; the caller must then own it
    // through Detach instead). Keeps the world placement when worldPositionStays.
    void SetParent(Node* newParent, bool worldPositionStays = true);
    std::unique_ptr<Node> Detach();
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // Finds a descendant by a path of names ("a/b").
    Node* Find(std::string_view path) const;
    bool IsChildOf(const Node* ancestor) const;

    // Local transform.
    Vector3 localPosition() const { return m_localPosition; }
    void SetLocalPosition(Vector3 p) { m_localPosition = p; }
    Vector3 localEulerAngles() const { return m_localEuler; }
    void SetLocalEulerAngles(Vector3 e) { m_localEuler = e; }
    Vector3 localScale() const { return m_localScale; }
    void SetLocalScale(Vector3 s) { m_localScale = s; }

    // Right-to-left mirroring of this node's children (see LayoutDirection).
    void SetLayoutMirror(LayoutMirror m) { m_layoutMirror = m; }
    LayoutMirror layoutMirror() const { return m_layoutMirror; }
    // Whether this node's children are placed mirrored now.
    bool MirrorsChildren() const;
    // Whether this node itself is placed mirrored (its parent mirrors its children): its x,
    // rotation, and what it draws about its origin (rectangles, text anchors) flip.
    bool IsPlacedMirrored() const;

    // World transform (mirrored placements applied).
    Affine LocalMatrix() const;
    Affine WorldMatrix() const;
    Vector3 position() const;
    void SetPosition(Vector3 world);
    Vector3 lossyScale() const;
    Vector3 TransformPoint(Vector3 local) const { return WorldMatrix().Apply(local); }
    Vector3 InverseTransformPoint(Vector3 world) const;

    // Activity. OnEnable runs parent first, OnDisable children first. A node is enabled when
    // it and its ancestors are active and its root has been activated (SetActive(true), its
    // first update or its first routine); a tree built off-stage stays disabled until then.
    void SetActive(bool active);
    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const;
    bool isEnabled() const { return m_enabled; }
    // Removes the node at the end of the frame (or at once for a root that owns itself).
    void Destroy();
    bool IsDestroyed() const { return m_destroyed; }
    // Deletes the nodes whose Destroy was called this frame.
    static void ProcessDestroyed();

    // Per-frame update of this subtree (active nodes only): Start once, Update, children.
    void UpdateTree();
    void LateUpdateTree();

    // Routines owned by this node.
    RoutineHandle StartRoutine(Routine r);
    void StopRoutine(RoutineHandle& h);
    void StopAllRoutines();
    // Calls fn after the given scaled seconds, unless the node is disabled first.
    RoutineHandle Invoke(std::function<void()> fn, float seconds);

    // Adds what this node draws (not its children) to the frame's list.
    virtual void CollectDraw(DrawList&) const {}
    // Draw-list traversal of the active subtree.
    void CollectDrawTree(DrawList& list) const;

    std::shared_ptr<bool> aliveToken() const { return m_alive; }
    NodeKind kind() const { return m_kind; }

  protected:
    // Set by the UI node classes' constructors; subclasses keep their base's kind.
    void SetKind(NodeKind k) { m_kind = k; }
    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnTransformParentChanged() {}

  private:
    Affine LocalMatrixFor(bool placedMirrored) const;
    void RefreshEnabled();
    bool WantEnabled() const;
    void RemoveChild(Node* child, std::unique_ptr<Node>* out);

    std::string m_name;
    Node* m_parent = nullptr;
    std::vector<std::unique_ptr<Node>> m_children;
    Vector3 m_localPosition{0, 0, 0};
    Vector3 m_localEuler{0, 0, 0};
    Vector3 m_localScale{1, 1, 1};
    bool m_activeSelf = true;
    bool m_enabled = false;
    bool m_awoken = false;
    bool m_started = false;
    bool m_destroyed = false;
    bool m_rootActivated = false;  // a root is in the world once activated explicitly
    LayoutMirror m_layoutMirror = LayoutMirror::Inherit;
    NodeKind m_kind = NodeKind::Plain;
    // The turn's sines and cosines for m_trigEuler (LocalMatrixFor).
    mutable Vector3 m_trigEuler{0, 0, 0};
    mutable float m_cosX = 1, m_cosY = 1, m_cosZ = 1, m_sinZ = 0;
    std::shared_ptr<bool> m_alive;
};

// A typed NodeRef.
template <typename T>
class Ref {
  public:
    Ref() = default;
    Ref(T* n) : m_ref(n) {}
    T* get() const { return static_cast<T*>(m_ref.get()); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

  private:
    NodeRef m_ref;
};
