#include "ui/PopupBase.h"

#include "engine/DrawList.h"

PopupBase::PopupBase(std::string name) : RectTransform(std::move(name)) {
    // A popup covers the canvas it is placed on.
    Stretch();
}

void PopupBase::CollectDraw(DrawList& list) const {
    m_drawBegin = list.size();
}
