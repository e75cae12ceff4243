#include "core/BoardViews.h"

// Nothing to show: each sequence ends at once.
Routine NullMapView::ShowFirstEffect() {
    co_return;
}
Routine NullMapView::ShowContinueEffect() {
    co_return;
}
Routine NullMapView::ShowEndEffect() {
    co_return;
}
