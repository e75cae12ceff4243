#pragma once
// Marks its parent to survive scene changes. Done at Start rather than Awake: moving the
// parent while the tree is being switched on would skip its next sibling.
#include "engine/Node.h"

class DonDestroyOnLoad : public Node {
  public:
    DonDestroyOnLoad() : Node("DonDestroyOnLoad") {}

  protected:
    void Start() override;
};
