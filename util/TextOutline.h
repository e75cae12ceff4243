#pragma once
// Outlines a world text (its parent TextMesh, or the one given) with eight copies offset by a
// few screen pixels around it, drawn just below the text. The copies follow the text's
// string, style and placement after every frame's updates.
#include <array>

#include "engine/Math.h"
#include "engine/Node.h"

class TextMesh;

class TextOutline : public Node {
  public:
    static constexpr int kCopies = 8;

    explicit TextOutline(TextMesh* textMesh = nullptr);

    // Layout values.
    float pixelSize = 1;
    Color outlineColor{0, 0, 0, 1};
    bool resolutionDependant = false;
    int doubleResolution = 1024;

    // Stops following and removes the copies.
    void dead();
    bool isDead = false;

    // The screen-pixel offset of copy i.
    static Vector2 Offset(int i);
    TextMesh* copy(int i) const { return m_copies[static_cast<size_t>(i)]; }

  protected:
    void Start() override;
    void LateUpdate() override;

  private:
    Ref<TextMesh> textMesh;
    std::array<TextMesh*, kCopies> m_copies{};
    bool m_built = false;
};
