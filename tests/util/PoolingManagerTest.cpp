/*
 * Checks that the pool hands out views built from registered templates, takes them back and reuses
 * them, and that singletons are made on demand. Popped and pushed views are parked under an
 * inactive node and become visible once they are given a visible parent. The pool lives under the
 * persistent root of SceneManager, so the fixture resets the scenes before and after each test to
 * start with an empty pool.
 */
#include <gtest/gtest.h>

#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "util/MonoSingleton.h"
#include "util/PoolingManager.h"
#include "util/Singleton.h"

namespace {

// Named by its class, as view templates are.
class PoolTile : public Node {
  public:
    PoolTile() : Node("PoolTile") { ++built; }
    // Tells a newly built view from a reused one; it is static, so the fixture has to set it back
    // to zero.
    static inline int built = 0;
};
namespace views {
// Passes no name of its own, so the name checked later must come from the class, without the
// namespace.
class PoolCoin : public Node {};
}  // namespace views
class PoolUnregistered : public Node {};

class PoolingManagerTest : public ::testing::Test {
  protected:
    PoolingManagerTest() {
        SceneManager::Reset();
        PoolTile::built = 0;
        // Templates are registered under the bare class name, the same key the pool derives from
        // the type.
        Resources::RegisterTemplate("PoolTile", [] { return std::make_unique<PoolTile>(); });
        Resources::RegisterTemplate("PoolCoin", [] { return std::make_unique<views::PoolCoin>(); });
    }
    ~PoolingManagerTest() override { SceneManager::Reset(); }
    // Looks the instance up on each call instead of keeping a pointer, which SceneManager::Reset
    // would leave dangling.
    PoolingManager& pool() { return *PoolingManager::Instance(); }
};

}  // namespace

TEST_F(PoolingManagerTest, PopFromAnEmptyPoolBuildsFromTheTemplateAndReturnsItParked) {
    PoolTile* tile = pool().PopItem<PoolTile>();
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(PoolTile::built, 1);
    EXPECT_EQ(tile->name(), "PoolTile");
    ASSERT_NE(tile->parent(), nullptr);
    EXPECT_EQ(tile->parent()->name(), "Hide");
    EXPECT_FALSE(tile->activeInHierarchy());

    // Placed under a visible root it shows; pushed back it is parked again and reused.
    Node* scene = SceneManager::persistentRoot()->AddChild<Node>("scene");
    // Changing the parent is enough to show the view; no SetActive call is needed, and none is
    // made when it goes back.
    tile->SetParent(scene, false);
    EXPECT_TRUE(tile->activeInHierarchy());
    pool().PushItem(tile);
    EXPECT_FALSE(tile->activeInHierarchy());
    EXPECT_EQ(pool().PopItem<PoolTile>(), tile);
    EXPECT_EQ(PoolTile::built, 1);
}

TEST_F(PoolingManagerTest, PushingTwiceStoresOnce) {
    PoolTile* tile = pool().PopItem<PoolTile>();
    pool().PushItem(tile);
    pool().PushItem(tile);
    EXPECT_EQ(pool().CountFree<PoolTile>(), 1u);
    EXPECT_EQ(pool().PopItem<PoolTile>(), tile);
    // Had the second push been stored, this pop would return the same view and two users would
    // share it.
    PoolTile* fresh = pool().PopItem<PoolTile>();
    EXPECT_NE(fresh, tile);
    EXPECT_EQ(PoolTile::built, 2);
}

TEST_F(PoolingManagerTest, PushOfAMissingViewIsLogged) {
    Debug::Capture capture;
    pool().PushItem<PoolTile>(nullptr);
    PoolTile* tile = pool().PopItem<PoolTile>();
    tile->Destroy();
    // The view is marked destroyed but not yet removed, so the pointer is not null; the pool must
    // still treat it as missing, which makes the second log entry.
    pool().PushItem(tile);
    EXPECT_EQ(capture.Count("Push Item Fail PoolTile is null"), 2u);
    EXPECT_EQ(pool().CountFree<PoolTile>(), 0u);
}

TEST_F(PoolingManagerTest, ViewsAreKeyedByTheirClassAndNamespacesAreDropped) {
    auto* coin = pool().PopItem<views::PoolCoin>();
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->name(), "PoolCoin");
    pool().PushItem(coin);
    EXPECT_EQ(pool().CountFree<views::PoolCoin>(), 1u);
    EXPECT_EQ(pool().CountFree<PoolTile>(), 0u);
    // Pushed as its base class, it is stored under that class.
    pool().PushItem(static_cast<Node*>(coin));
    EXPECT_EQ(pool().CountFree<Node>(), 1u);
}

TEST_F(PoolingManagerTest, ViewsDestroyedWhileParkedAreSkipped) {
    PoolTile* a = pool().PopItem<PoolTile>();
    PoolTile* b = pool().PopItem<PoolTile>();
    pool().PushItem(a);
    pool().PushItem(b);
    b->Destroy();
    // Removes the node for good, so the pool still has an entry for a view that no longer exists
    // and must pass over it to reach a.
    Node::ProcessDestroyed();
    EXPECT_EQ(pool().PopItem<PoolTile>(), a);
}

TEST_F(PoolingManagerTest, AMissingTemplateGivesNothing) {
    Debug::Capture capture;
    EXPECT_EQ(pool().PopItem<PoolUnregistered>(), nullptr);
    EXPECT_TRUE(capture.Contains("PoolUnregistered"));
}

TEST_F(PoolingManagerTest, InstanceIsMadeOnceAndSurvivesSceneChanges) {
    PoolingManager* first = PoolingManager::Instance();
    EXPECT_EQ(first->name(), "PoolingManager");
    EXPECT_EQ(first->parent(), SceneManager::persistentRoot());
    EXPECT_EQ(PoolingManager::Instance(), first);
    SceneManager::Reset();  // the persistent root goes: a new instance is made on demand
    // Has to come before the next Instance call, which would create the object. The old pointer is
    // dead by now and is not compared.
    EXPECT_FALSE(PoolingManager::HasInstance());
    EXPECT_NE(PoolingManager::Instance(), nullptr);
}

namespace {
class SceneService : public MonoSingleton<SceneService> {};
struct Counter : Singleton<Counter> {
    int value = 0;
};
}  // namespace

TEST_F(PoolingManagerTest, AnInstanceInTheSceneIsUsedWhereItIs) {
    SceneManager::RegisterScene("PoolScene", [] {
        auto root = std::make_unique<Node>("PoolScene");
        // The service is part of the scene, so Instance must find this one instead of making
        // another under the persistent root.
        root->AddChild<SceneService>();
        return root;
    });
    SceneManager::LoadScene("PoolScene");
    // LoadScene only requests the change; the scene becomes active here.
    SceneManager::ApplyPendingLoad();
    SceneService* s = SceneService::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->parent(), SceneManager::activeRoot());
    EXPECT_EQ(s->name(), "SceneService");
}

TEST(Singleton, OneInstanceUntilReset) {
    Counter::Instance().value = 5;
    EXPECT_EQ(Counter::Instance().value, 5);
    EXPECT_EQ(&Counter::Instance(), &Counter::Instance());
    // Drops the object, so the next Instance call builds one whose value is 0 again.
    Counter::ResetForTests();
    EXPECT_FALSE(Counter::HasInstance());
    EXPECT_EQ(Counter::Instance().value, 0);
    // Leaves no instance behind for other tests in the same process.
    Counter::ResetForTests();
}
