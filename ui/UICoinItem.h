#pragma once
// One flying coin of the UI coin flights (daily bonus, free coins): the pooled image those
// flights move. It carries the coins it adds to the displayed count on landing; a flight cut
// short (its screen goes away) still hands them over, so the count never falls behind the
// balance. The curve lives with the pooled coin, so a flight allocates nothing.
#include <cstdint>
#include <string_view>

#include "engine/Routine.h"
#include "engine/UIImage.h"
#include "util/Move.h"

class UICoinItem : public UIImage {
  public:
    static constexpr std::string_view kClassName = "UICoinItem";
    UICoinItem();

    // Called on arrival with the owner given to MoveAlong (a plain function, so launching a
    // coin allocates nothing).
    using Arrive = void (*)(Node* owner, UICoinItem* coin);

    // Flies from -> control -> to (local positions) in moveTime seconds with the steps of
    // the by-time Bezier move, then calls onArrive(owner, this).
    Routine MoveAlong(Vector3 from, Vector3 control, Vector3 to, float moveTime, Arrive onArrive,
                      Node* owner);

    // The last coin of its flight (the one that shows the landing sparkle).
    bool isLast = false;

    int32_t pendingValue() const { return m_pendingValue; }
    void SetPendingValue(int32_t value) { m_pendingValue = value; }
    int32_t TakePendingValue();

  protected:
    void OnDisable() override;

  private:
    int32_t m_pendingValue = 0;
    Util::BezierArray m_arrayMove;
};
