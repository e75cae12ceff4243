#pragma once
// The points of one placement, from the board after the block went down and the lines it
// filled. Shared by the game controller and the replay check so both count alike.
#include <cstdint>

#include "core/BlockGameManager.h"
#include "core/PointData.h"

namespace PointRules {

using RemoveLines = BlockGameManager::RemoveLines;

int64_t GetBasePoint(const BlockData* block, const RemoveLines& lines, int32_t& removeLineCount);
bool IsEdgeShot(int32_t bx, int32_t by, const BlockData* block, const RemoveLines& lines);
bool IsGapShot(int32_t bx, int32_t by, const BlockData* block, const RemoveLines& lines);
// `putCount` and `combo` as they stand after the placement was counted; `boardEmpty` after
// its lines were cleared.
PointData CalculatePoint(int32_t x, int32_t y, const BlockData* block, const RemoveLines& lines,
                         int32_t putCount, int32_t combo, bool boardEmpty);
// The combo after a placement that cleared `lines`.
int32_t NextCombo(int32_t combo, const RemoveLines& lines);
// Score plus points, held at the top instead of wrapping.
int64_t AddScore(int64_t score, int64_t points);
// The tutorial's three set drops, scored into the game the rules serve (no views, no record),
// then the game's first tray drawn: how a watched or verified record that starts with the
// tutorial reaches its first board.
void PlayTutorialDrops(BlockGameManager& rules);

}  // namespace PointRules
