/*
 * Turns a placement into points. CalculatePoint takes the base from GetBasePoint, applies the edge
 * or gap factor, adds the empty-board bonus and multiplies by the combo last. The scoring
 * functions keep no state and work from their arguments alone; PlayTutorialDrops instead drives a
 * BlockGameManager and changes its game. Enabled lines are expected at the front of the array,
 * since several functions stop at the first disabled one.
 */
#include "core/PointRules.h"

#include <algorithm>

#include "core/ConstData.h"
#include "core/IngameData.h"

namespace PointRules {

using DIR = RemoveLineData::REMOVE_DIRECTION;

// Each line acts on the running total: a block worth 40 with four lines gives 40 + 10 = 50, then
// 100, 200 and 600. A null block counts as 0 points.
int64_t GetBasePoint(const BlockData* block, const RemoveLines& lines, int32_t& removeLineCount) {
    int64_t p = block ? (int64_t)block->tiles.size() * ConstData::blockPoint : 0;
    removeLineCount = 0;
    for (int32_t i = 0; i < (int32_t)lines.size(); ++i) {
        if (!lines[i].isEnable) continue;
        ++removeLineCount;
        if (i == 0)
            p += 10;
        else if (i <= 2)
            p *= 2;
        else
            p *= 3;
    }
    return p;
}

// Needs a border column and a border row cleared together, with a tile of the block on the corner
// where they cross.
bool IsEdgeShot(int32_t bx, int32_t by, const BlockData* block, const RemoveLines& lines) {
    if (!block) return false;
    int32_t c = -1, r = -1;
    for (const RemoveLineData& line : lines) {
        if (!line.isEnable) break;
        bool edge = line.position == 0 || line.position == ConstData::mapLength - 1;
        if (!edge) continue;
        if (line.direcion == DIR::VERTICAL)
            c = line.position;
        else
            r = line.position;
    }
    if (c < 0 || r < 0) return false;
    for (const TileData& t : block->tiles)
        if (bx + t.x == c && by + t.y == r) return true;
    return false;
}

bool IsGapShot(int32_t bx, int32_t by, const BlockData* block, const RemoveLines& lines) {
    if (!block) return false;
    const BlockData& b = *block;
    int32_t count = 0;
    for (const RemoveLineData& line : lines) {
        if (!line.isEnable) break;
        bool inside = line.direcion == DIR::VERTICAL
                          ? line.position >= bx + b.minX && line.position <= bx + b.maxX
                          : line.position >= by + b.minY && line.position <= by + b.maxY;
        if (!inside) return false;
        ++count;
    }
    // Every row and column the block spans must clear: one 3 wide and 2 high needs 5 lines.
    int32_t w = b.maxX - b.minX + 1, h = b.maxY - b.minY + 1;
    return count > 0 && count == w + h;
}

PointData CalculatePoint(int32_t x, int32_t y, const BlockData* block, const RemoveLines& lines,
                         int32_t putCount, int32_t combo, bool boardEmpty) {
    int32_t removeLineCount = 0;
    // 64-bit throughout: five lines times a gap times a long combo passes 2^31.
    int64_t p = GetBasePoint(block, lines, removeLineCount);
    EXCLAMATION_TYPE flags =
        removeLineCount > 0 ? EXCLAMATION_TYPE::REMOVE_LINE : EXCLAMATION_TYPE::NONE;
    if (IsEdgeShot(x, y, block, lines)) {
        p *= 10;
        flags |= EXCLAMATION_TYPE::EDGE;
    } else if (IsGapShot(x, y, block, lines)) {
        p *= 15;
        flags |= EXCLAMATION_TYPE::GAP;
    }
    // Added after the edge or gap factor but before the combo: 200 with an edge is 2000, plus 300
    // is 2300, and a combo of 3 makes 6900.
    if (putCount >= 5 && boardEmpty) {
        p += 300;
        flags |= EXCLAMATION_TYPE::PERFECT;
    }
    if (combo >= 2) {
        p *= combo;
        flags |= EXCLAMATION_TYPE::COMBO;
    }
    return PointData{p, removeLineCount, flags};
}

// A placement that clears nothing drops the combo to 0; several lines at once still add just 1.
int32_t NextCombo(int32_t combo, const RemoveLines& lines) {
    return lines[0].isEnable ? std::min(combo + 1, ConstData::maxCombo) : 0;
}

int64_t AddScore(int64_t score, int64_t points) {
    // Compares by subtraction because the sum itself could overflow, which is undefined for signed
    // integers.
    if (points > 0 && score > INT64_MAX - points) return INT64_MAX;
    return score + points;
}

void PlayTutorialDrops(BlockGameManager& rules) {
    IngameData& g = rules.ingameData();
    const TUTORIAL_TYPE steps[] = {TUTORIAL_TYPE::TUTORIAL_01, TUTORIAL_TYPE::TUTORIAL_02,
                                   TUTORIAL_TYPE::TUTORIAL_03};
    for (TUTORIAL_TYPE step : steps) {
        rules.SetTutorialStep(step);
        rules.PlayGame();
        SlotData& slot = *g.slotData[1];
        PositionData at = BlockGameManager::TutorialPosition(step);
        if (!slot.blockData || !rules.IsEnablePutBlock(at.x, at.y, *slot.blockData)) continue;
        rules.PutBlock(at.x, at.y, slot);
        const RemoveLines& lines = rules.GetRemoveLines(at.x, at.y, *slot.blockData);
        rules.RemoveLine(lines);
        // Runs after RemoveLine so that the empty-board test sees the cleared board, and before
        // SetEmpty because it still reads the slot's block.
        PointData p = CalculatePoint(at.x, at.y, &*slot.blockData, lines, g.putCount, g.combo,
                                     rules.IsEmptyMapTile());
        // Written straight to the field, so no score event fires and no best score is offered.
        g.score = AddScore(g.score, p.point);
        slot.SetEmpty();
    }
    for (int32_t i = 0; i < ConstData::blockCount; ++i) rules.CreateBlock(i);
    rules.CheckSpwanData(false);
}

}  // namespace PointRules
