#pragma once
// One flying coin of the UI coin flights (daily bonus, free coins, constellation reward):
// the pooled image those flights move. No behaviour of its own.
#include <string_view>

#include "engine/UIImage.h"

class UICoinItem : public UIImage {
  public:
    static constexpr std::string_view kClassName = "UICoinItem";
    UICoinItem() : UIImage("UICoinItem") {}
};
