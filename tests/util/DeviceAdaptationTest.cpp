/*
 * Checks the helpers that fit the game to a device: camera size, safe area, drag threshold,
 * objects that outlive a scene, and an invisible touch target. The usual pattern is to set the
 * screen values, build a small node tree, let the component act, and compare what it wrote. Screen
 * values must be set before the component runs, because it works from the values current at that
 * moment.
 */
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/DrawList.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "util/CameraRate.h"
#include "util/DGSafeAreaUI.h"
#include "util/DonDestroyOnLoad.h"
#include "util/EventSystemDragModifier.h"
#include "util/NonDrawingGraphic.h"
#include "util/ScreenSafeArea.h"

namespace {

// Screen size and input settings are process-wide: put them back after each test.
class DeviceAdaptationTest : public ::testing::Test {
  protected:
    // Cleanup sits in the destructor, so it also runs when an assertion ends a test early.
    ~DeviceAdaptationTest() override {
        Screen::SetOutputSize(540, 960, 540, 960);
        Screen::SetDpi(96);
        Input::dragThreshold = m_threshold;
    }
    // Read while the fixture is constructed, before a test body can change the threshold.
    float m_threshold = Input::dragThreshold;
};

}  // namespace

TEST_F(DeviceAdaptationTest, CameraRateGrowsTheViewOnlyOnScreensTallerThanSixteenByNine) {
    // 2340 / 1080 is 1.21875 times 16 / 9, and 6.4 * 1.21875 = 7.8. At 1920 the ratio is exactly
    // 16 / 9, and 1440 is less tall, so both keep 6.4.
    EXPECT_FLOAT_EQ(CameraRate::GetOrthographicSize(1080, 2340), 7.8f);
    EXPECT_EQ(CameraRate::GetOrthographicSize(1080, 1920), 6.4f);
    EXPECT_EQ(CameraRate::GetOrthographicSize(1080, 1440), 6.4f);

    Screen::SetOutputSize(1080, 2340, 1080, 2340);
    Camera camera;
    camera.SetActive(true);
    // No update follows: adding the child to an active camera must be enough to set the size.
    camera.AddChild<CameraRate>();
    EXPECT_FLOAT_EQ(camera.orthographicSize, 7.8f);
}

TEST_F(DeviceAdaptationTest, SafeAreaGetsTheVerticalMarginOnlyAboveTheBottomEdge) {
    Screen::SetOutputSize(1000, 2000, 1000, 2000);
    Rect full = ScreenSafeArea::GetSafeArea();
    EXPECT_EQ(full.y, 0);
    EXPECT_EQ(full.height, 2000);

    Screen::SetSafeAreaInsets(0, 50, 0, 100);
    Rect r = ScreenSafeArea::GetSafeArea();
    // The insets alone leave y = 50 and height = 1850. The result starts 13 higher and is 26
    // taller: y = 63, height = 1876.
    EXPECT_EQ(r.y, 63);
    EXPECT_EQ(r.height, 2000 - 150 + 26);

    Node root("root");
    root.SetActive(true);
    auto* ui = root.AddChild<DGSafeAreaUI>();
    root.UpdateTree();  // acts when it starts
    EXPECT_FLOAT_EQ(ui->anchorMin.x, 0);
    // Anchors are fractions of the screen: 63 / 2000 = 0.0315 and 1939 / 2000 = 0.9695.
    EXPECT_FLOAT_EQ(ui->anchorMin.y, 63.0f / 2000);
    EXPECT_FLOAT_EQ(ui->anchorMax.x, 1);
    EXPECT_FLOAT_EQ(ui->anchorMax.y, (63.0f + 1876) / 2000);
}

TEST_F(DeviceAdaptationTest, SafeAreaFromTheBottomEdgeLeavesTheRectangleAlone) {
    Screen::SetOutputSize(1000, 2000, 1000, 2000);
    Screen::SetSafeAreaInsets(20, 0, 20, 100);  // a notch at the top only
    Node root("root");
    root.SetActive(true);
    auto* ui = root.AddChild<DGSafeAreaUI>();
    // Unusual anchors make any write visible. They must survive although the side and top insets
    // are not zero, because the safe area starts at y = 0.
    ui->anchorMin = {0.1f, 0.2f};
    ui->anchorMax = {0.3f, 0.4f};
    root.UpdateTree();
    EXPECT_EQ(ui->anchorMin, (Vector2{0.1f, 0.2f}));
    EXPECT_EQ(ui->anchorMax, (Vector2{0.3f, 0.4f}));
}

TEST_F(DeviceAdaptationTest, DragThresholdIsHalfACentimetreInWholePixels) {
    EXPECT_EQ(EventSystemDragModifier::ThresholdPixels(0.5f, 326), 64);  // 64.17
    // Centimetres become pixels through dpi / 2.54, and the fraction is cut off: 18.9 gives 18,
    // not 19.
    EXPECT_EQ(EventSystemDragModifier::ThresholdPixels(0.5f, 96), 18);   // 18.9
    Screen::SetDpi(480);
    Node root("root");
    root.SetActive(true);
    root.AddChild<EventSystemDragModifier>();
    // 0.5 * 480 / 2.54 is 94.49, cut to 94. The second component asks for 1 cm, 188.98 cut to 188,
    // and replaces the first one's value.
    EXPECT_EQ(Input::dragThreshold, 94.0f);
    root.AddChild<EventSystemDragModifier>(1.0f);
    EXPECT_EQ(Input::dragThreshold, 188.0f);
}

TEST_F(DeviceAdaptationTest, DonDestroyOnLoadMovesItsObjectOutOfTheScene) {
    SceneManager::Reset();
    SceneManager::RegisterScene("A", [] {
        auto root = std::make_unique<Node>("A");
        Node* keeper = root->AddChild<Node>("keeper");
        // The component is a child of keeper, and it is keeper that moves, not just the component.
        keeper->AddChild<DonDestroyOnLoad>();
        root->AddChild<Node>("sibling");
        return root;
    });
    SceneManager::RegisterScene("B", [] { return std::make_unique<Node>("B"); });
    SceneManager::LoadScene("A");
    SceneManager::ApplyPendingLoad();
    SceneManager::activeRoot()->UpdateTree();
    Node* keeper = SceneManager::persistentRoot()->Find("keeper");
    ASSERT_NE(keeper, nullptr);
    EXPECT_TRUE(SceneManager::activeRoot()->Find("sibling")->activeInHierarchy());
    SceneManager::LoadScene("B");
    SceneManager::ApplyPendingLoad();
    // The same pointer shows that the node itself outlived scene A, rather than being built again.
    EXPECT_EQ(SceneManager::persistentRoot()->Find("keeper"), keeper);
    // The fixture's destructor does not touch SceneManager, so the test clears its own scenes.
    SceneManager::Reset();
}

TEST_F(DeviceAdaptationTest, NonDrawingGraphicTakesTouchesButDrawsNothing) {
    NonDrawingGraphic g;
    EXPECT_TRUE(g.raycastTarget);
    DrawList list;
    // Made active first, so an empty list cannot be explained by the node being switched off.
    g.SetActive(true);
    g.CollectDrawTree(list);
    EXPECT_EQ(list.size(), 0u);
}
