/*
 * Picks autoplay's next drop from the live tray and the rules object, without changing the board
 * itself. A tutorial step is solved by trying cells; otherwise the slots marked as placeable are
 * gathered and one move is taken at random or by score.
 */
#include "tools/sim/Bot.h"

#include <array>

#include "data/DataManager.h"
#include "engine/Random.h"

using SLOT_STATE = SlotData::SLOT_STATE;

std::optional<Bot::Move> Bot::Choose(BlockGameManager& rules, bool tutorial) const {
    auto& slots = DataManager::ingame().slotData;
    if (tutorial) {
        // Only one drop is accepted per tutorial step; find it as a player would, by trying.
        for (int32_t i = 0; i < 3; ++i) {
            if (slots[i]->state == SLOT_STATE::EMPTY) continue;
            // Origins may be negative, so 16 x 16 cells are tried per slot.
            for (int32_t x = -8; x < 8; ++x)
                for (int32_t y = -8; y < 8; ++y)
                    if (rules.IsEnablePutBlockTutorial(x, y)) return Move{i, x, y};
        }
        return std::nullopt;
    }
    std::array<int32_t, 3> enabled{};
    int32_t count = 0;
    for (int32_t i = 0; i < 3; ++i)
        if (slots[i]->state == SLOT_STATE::PUT_ENABLE) enabled[count++] = i;
    if (count == 0) return std::nullopt;
    if (m_kind == KIND::RANDOM) {
        // Relies on Range leaving out its upper end: enabled[count] is not a filled entry.
        int32_t slot = enabled[Random::Range(0, count)];
        const auto& all = rules.GetAllPutBlockData(*slots[slot]);
        if (all.empty()) return std::nullopt;
        PositionData p = all[Random::Range(0, (int32_t)all.size())];
        return Move{slot, p.x, p.y};
    }
    // Greedy: most lines; ties go to the bigger block, then the lowest, leftmost corner.
    std::optional<Move> best;
    int32_t bestScore = -1;
    for (int32_t k = 0; k < count; ++k) {
        SlotData& s = *slots[enabled[k]];
        int32_t size = (int32_t)s.blockData->tiles.size();
        for (const auto& [p, lines] : rules.GetAllPutBlockLines(s)) {
            // Two lines with a 4-tile block at y = 3 score 2000 + 40 - 3 = 2037.
            int32_t score = lines * 1000 + size * 10 - p.y;
            // x is not scored; on a tie the first move listed stays.
            if (score > bestScore) {
                bestScore = score;
                best = Move{enabled[k], p.x, p.y};
            }
        }
    }
    return best;
}
