/*
 * Keeps a tree of owned nodes: it composes their transforms, moves them between parents, switches
 * them on and off, runs the per-frame walks and deletes them late. Transform queries climb
 * m_parent, while updates, enabling and drawing go down m_children. Changes of parent, active flag
 * or destruction go through RefreshEnabled, which compares WantEnabled with m_enabled and runs the
 * hooks when they differ. Destroy marks and queues a node; ProcessDestroyed frees it later, so
 * pointers held during a walk outlive the Destroy call.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/Debug.h"

namespace {
constexpr float kDeg2Rad = 3.14159265358979f / 180.0f;
// Holds plain pointers, which stay valid because ~Node erases itself from the queue.
std::vector<Node*>& DestroyQueue() {
    static std::vector<Node*> q = [] {
        std::vector<Node*> v;
        v.reserve(256);
        return v;
    }();
    return q;
}
}  // namespace

Affine Affine::Inverse() const {
    float det = a * d - b * c;
    // A flattened transform (a scale of 0, say) has no inverse; the identity comes back instead of
    // a division by zero.
    if (std::fabs(det) < 1e-12f) return {};
    float id = 1.0f / det;
    Affine r;
    r.a = d * id;
    r.b = -b * id;
    r.c = -c * id;
    r.d = a * id;
    // The inverse must undo the move after the scale: scale 2 with tx 10 gives r.a 0.5 and r.tx
    // -5, so world x 10 maps back to 0.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    r.tz = -tz;
    return r;
}
// The length of the transformed x axis, so the sign of a negative scale is lost.
float Affine::ScaleX() const {
    return std::sqrt(a * a + b * b);
}
float Affine::ScaleY() const {
    return std::sqrt(c * c + d * d);
}
float Affine::RotationDegrees() const {
    return std::atan2(b, a) / kDeg2Rad;
}

NodeRef::NodeRef(Node* n) : m_node(n) {
    if (n) m_alive = n->aliveToken();
}
Node* NodeRef::get() const {
    auto a = m_alive.lock();
    // The flag is tested as well as the pointer, because a copy from aliveToken() can keep the
    // token itself alive after ~Node has set it to false.
    return (a && *a) ? m_node : nullptr;
}

Node::Node(std::string name) : m_name(std::move(name)), m_alive(std::make_shared<bool>(true)) {}

Node::~Node() {
    *m_alive = false;
    RoutineScheduler::StopOwner(this);
    // Children go first so their destructors still see a valid parent chain.
    while (!m_children.empty()) m_children.pop_back();
    auto& q = DestroyQueue();
    std::erase(q, this);
}

Node* Node::Adopt(std::unique_ptr<Node> child, bool worldPositionStays) {
    if (!child) return nullptr;
    Node* raw = child.get();
    // Read before m_parent changes, since position() depends on the parent. Under a parent at x
    // 10, a root from x 3 that keeps its place ends with local x -7.
    Vector3 world = raw->position();
    raw->m_parent = this;
    m_children.push_back(std::move(child));
    if (worldPositionStays) raw->SetPosition(world);
    raw->OnTransformParentChanged();
    raw->RefreshEnabled();
    return raw;
}

// Hands ownership to out when given; without it the erase deletes the child. The child's m_parent
// is left for the caller to change.
void Node::RemoveChild(Node* child, std::unique_ptr<Node>* out) {
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (it->get() == child) {
            if (out) *out = std::move(*it);
            m_children.erase(it);
            return;
        }
    }
}

void Node::SetParent(Node* newParent, bool worldPositionStays) {
    if (newParent == m_parent || newParent == this) return;
    if (newParent && newParent->IsChildOf(this)) {
        Debug::LogError("SetParent: a node cannot become its own descendant");
        return;
    }
    if (!m_parent) {
        // A root is owned by someone else; it cannot be adopted through SetParent.
        Debug::LogError(fmt::format("SetParent: root node '{}' must be adopted", m_name));
        return;
    }
    if (!newParent) return;
    // Both world values must be taken while the old parent chain is still in place.
    Vector3 world = position();
    Vector3 worldScale = lossyScale();
    std::unique_ptr<Node> self;
    m_parent->RemoveChild(this, &self);
    m_parent = newParent;
    newParent->m_children.push_back(std::move(self));
    if (worldPositionStays) {
        SetPosition(world);
        Vector3 ps = newParent->lossyScale();
        // Divides the old world scale by the new parent's: 2 under a parent of 4 becomes a local
        // 0.5. A parent scale near zero keeps the world value.
        auto safe = [](float w, float p) { return std::fabs(p) > 1e-12f ? w / p : w; };
        m_localScale = {safe(worldScale.x, ps.x), safe(worldScale.y, ps.y),
                        safe(worldScale.z, ps.z)};
    }
    OnTransformParentChanged();
    RefreshEnabled();
}

std::unique_ptr<Node> Node::Detach() {
    std::unique_ptr<Node> self;
    if (!m_parent) return self;
    Node* p = m_parent;
    p->RemoveChild(this, &self);
    m_parent = nullptr;
    // A detached node is out of the world until its new owner activates it.
    m_rootActivated = false;
    // With no parent and no root activation WantEnabled is false, so an enabled subtree runs its
    // disable hooks here, before the caller receives it.
    RefreshEnabled();
    return self;
}

int Node::GetSiblingIndex() const {
    if (!m_parent) return 0;
    auto& c = m_parent->m_children;
    for (size_t i = 0; i < c.size(); ++i)
        if (c[i].get() == this) return (int)i;
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (!m_parent) return;
    auto& c = m_parent->m_children;
    int cur = GetSiblingIndex();
    // The index counts positions in the finished list, as the node is taken out before it is put
    // back: moving A to 2 in A, B, C gives B, C, A.
    index = std::clamp(index, 0, (int)c.size() - 1);
    if (cur == index) return;
    // Moved out first, or the erase would delete the node.
    auto self = std::move(c[cur]);
    c.erase(c.begin() + cur);
    c.insert(c.begin() + index, std::move(self));
}

void Node::SetAsLastSibling() {
    if (m_parent) SetSiblingIndex((int)m_parent->m_children.size() - 1);
}
void Node::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

// Takes one name per step, and the first child with that name wins. An empty path answers this
// node, and a missing name answers null.
Node* Node::Find(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        for (auto& c : cur->m_children)
            if (c->m_name == part) {
                next = c.get();
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(cur);
}

bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* p = m_parent; p; p = p->m_parent)
        if (p == ancestor) return true;
    return false;
}

// The nearest Mirror or Keep, starting with this node, decides; Inherit passes the question up,
// and a chain without either does not mirror.
bool Node::MirrorsChildren() const {
    if (!LayoutDirection::IsRightToLeft()) return false;
    for (const Node* n = this; n; n = n->m_parent) {
        if (n->m_layoutMirror == LayoutMirror::Mirror) return true;
        if (n->m_layoutMirror == LayoutMirror::Keep) return false;
    }
    return false;
}

bool Node::IsPlacedMirrored() const {
    return m_parent && m_parent->MirrorsChildren();
}

Affine Node::LocalMatrixFor(bool placedMirrored) const {
    // Every world matrix walks up to the root, so a node's turn is read once per drawn
    // descendant each frame: its sines and cosines are kept until the angles change (the
    // browser build's are slow, and most nodes are never turned at all).
    if (!(m_localEuler == m_trigEuler)) {
        // The default angles match the default cosines of 1 and sine of 0, so a node that was
        // never turned does not come here.
        m_trigEuler = m_localEuler;
        auto cosOf = [](float a) { return a == 0.0f ? 1.0f : std::cos(a); };
        const float rz = m_localEuler.z * kDeg2Rad;
        // Rotations about x and y flatten the picture, as a card turned towards the viewer.
        m_cosX = cosOf(m_localEuler.x * kDeg2Rad);
        m_cosY = cosOf(m_localEuler.y * kDeg2Rad);
        m_cosZ = cosOf(rz);
        m_sinZ = rz == 0.0f ? rz : std::sin(rz);
    }
    // A turn about y narrows x, and a turn about x flattens y: 60 degrees about y halves the
    // width.
    float sx = m_localScale.x * m_cosY;
    float sy = m_localScale.y * m_cosX;
    // The mirror image of a placement: x and the turn reversed, the scale kept.
    float cs = m_cosZ, sn = placedMirrored ? -m_sinZ : m_sinZ;
    Affine m;
    m.a = cs * sx;
    m.b = sn * sx;
    m.c = -sn * sy;
    m.d = cs * sy;
    // A child at x 40 turned 30 degrees lands at x -40 turned -30, but its scale keeps its sign,
    // so what it draws is not reversed.
    m.tx = placedMirrored ? -m_localPosition.x : m_localPosition.x;
    m.ty = m_localPosition.y;
    m.tz = m_localPosition.z;
    return m;
}

Affine Node::LocalMatrix() const {
    return LocalMatrixFor(IsPlacedMirrored());
}

Affine Node::WorldMatrix() const {
    if (!LayoutDirection::IsRightToLeft()) {
        // Each ancestor is multiplied on the left, so a point passes through the node's own matrix
        // first and the root's last.
        Affine m = LocalMatrixFor(false);
        for (const Node* p = m_parent; p; p = p->m_parent) m = p->LocalMatrixFor(false) * m;
        return m;
    }
    // From the root down, carrying whether the current parent mirrors its children.
    constexpr size_t kMaxDepth = 64;
    // Collecting the chain lets one pass carry the mirror state, where asking MirrorsChildren for
    // each node would climb to the root again and again.
    const Node* chain[kMaxDepth];
    size_t n = 0;
    for (const Node* p = this; p; p = p->m_parent) {
        if (n == kMaxDepth) {  // deeper than any layout: resolve node by node
            Affine m = LocalMatrix();
            for (const Node* q = m_parent; q; q = q->m_parent) m = q->LocalMatrix() * m;
            return m;
        }
        chain[n++] = p;
    }
    Affine m;
    bool mirrors = false;
    for (size_t i = n; i-- > 0;) {
        const Node* node = chain[i];
        // The node is placed with its parent's setting; its own Mirror or Keep is read afterwards
        // because it governs its children.
        m = m * node->LocalMatrixFor(mirrors);
        if (node->m_layoutMirror == LayoutMirror::Mirror) mirrors = true;
        if (node->m_layoutMirror == LayoutMirror::Keep) mirrors = false;
    }
    return m;
}

Vector3 Node::position() const {
    if (!m_parent) return m_localPosition;
    Vector3 local = m_localPosition;
    if (IsPlacedMirrored()) local.x = -local.x;
    return m_parent->WorldMatrix().Apply(local);
}

void Node::SetPosition(Vector3 world) {
    if (!m_parent) {
        m_localPosition = world;
        return;
    }
    m_localPosition = m_parent->WorldMatrix().Inverse().Apply(world);
    // Undoes the flip position() applies: mirrored under an identity parent, world x 30 is stored
    // as -30 and reads back as 30.
    if (IsPlacedMirrored()) m_localPosition.x = -m_localPosition.x;
}

// Multiplies the scales axis by axis and ignores turns, so it can differ from the scale of
// WorldMatrix under a turned parent.
Vector3 Node::lossyScale() const {
    Vector3 s = m_localScale;
    for (const Node* p = m_parent; p; p = p->m_parent) {
        s.x *= p->m_localScale.x;
        s.y *= p->m_localScale.y;
        s.z *= p->m_localScale.z;
    }
    return s;
}

Vector3 Node::InverseTransformPoint(Vector3 world) const {
    return WorldMatrix().Inverse().Apply(world);
}

// Looks at the active flags alone, so it can be true in a tree whose root was never activated,
// while isEnabled() is still false.
bool Node::activeInHierarchy() const {
    for (const Node* n = this; n; n = n->m_parent)
        if (!n->m_activeSelf) return false;
    return !m_destroyed;
}

void Node::SetActive(bool active) {
    m_activeSelf = active;
    if (!m_parent && active) m_rootActivated = true;
    RefreshEnabled();
}

bool Node::WantEnabled() const {
    if (!m_activeSelf || m_destroyed) return false;
    // Relies on the parent's m_enabled being up to date, which is why RefreshEnabled settles a
    // node before its children.
    return m_parent ? m_parent->m_enabled : m_rootActivated;
}

void Node::RefreshEnabled() {
    bool want = WantEnabled();
    if (want && !m_enabled) {
        // Set before the hooks, so a hook that calls back into RefreshEnabled does not start the
        // same switch again.
        m_enabled = true;
        if (!m_awoken) {
            m_awoken = true;
            Awake();
        }
        // Awake may have switched the node off again; OnEnable must not run then.
        if (m_enabled) OnEnable();
        // An index loop, because a hook may add children and so move the vector's storage.
        for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->RefreshEnabled();
    } else if (!want && m_enabled) {
        // Children see their parent switched off before their own hooks run; the parent's
        // OnDisable comes last.
        m_enabled = false;
        for (size_t i = m_children.size(); i-- > 0;) m_children[i]->RefreshEnabled();
        RoutineScheduler::StopOwner(this);
        OnDisable();
    } else if (want) {
        // Already enabled: children may still need to catch up after SetActive(true).
        for (size_t i = 0; i < m_children.size(); ++i)
            if (m_children[i]->m_enabled != m_children[i]->WantEnabled())
                m_children[i]->RefreshEnabled();
    }
}

void Node::Destroy() {
    if (m_destroyed) return;
    m_destroyed = true;
    // Runs the disable hooks now, while the node and its parent chain still exist.
    RefreshEnabled();
    RoutineScheduler::StopOwner(this);
    DestroyQueue().push_back(this);
}

void Node::ProcessDestroyed() {
    auto& q = DestroyQueue();
    // Runs until the queue is empty, so nodes queued by a destructor during this call are freed
    // too.
    while (!q.empty()) {
        Node* n = q.back();
        q.pop_back();
        // A destroyed ancestor takes its destroyed descendants with it.
        if (n->m_parent) {
            std::unique_ptr<Node> owned;
            n->m_parent->RemoveChild(n, &owned);
            n->m_parent = nullptr;
            // Remove queued descendants before deleting.
            std::erase_if(q, [n](Node* o) { return o->IsChildOf(n); });
            // Deleted only now, because the IsChildOf walks above still read n and its
            // descendants.
            owned.reset();
        }
        // Roots are owned elsewhere; they stay marked destroyed and inactive.
    }
}

void Node::UpdateTree() {
    if (!m_activeSelf || m_destroyed) return;
    if (!m_parent && !m_enabled) {
        m_rootActivated = true;
        RefreshEnabled();
    }
    if (!m_enabled) return;
    if (!m_started) {
        m_started = true;
        Start();
        // Start may have disabled or destroyed the node, and Update must not follow in that case.
        if (!m_enabled) return;
    }
    Update();
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->UpdateTree();
}

void Node::LateUpdateTree() {
    // Unlike UpdateTree this does not activate a root, so a tree that is not yet in the world
    // stays out.
    if (!m_enabled) return;
    LateUpdate();
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->LateUpdateTree();
}

RoutineHandle Node::StartRoutine(Routine r) {
    if (!activeInHierarchy()) {
        Debug::LogWarning(
            fmt::format("Routine couldn't be started because '{}' is inactive", m_name));
        return {};
    }
    // Using a tree that was never activated brings it into the world, as a first update does.
    Node* root = this;
    while (root->m_parent) root = root->m_parent;
    if (!root->m_enabled && root->m_activeSelf && !root->m_destroyed) {
        root->m_rootActivated = true;
        root->RefreshEnabled();
    }
    // Checked again because the hooks run by the activation above may have switched this node off.
    if (!m_enabled) {
        Debug::LogWarning(
            fmt::format("Routine couldn't be started because '{}' is inactive", m_name));
        return {};
    }
    return RoutineScheduler::Start(this, std::move(r));
}

void Node::StopRoutine(RoutineHandle& h) {
    if (h) RoutineScheduler::Stop(h.id());
    h = RoutineHandle();
}

void Node::StopAllRoutines() {
    RoutineScheduler::StopOwner(this);
}

namespace {
// Takes fn by value so that it is kept in the coroutine's frame; a reference would dangle once
// Invoke returns.
Routine InvokeAfter(std::function<void()> fn, float seconds) {
    co_await WaitSeconds{seconds};
    if (fn) fn();
}
}  // namespace

RoutineHandle Node::Invoke(std::function<void()> fn, float seconds) {
    return StartRoutine(InvokeAfter(std::move(fn), seconds));
}

void Node::CollectDrawTree(DrawList& list) const {
    if (!m_enabled) return;
    CollectDraw(list);
    for (auto& c : m_children) c->CollectDrawTree(list);
}
