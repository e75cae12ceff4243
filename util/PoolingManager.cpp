/*
 * Supplies the parking node and the per-class stacks on demand, and parks a pushed view by moving
 * it under that node before its reference joins the stack.
 */
#include "util/PoolingManager.h"

Node* PoolingManager::m_transHide() {
    if (Node* hide = _transHide.get()) return hide;
    auto made = std::make_unique<Node>("Hide");
    made->SetActive(false);
    Node* hide = Adopt(std::move(made), true);
    _transHide = NodeRef(hide);
    return hide;
}

PoolingManager::Stack& PoolingManager::GetStackByType(std::type_index type) {
    auto it = m_dicPoolingItem.find(type);
    if (it == m_dicPoolingItem.end()) {
        it = m_dicPoolingItem.emplace(type, Stack{}).first;
        it->second.reserve(32);
    }
    return it->second;
}

void PoolingManager::Park(Node* view, Stack& stack) {
    Node* hide = m_transHide();
    if (view->parent() != hide) {
        if (!view->parent()) {
            // A root view is owned by someone else; the pool cannot take it.
            Debug::LogError(fmt::format("Push Item Fail {0} has no parent", view->name()));
            return;
        }
        view->SetParent(hide, true);
    }
    // A view pushed twice must keep one entry; with two, later pops could hand the same node to
    // two callers.
    for (const NodeRef& r : stack)
        if (r.get() == view) return;
    stack.emplace_back(view);
}
