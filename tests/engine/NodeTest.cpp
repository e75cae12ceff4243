/*
 * Checks how a scene tree runs its enable and disable hooks, converts between local and world
 * positions, and reports destroyed nodes. Hooked nodes append "+name" or "-name" to the shared
 * g_log, and the tests compare that sequence. The log outlives a test, so each test that reads it
 * clears it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Node.h"

namespace {

std::vector<std::string> g_log;

struct Hooked : Node {
    explicit Hooked(std::string n) : Node(std::move(n)) {}
    void OnEnable() override { g_log.push_back("+" + name()); }
    void OnDisable() override { g_log.push_back("-" + name()); }
};

}  // namespace

TEST(Node, TreeBuiltOffStageEnablesParentFirstWhenAdopted) {
    g_log.clear();
    Node world("world");
    world.SetActive(true);
    auto tmpl = std::make_unique<Hooked>("a");
    tmpl->AddChild<Hooked>("b")->AddChild<Hooked>("c");
    EXPECT_TRUE(g_log.empty()) << "nothing is enabled before the tree enters the world";
    world.Adopt(std::move(tmpl));
    EXPECT_EQ(g_log, (std::vector<std::string>{"+a", "+b", "+c"}));
    g_log.clear();
    world.GetChild(0)->SetActive(false);
    // Children are disabled before their parent, the reverse of enabling.
    EXPECT_EQ(g_log, (std::vector<std::string>{"-c", "-b", "-a"}));
}

TEST(Node, ReparentUnderInactiveParentDisablesAndKeepsWorldPosition) {
    g_log.clear();
    Node world("world");
    world.SetActive(true);
    auto* parked = world.AddChild<Node>("hide");
    parked->SetActive(false);
    parked->SetLocalPosition({5, 0, 0});
    auto* tile = world.AddChild<Hooked>("tile");
    tile->SetLocalPosition({1, 2, 0});
    g_log.clear();
    // With true the world position stays: world x 1 under a parent at x 5 gives local x -4. With
    // false, below, local -4 stays and the tile moves to world x -4.
    tile->SetParent(parked, true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"-tile"}));
    EXPECT_FLOAT_EQ(tile->position().x, 1);
    EXPECT_FLOAT_EQ(tile->localPosition().x, -4);
    tile->SetParent(&world, false);
    EXPECT_EQ(g_log.back(), "+tile");
    EXPECT_FLOAT_EQ(tile->position().x, -4);
}

TEST(Node, WorldTransformComposesRotationAndScale) {
    Node root("root");
    root.SetLocalScale({2, 2, 1});
    root.SetLocalEulerAngles({0, 0, 90});
    auto* c = root.AddChild<Node>("c");
    c->SetLocalPosition({1, 0, 0});
    // (1, 0) scaled by 2 is (2, 0), and turned by 90 degrees (0, 2). SetPosition goes backwards:
    // (4, 0) turns to (0, -4) and halves to (0, -2).
    Vector3 p = c->position();
    EXPECT_NEAR(p.x, 0, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);
    c->SetPosition({4, 0, 0});
    EXPECT_NEAR(c->localPosition().x, 0, 1e-5);
    EXPECT_NEAR(c->localPosition().y, -2, 1e-5);
}

TEST(Node, NodeRefSeesDestruction) {
    Node root("root");
    root.SetActive(true);
    NodeRef ref(root.AddChild<Node>("x"));
    EXPECT_TRUE(ref);
    ref.get()->Destroy();
    // The ref is checked only after this call; its state between Destroy and here is left open.
    Node::ProcessDestroyed();
    EXPECT_FALSE(ref);
    EXPECT_EQ(root.childCount(), 0u);
}
