#pragma once
// Callback shapes shared by the tween and move routines. All are optional (empty allowed).
#include <functional>

#include "engine/Math.h"

namespace Util {

using OnComplete = std::function<void()>;
using OnChangeFloat = std::function<void(float)>;
using OnChangeColor = std::function<void(Color)>;
using OnChangeVector3 = std::function<void(Vector3)>;
using OnChangeVector3Progress = std::function<void(Vector3, float)>;
using OnChangeVector2 = std::function<void(Vector2)>;

}  // namespace Util
