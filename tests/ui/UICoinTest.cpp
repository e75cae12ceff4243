// The coin counter: it shows the displayed count, re-centres icon and number one frame after
// a change, follows nothing while switched off, and its shop button opens the coin shop.
#include <gtest/gtest.h>

#include "tests/HeadlessAppFixture.h"

#include <memory>
#include <vector>

#include "board/EffectTemplates.h"
#include "core/CoreLink.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "engine/App.h"
#include "engine/Canvas.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/SpriteLibrary.h"
#include "engine/Time.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "ui/GamePopups.h"
#include "ui/UICoin.h"
#include "ui/UICoinItem.h"
#include "ui/UIManager.h"
#include "ui/UIPopupShop.h"
#include "util/PoolingManager.h"

namespace {

using SFX = CoreLink::SFX_TYPE;

// Puts a counter on a canvas of its own and drives the frames by hand, so a test can look at the
// state between a change and the frame that follows it.
class UICoinFixture : public HeadlessAppFixture {
  protected:
    void SetUp() override {
        HeadlessAppFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it is checked here
        // before anything is built on top of it.
        if (HasFatalFailure()) return;
        RegisterEffectTemplates();
        RegisterGamePopups();
        canvas = SceneManager::persistentRoot()->AddChild<Canvas>("TestCanvas");
        Frames();
    }
    void Frames(int n = 1) {
        // One frame in a fixed order: time, updates, routines, late updates, then removal of
        // destroyed nodes. Routines run after the updates, so one waiting for the next frame goes
        // on within a single call of Frames().
        for (int i = 0; i < n; ++i) {
            Time::Advance(1.0f / 60);
            SceneManager::ForEachRoot([](Node* r) { r->UpdateTree(); });
            RoutineScheduler::Tick();
            SceneManager::ForEachRoot([](Node* r) { r->LateUpdateTree(); });
            Node::ProcessDestroyed();
        }
    }
    UICoin* Counter() {
        auto made = Resources::Instantiate<UICoin>("UICoin");
        if (!made) return nullptr;
        // The canvas takes ownership; the pointer returned is borrowed and lives as long as the
        // canvas keeps the node.
        return static_cast<UICoin*>(canvas->Adopt(std::move(made)));
    }
    // Icon and number centred as a pair around the counter's origin.
    static void ExpectCentred(UICoin* coin) {
        // With an icon 40 wide and a number 60 wide, the number sits at 20 + 3 = 23 and the icon
        // at -(30 + 3) = -33. Measured from their middles, the pair then spans -53 to 53 with a
        // gap of 6.
        float iconWidth = coin->m_recttransCoin->rect().width;
        EXPECT_FLOAT_EQ(coin->m_textCoin->localPosition().x, iconWidth * 0.5f + 3);
        EXPECT_FLOAT_EQ(coin->m_recttransCoin->localPosition().x,
                        -(coin->m_textCoin->preferredWidth() * 0.5f + 3));
    }
    static Data& D() { return DataManager::data(); }

    Canvas* canvas = nullptr;
};

TEST_F(UICoinFixture, ShowsTheDisplayedCountNotTheBalance) {
    // The two amounts differ, so a counter that read the balance would show 500 and fail.
    D().coin(500);
    D().uiCoin(320);
    UICoin* coin = Counter();
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->m_textCoin->text(), "320");
    Frames();
    ExpectCentred(coin);
}

TEST_F(UICoinFixture, ReCentresOneFrameAfterAChangeWhateverTheNumberOfLandings) {
    D().uiCoin(5);
    UICoin* coin = Counter();
    ASSERT_NE(coin, nullptr);
    Frames();
    const Vector3 iconBefore = coin->m_recttransCoin->localPosition();
    // Three landings in one frame: the text shows the last, the pair moves a frame later.
    for (int32_t v : {8, 11, 123456}) D().uiCoin(v);
    // No frame has run yet: the text follows the value at once, while the icon on the next line is
    // still where it was.
    EXPECT_EQ(coin->m_textCoin->text(), "123,456");
    EXPECT_EQ(coin->m_recttransCoin->localPosition(), iconBefore);
    Frames();
    ExpectCentred(coin);
    // "123,456" is wider than "5", so centring the pair pushes the icon further left.
    EXPECT_LT(coin->m_recttransCoin->localPosition().x, iconBefore.x);
}

TEST_F(UICoinFixture, SwitchedOffItFollowsNothingAndShowsTheCountOfTheMomentWhenBack) {
    D().uiCoin(40);
    UICoin* coin = Counter();
    ASSERT_NE(coin, nullptr);
    coin->SetActive(false);
    D().uiCoin(41);
    EXPECT_EQ(coin->m_textCoin->text(), "40");
    coin->SetActive(true);
    // Read before any frame: switching the counter on must itself fetch the current value, since
    // the change to 41 was missed while it was off.
    EXPECT_EQ(coin->m_textCoin->text(), "41");
    Frames();
    ExpectCentred(coin);
}

TEST_F(UICoinFixture, ShopButtonOpensTheCoinShopAndCanBeHidden) {
    UICoin* coin = Counter();
    ASSERT_NE(coin, nullptr);
    coin->m_btnShop->OnPointerClick(PointerEventData{});
    // The whole list is compared, so a second sound or a different one fails as well.
    EXPECT_EQ(CoreLink::PlayedSounds(), (std::vector<SFX>{SFX::BUTTON}));
    PopupBase* shop = UIManager::Instance()->GetCurrentOpenPopup();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->name(), "UIPopupShop");
    ASSERT_NE(UIManager::Instance()->popupBack(), nullptr);
    EXPECT_TRUE(UIManager::Instance()->popupBack()->activeSelf());

    // The manager hands out the base type; the cast proves that this is the real shop popup and
    // not just one with its name.
    auto* real = dynamic_cast<UIPopupShop*>(shop);
    ASSERT_NE(real, nullptr);
    UIManager::Instance()->ClosePopup(real);
    EXPECT_EQ(UIManager::Instance()->GetCurrentOpenPopup(), nullptr);

    coin->SetActiveShopButton(false);
    EXPECT_FALSE(coin->m_btnShop->activeSelf());
    coin->SetActiveShopButton(true);
    EXPECT_TRUE(coin->m_btnShop->activeSelf());
}

TEST_F(UICoinFixture, FlyingCoinItemsArePooledImages) {
    UICoinItem* item = PoolingManager::Instance()->PopItem<UICoinItem>();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->sprite, SpriteLibrary::Get("coin_one"));
    PoolingManager::Instance()->PushItem(item);
    // The item just handed back must be the next one given out, the same object and not a new one.
    EXPECT_EQ(PoolingManager::Instance()->PopItem<UICoinItem>(), item);
}

}  // namespace
