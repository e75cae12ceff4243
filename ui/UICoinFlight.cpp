/*
 * Sends pooled coins along curves to a counter and pays their amounts into the displayed count.
 * SendCoin loads an item with its amount and starts its move; at the end the item calls the
 * onArrive function it was given, and Land is the step that pays and returns the coin to the pool.
 * The amount travels inside the item, so whichever path takes it first is the one that pays it.
 */
#include "ui/UICoinFlight.h"

#include <vector>

#include "data/Data.h"
#include "data/DataManager.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/UIImage.h"
#include "services/SoundManager.h"
#include "ui/UICoin.h"
#include "util/PoolingManager.h"
#include "util/Transform.h"
#include "util/Tween.h"

// From (0, 0) to (300, 90), h is 150 and d is 30: x falls in 0 to 150 or in 150 to 300, and y in
// 30 to 60. With offsetY, from.y is added to that y.
Vector3 UICoinFlight::GetBezierControl(Vector3 from, Vector3 to, bool offsetY) {
    const float h = (to.x - from.x) * 0.5f;
    const float d = (to.y - from.y) / 3.0f;
    Vector3 c{0, 0, 0};
    c.x = Random::Range(0, 2) == 1 ? Random::Range(to.x - h, to.x)
                                   : Random::Range(from.x, from.x + h);
    c.y = (offsetY ? from.y : 0.0f) + Random::Range(d, 2 * d);
    return c;
}

// A counter without an icon gives its own position instead, and a null counter or root gives the
// origin.
Vector3 UICoinFlight::IconPosition(const UICoin* coin, const Node* root) {
    if (!coin || !root) return {0, 0, 0};
    const Node* icon = coin->m_recttransCoin ? static_cast<const Node*>(coin->m_recttransCoin)
                                             : static_cast<const Node*>(coin);
    Vector3 p = root->InverseTransformPoint(icon->position());
    p.z = 0;
    return p;
}

UICoinItem* UICoinFlight::SendCoin(Node* root, Vector3 from, Vector3 to, Vector3 control,
                                   float time, Vector3 endScale, int32_t coin, bool isLast,
                                   UICoinItem::Arrive onArrive, Node* owner) {
    UICoinItem* item = nullptr;
    if (root && Resources::HasTemplate(UICoinItem::kClassName))
        item = PoolingManager::Instance()->PopItem<UICoinItem>();
    // The amount is paid at once and onArrive is not called, so a caller waiting for the last coin
    // has to handle the null result.
    if (!item) {
        Data& data = DataManager::data();
        data.AddUICoin(coin);
        return nullptr;
    }
    // A pooled item keeps what its previous flight left, so amount, last flag and scale are all
    // set anew before it moves.
    item->SetPendingValue(coin);
    item->isLast = isLast;
    item->SetLocalScale(Vector3::one());
    Util::Transform::SetParent(item, root, false, from);
    if (endScale.x != 1 || endScale.y != 1)
        item->StartRoutine(Util::Tween::TweenScale(item, Vector3::one(), endScale, time,
                                                   Util::Tween::EASING_TYPE::linear));
    item->StartRoutine(item->MoveAlong(from, control, to, time, onArrive, owner));
    return item;
}

// Two flights make 50 coins. They are all held out of the pool together and pushed back at the
// end; returning each one at once would let the next pop hand out the same coin.
void UICoinFlight::Prewarm(int32_t flights) {
    if (!Resources::HasTemplate(UICoinItem::kClassName)) return;
    PoolingManager* pool = PoolingManager::Instance();
    const size_t count = static_cast<size_t>(kCoinCount * flights);
    std::vector<UICoinItem*> items;
    items.reserve(count);
    while (pool->CountFree<UICoinItem>() > 0 && items.size() < count)
        items.push_back(pool->PopItem<UICoinItem>());
    while (items.size() < count) {
        UICoinItem* made = pool->CreateItem<UICoinItem>();
        if (!made) break;
        items.push_back(made);
    }
    // Routines made and dropped unstarted leave their frames in the routine free lists.
    std::vector<Routine> frames;
    // Two per coin, one for the move and one for the scaling. They must exist at the same time, or
    // one freed frame would be reused for the next.
    frames.reserve(items.size() * 2);
    for (UICoinItem* item : items) {
        frames.push_back(item->MoveAlong({}, {}, {}, 1, nullptr, nullptr));
        frames.push_back(Util::Tween::TweenScale(item, Vector3::one(), Vector3::one(), 1,
                                                 Util::Tween::EASING_TYPE::linear));
    }
    frames.clear();
    for (UICoinItem* item : items) pool->PushItem(item);
}

void UICoinFlight::Land(UICoinItem* coin) {
    SoundManager::Instance()->PlaySFX(SoundManager::SFX_TYPE::GET_COIN);
    Data& data = DataManager::data();
    // Taking the amount sets it to zero before the coin goes back to the pool, so the item's
    // OnDisable finds nothing left to pay.
    data.AddUICoin(coin->TakePendingValue());
    coin->SetLocalScale(Vector3::one());
    PoolingManager::Instance()->PushItem(coin);
}
