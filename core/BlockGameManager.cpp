/*
 * Runs the rules of the block puzzle on the board and slots held in m_ingameData: tests and places
 * blocks, finds and clears full lines, picks hints, draws new blocks and sets up the tutorial
 * boards. One of the two Init calls must come before the rules are used, since nearly all of them
 * read m_ingameData. For a drop, test the position, put the block, ask for the full lines, then
 * remove them. Results returned by reference live in scratch members that the next call of the
 * same kind overwrites, so copy what must last.
 */
#include "core/BlockGameManager.h"

#include <algorithm>

#include "constellation/ConstellationManager.h"
#include "constellation/EventManager.h"
#include "constellation/EventNewBlock.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "data/Table.h"
#include "engine/Debug.h"
#include "engine/Random.h"

namespace {

constexpr int32_t kMap = ConstData::mapLength;
using TILE_TYPE = TileData::TILE_TYPE;
using COIN_TYPE = TileData::COIN_TYPE;
using SLOT_STATE = SlotData::SLOT_STATE;
using DIR = RemoveLineData::REMOVE_DIRECTION;

// blockPosition counts from zero in the block list. The accepted drop is the origin the tile
// offsets are added to, not the corner of the shape.
struct TutorialStep {
    int32_t blockPosition;
    TILE_TYPE tileType;
    int32_t acceptX, acceptY;
};
// Block position in the shape list, colour of slot 1 and the one accepted drop per step.
constexpr TutorialStep kTutorialSteps[] = {
    {20, TILE_TYPE::TYPE_02, 1, 2},
    {29, TILE_TYPE::TYPE_01, 1, 1},
    {1, TILE_TYPE::TYPE_02, 2, 2},
};

// Rows from y = 7 down to y = 0.
constexpr const char* kTutorialMap01[kMap] = {
    "..111...", "..111...", "..111...", "....1...", "..3.....", "..333...", "..333...", "..333...",
};
// The gap is (4,5), (4,4), (4,3), (4,2) and (3,2); filling it completes rows 2 to 5.
constexpr const char* kTutorialMap02[kMap] = {
    "........", "........", "3333.333", "3333.333", "3333.333", "333..333", "........", "........",
};
// The gap is the square x 3 to 4, y 3 to 4; filling it completes two columns and two rows at once.
constexpr const char* kTutorialMap03[kMap] = {
    "...11...", "...11...", "...11...", "333..333", "333..333", "...11...", "...11...", "...11...",
};

// Null outside the three steps, so callers must test the result.
const TutorialStep* StepFor(TUTORIAL_TYPE t) {
    switch (t) {
        case TUTORIAL_TYPE::TUTORIAL_01:
            return &kTutorialSteps[0];
        case TUTORIAL_TYPE::TUTORIAL_02:
            return &kTutorialSteps[1];
        case TUTORIAL_TYPE::TUTORIAL_03:
            return &kTutorialSteps[2];
        default:
            return nullptr;
    }
}

// The board as a bit mask: bit x * 8 + y is set for a filled cell, so column x is one byte
// and row y every eighth bit. A block's mask holds its tiles relative to (minX, minY), so a
// shift places it and an AND tests it; line searches test bytes and strided bits.
uint64_t OccupiedMask(const IngameData::MapDatas& map) {
    uint64_t m = 0;
    for (int32_t x = 0; x < kMap; ++x)
        for (int32_t y = 0; y < kMap; ++y)
            m |= uint64_t{map[x][y].type != TILE_TYPE::NONE} << (x * kMap + y);
    return m;
}

constexpr uint64_t kColumnBits = 0xFF;
// Bit 0 of each byte, which is row 0 in all eight columns.
constexpr uint64_t kRowBits = 0x0101010101010101ull;

bool ColumnFull(uint64_t occupied, int32_t x) {
    return ((occupied >> (x * kMap)) & kColumnBits) == kColumnBits;
}

bool RowFull(uint64_t occupied, int32_t y) {
    // Shifting down by y brings row y to bit 0 of each byte; the AND then drops the other rows. y
    // must be 0 to 7.
    return ((occupied >> y) & kRowBits) == kRowBits;
}

// False for a shape that cannot lie on the board at all (too wide or tall).
bool ShapeMask(const BlockData& block, uint64_t& mask, int32_t& w, int32_t& h) {
    w = block.maxX - block.minX + 1;
    h = block.maxY - block.minY + 1;
    if (block.tiles.empty() || w > kMap || h > kMap) return false;
    mask = 0;
    for (const TileData& t : block.tiles) {
        // Tiles at (1,1) and (2,1) with matching bounds give w = 2, h = 1 and bits 0 and 8,
        // whatever offset the table gave them.
        int32_t dx = t.x - block.minX, dy = t.y - block.minY;
        if (dx < 0 || dy < 0 || dx >= w || dy >= h) return false;  // stale bounds
        mask |= uint64_t{1} << (dx * kMap + dy);
    }
    return true;
}

}  // namespace

BlockGameManager::BlockGameManager() {
    // A fit scan visits at most one corner per cell, so neither list grows past this and repeated
    // scans do not allocate.
    m_listEnablePut.reserve(kMap * kMap);
    m_listPutLines.reserve(kMap * kMap);
}

// Binds the live game and the constellation star supply, and queues new-block events.
void BlockGameManager::Init() {
    m_ingameData = &DataManager::ingame();
    m_stars = &ConstellationManager::Instance();
    m_isQueueEvents = true;
    for (auto& line : m_removeLines) line = RemoveLineData{};
}

// Runs the same rules on data handed in, without queuing events. Only the addresses are kept, so
// both objects must outlive their use here.
void BlockGameManager::Init(::IngameData& ingameData, IStarSupply& stars) {
    m_ingameData = &ingameData;
    m_stars = &stars;
    m_isQueueEvents = false;
    for (auto& line : m_removeLines) line = RemoveLineData{};
}

// ---- placement and lines ----

bool BlockGameManager::IsEnablePutBlock(int32_t x, int32_t y, const BlockData& blockData) const {
    // The bounds test must come first: IsEnablePutTile indexes the board unchecked, and the short
    // circuit keeps it from reading outside.
    return !IsBlockOutOfMap(x, y, blockData.tiles) && IsEnablePutTile(x, y, blockData.tiles);
}

bool BlockGameManager::IsBlockOutOfMap(int32_t x, int32_t y,
                                       std::span<const TileData> tiles) const {
    for (const TileData& t : tiles) {
        // x and y are the origin, which may itself be negative when the tile offsets make up for
        // it.
        int32_t cx = x + t.x, cy = y + t.y;
        if (cx < 0 || cx >= kMap || cy < 0 || cy >= kMap) return true;
    }
    return false;
}

bool BlockGameManager::IsEnablePutTile(int32_t x, int32_t y,
                                       std::span<const TileData> tiles) const {
    const auto& map = m_ingameData->mapDatas;
    for (const TileData& t : tiles)
        if (map[x + t.x][y + t.y].type != TILE_TYPE::NONE) return false;
    return true;
}

// Writes without any test, so the position must already have passed IsEnablePutBlock. Colour comes
// from the slot, coin and star from the tile. Full lines stay until they are removed separately.
void BlockGameManager::PutBlock(int32_t x, int32_t y, const SlotData& slotData) {
    if (!slotData.blockData) return;
    auto& map = m_ingameData->mapDatas;
    for (const TileData& t : slotData.blockData->tiles) {
        TileData& cell = map[x + t.x][y + t.y];
        cell.type = slotData.tileType;
        cell.coinType = t.coinType;
        cell.isStar = t.isStar;
    }
}

// Expects the block to be on the board already; CheckRemoveLine answers the same question before
// the drop.
const BlockGameManager::RemoveLines& BlockGameManager::GetRemoveLines(int32_t posiX, int32_t posiY,
                                                                      const BlockData& blockData) {
    return FindRemoveLines(OccupiedMask(m_ingameData->mapDatas), posiX, posiY, blockData);
}

const BlockGameManager::RemoveLines& BlockGameManager::FindRemoveLines(uint64_t occupied,
                                                                       int32_t posiX, int32_t posiY,
                                                                       const BlockData& blockData) {
    // Clearing only the flags is enough, because readers go by isEnable and found lines are packed
    // from index 0.
    for (auto& line : m_removeLines) line.isEnable = false;
    size_t n = 0;
    auto push = [&](DIR d, int32_t p) {
        // A shape spans at most ten rows and columns together, so the array never overflows;
        // a bad table still must not write past it.
        if (n >= m_removeLines.size()) return;
        m_removeLines[n++] = RemoveLineData{true, d, p};
    };
    // Only lines the block's bounding box crosses are searched, as a drop cannot fill others.
    // Columns go in before rows. With posiX = 2, minX = 1 and maxX = 2, columns 3 and 4 are
    // tested.
    for (int32_t x = posiX + blockData.minX; x <= posiX + blockData.maxX; ++x)
        if (x >= 0 && x < kMap && ColumnFull(occupied, x)) push(DIR::VERTICAL, x);
    for (int32_t y = posiY + blockData.minY; y <= posiY + blockData.maxY; ++y)
        if (y >= 0 && y < kMap && RowFull(occupied, y)) push(DIR::HORIZONTAL, y);
    return m_removeLines;
}

bool BlockGameManager::IsLineFull(DIR direction, int32_t position) const {
    const auto& map = m_ingameData->mapDatas;
    for (int32_t i = 0; i < kMap; ++i) {
        // For a vertical line position is x and i runs over y; for a horizontal one the roles
        // swap.
        const TileData& cell = direction == DIR::VERTICAL ? map[position][i] : map[i][position];
        if (cell.type == TILE_TYPE::NONE) return false;
    }
    return true;
}

void BlockGameManager::RemoveLine(const RemoveLines& removeLines) {
    for (const RemoveLineData& line : removeLines) {
        // Stopping at the first disabled entry relies on FindRemoveLines filling the array without
        // holes.
        if (!line.isEnable) break;
        // A cell where a column and a row cross is cleared twice, so find all lines before
        // clearing the first: removing one would leave the crossing one no longer full.
        for (int32_t i = 0; i < kMap; ++i) {
            if (line.direcion == DIR::VERTICAL)
                RemoveTile(line.position, i);
            else
                RemoveTile(i, line.position);
        }
    }
}

void BlockGameManager::RemoveTile(int32_t x, int32_t y) {
    m_ingameData->mapDatas[x][y].Clear();
}

const BlockGameManager::RemoveLines& BlockGameManager::CheckRemoveLine(int32_t posiX, int32_t posiY,
                                                                       const SlotData& slotData) {
    if (!slotData.blockData) {
        for (auto& line : m_removeLines) line.isEnable = false;
        return m_removeLines;
    }
    // The lines as if the block lay there, without touching the board: its cells take the
    // slot's colour (none leaves them empty), the rest stays as it is.
    const BlockData& block = *slotData.blockData;
    uint64_t cells = 0;
    for (const TileData& t : block.tiles) {
        const int32_t x = posiX + t.x, y = posiY + t.y;
        // Tiles off the board are left out, since their bit number would land on a wrong cell or
        // outside the mask.
        if (x >= 0 && x < kMap && y >= 0 && y < kMap) cells |= uint64_t{1} << (x * kMap + y);
    }
    // Taking the cells out first and adding them back only for a real colour mirrors what PutBlock
    // would write, even over filled cells.
    uint64_t occupied = OccupiedMask(m_ingameData->mapDatas) & ~cells;
    if (slotData.tileType != TILE_TYPE::NONE) occupied |= cells;
    return FindRemoveLines(occupied, posiX, posiY, block);
}

bool BlockGameManager::IsEmptyMapTile() const {
    for (const auto& column : m_ingameData->mapDatas)
        for (const TileData& cell : column)
            if (cell.type != TILE_TYPE::NONE) return false;
    return true;
}

// Looks only at the slot states, not at the board, so PUT_ENABLE must be up to date before this is
// asked.
bool BlockGameManager::IsEndGame() const {
    for (const auto& slot : m_ingameData->slotData)
        if (slot->state == SLOT_STATE::PUT_ENABLE) return false;
    return true;
}

// ---- fit scans and hints ----

// The fit scans test all 64 corners of the bounding box with the masks above. Same order and
// answers as testing IsEnablePutBlock at every corner.
PositionData BlockGameManager::IsEnablePutBlockAnyMap(const SlotData& slotData) const {
    if (!slotData.blockData) return PositionData::Invalid();
    const BlockData& block = *slotData.blockData;
    uint64_t shape;
    int32_t w, h;
    if (!ShapeMask(block, shape, w, h)) return PositionData::Invalid();
    uint64_t occupied = OccupiedMask(m_ingameData->mapDatas);
    // The limits i + w and j + h keep the shifted mask inside 64 bits and stop a tall shape from
    // running over into the next column's byte.
    for (int32_t i = 0; i + w <= kMap; ++i)
        for (int32_t j = 0; j + h <= kMap; ++j)
            if (((shape << (i * kMap + j)) & occupied) == 0)
                return PositionData{true, i - block.minX, j - block.minY};
    return PositionData::Invalid();
}

// Collects every fit, column by column from x = 0 and upwards in each; an empty list means the
// block fits nowhere.
const std::vector<PositionData>& BlockGameManager::GetAllPutBlockData(const SlotData& slotData) {
    m_listEnablePut.clear();
    if (!slotData.blockData) return m_listEnablePut;
    const BlockData& block = *slotData.blockData;
    uint64_t shape;
    int32_t w, h;
    if (!ShapeMask(block, shape, w, h)) return m_listEnablePut;
    uint64_t occupied = OccupiedMask(m_ingameData->mapDatas);
    for (int32_t i = 0; i + w <= kMap; ++i)
        for (int32_t j = 0; j + h <= kMap; ++j)
            if (((shape << (i * kMap + j)) & occupied) == 0)
                m_listEnablePut.push_back({true, i - block.minX, j - block.minY});
    return m_listEnablePut;
}

// Gives each fit together with the number of lines it would complete, in the order of
// GetAllPutBlockData.
const std::vector<BlockGameManager::PutLines>& BlockGameManager::GetAllPutBlockLines(
    const SlotData& slotData) {
    m_listPutLines.clear();
    if (!slotData.blockData) return m_listPutLines;
    const BlockData& block = *slotData.blockData;
    uint64_t shape;
    int32_t w, h;
    if (!ShapeMask(block, shape, w, h)) return m_listPutLines;
    const uint64_t occupied = OccupiedMask(m_ingameData->mapDatas);
    // A block of no colour leaves its (empty) cells empty, as CheckRemoveLine tries it.
    const bool fills = slotData.tileType != TILE_TYPE::NONE;
    for (int32_t i = 0; i + w <= kMap; ++i)
        for (int32_t j = 0; j + h <= kMap; ++j) {
            const uint64_t placed = shape << (i * kMap + j);
            if (placed & occupied) continue;
            const uint64_t board = fills ? occupied | placed : occupied;
            int32_t lines = 0;
            // Only the w columns and h rows under the box can become full, and each full one adds
            // 1. A lone tile that closes both its column and its row gives 2.
            for (int32_t x = i; x < i + w; ++x) lines += ColumnFull(board, x);
            for (int32_t y = j; y < j + h; ++y) lines += RowFull(board, y);
            m_listPutLines.push_back(
                {{true, i - block.minX, j - block.minY}, std::min(lines, kRemoveLineCount)});
        }
    return m_listPutLines;
}

// enableSlotData ends as the last slot that can be put, so it names the only candidate just when
// enableCount is 1.
void BlockGameManager::CheckGuideBlockInfo(int32_t& notEmptyCount, int32_t& enableCount,
                                           SlotData*& enableSlotData) const {
    notEmptyCount = 0;
    enableCount = 0;
    enableSlotData = nullptr;
    for (const auto& slot : m_ingameData->slotData) {
        if (slot->state != SLOT_STATE::EMPTY) ++notEmptyCount;
        if (slot->state == SLOT_STATE::PUT_ENABLE) {
            ++enableCount;
            enableSlotData = slot.get();
        }
    }
}

// Hints only when exactly one slot can be put. If other slots still hold blocks, any fit is
// enough; if it is the last block, a hint appears only when one or two places remain.
GuideBlockData BlockGameManager::GetGuideBlock() {
    int32_t notEmpty = 0, enable = 0;
    SlotData* slot = nullptr;
    CheckGuideBlockInfo(notEmpty, enable, slot);
    if (enable != 1 || slot == nullptr) return {};
    const auto& list = GetAllPutBlockData(*slot);
    bool show = false;
    if (notEmpty >= 2)
        show = !list.empty();
    else if (notEmpty == 1)
        show = list.size() == 1 || list.size() == 2;
    if (!show) return {};
    // This call overwrites m_removeLines but leaves m_listEnablePut alone, so list is still valid
    // afterwards.
    PositionData p = GetPositionDataEnableRemoveLine(list, *slot);
    // No place completes a line, so pick one at random. This does not draw from
    // m_ingameData->random, which decides the blocks. The list is not empty here, as both ways to
    // show require an entry.
    if (!p.isValid) p = list[Random::Range(0, (int32_t)list.size())];
    return GuideBlockData{slot, p};
}

// Returns the first place in list order that completes a line, not the one completing most. Entry
// 0 is enough to test because found lines are packed at the front.
PositionData BlockGameManager::GetPositionDataEnableRemoveLine(
    const std::vector<PositionData>& listEnablePut, const SlotData& slotData) {
    for (const PositionData& p : listEnablePut)
        if (CheckRemoveLine(p.x, p.y, slotData)[0].isEnable) return p;
    return PositionData::Invalid();
}

// Picks at random among the slots that can be put; null when there is none.
SlotData* BlockGameManager::GetNoTouchEffectSlot() const {
    std::array<SlotData*, ConstData::blockCount> enabled{};
    int32_t count = 0;
    for (const auto& slot : m_ingameData->slotData)
        if (slot->state == SLOT_STATE::PUT_ENABLE) enabled[count++] = slot.get();
    if (count == 0) return nullptr;
    return enabled[Random::Range(0, count)];
}

// ---- supply ----

void BlockGameManager::CheckSpwanData(bool isAddEvent) {
    const auto& rows = DataManager::table().spwanTables;
    const auto& blocks = DataManager::data().blocks;
    for (int32_t i = m_spwanIndex + 1; i < (int32_t)rows.size(); ++i) {
        // Stops at the first row not reached, so rows must be ordered by rising reach_score; a
        // lower one further down would wait behind it.
        if (m_ingameData->score < rows[i].reach_score) break;
        if (isAddEvent && i < (int32_t)blocks.size()) {
            // The replay gets the unlock even when events are not queued.
            m_ingameData->replay.AddNewBlock(i);
            if (m_isQueueEvents) EventManager::AddEvent(std::make_shared<EventNewBlock>(blocks[i]));
        }
        m_spwanIndex = i;
        m_sumSpwanPoint += rows[i].probability;
    }
}

// Weighted draw over the unlocked rows. With weights 10 and 20 the draw is 1 to 30: 10 falls to 0
// on the first row and picks it, 11 leaves 1 and goes on to the second.
int32_t BlockGameManager::GetNewBlockIndex() const {
    if (m_sumSpwanPoint <= 0) return 0;
    // 1 .. sum without forming sum + 1, which overflows for a total of exactly INT32_MAX.
    int32_t r = m_ingameData->random.Range(0, m_sumSpwanPoint) + 1;
    // The loop needs no unlock test: the sum covers just the leading unlocked rows, so with no
    // negative weights the draw is used up before a locked row.
    for (const auto& row : DataManager::table().spwanTables) {
        r -= row.probability;
        if (r <= 0) return row.index;
    }
    return 0;
}

std::optional<BlockData> BlockGameManager::GetBlockData() {
    // Unlocking comes before the draw, so a shape whose score has just been reached can already be
    // offered.
    CheckSpwanData(true);
    int32_t index = GetNewBlockIndex();
    const auto& blocks = DataManager::data().blocks;
    if (blocks.empty()) {
        Debug::LogError("No block data");
        return std::nullopt;
    }
    if (index < 1 || index > (int32_t)blocks.size()) {
        // A draw of 0 (no unlocked weight) or an index the block list lacks: offer the first
        // shape instead of reading outside the list.
        Debug::LogError(fmt::format("No block index = {}", index));
        index = 1;
    }
    // Table indices start at 1, the list at 0. The copy takes the coins and stars, so the master
    // shape stays unmarked.
    std::optional<BlockData> copy(blocks[index - 1]);
    SetTileCoin(*copy);
    return copy;
}

// Marks each tile as star, coin or plain. The number and order of draws matter: they share one
// generator with the shape and colour, so an extra draw shifts all later results.
void BlockGameManager::SetTileCoin(BlockData& blockData) {
    IStarSupply& stars = m_stars ? *m_stars : ConstellationManager::Instance();
    RuleRandom& random = m_ingameData->random;
    for (TileData& t : blockData.tiles) {
        int32_t r = random.Range(0, 100);
        // Draws 0 to 4 give a star while the supply has one. When it has none they fall through to
        // the coin branch, so coins rise from 1 in 100 tiles to 6 in 100.
        if (r <= 4 && stars.EnableStarCount() >= 1) {
            t.isStar = true;
            t.coinType = COIN_TYPE::NONE;
            // Reported at once, as the supply is asked again for the next tile.
            stars.AddTileStar(1);
        } else if (r <= 5) {
            t.isStar = false;
            // One coin tile in ten is worth THREE.
            t.coinType = random.Range(0, 10) == 0 ? COIN_TYPE::THREE : COIN_TYPE::ONE;
        } else {
            t.isStar = false;
            t.coinType = COIN_TYPE::NONE;
        }
    }
}

void BlockGameManager::CreateBlock(int32_t slotIndex) {
    SlotData& slot = *m_ingameData->slotData[slotIndex];
    slot.blockData = GetBlockData();
    if (!slot.blockData) {
        // With no shapes to offer the slot is emptied, so it does not count as playable in
        // IsEndGame.
        slot.SetEmpty();
        return;
    }
    // The upper bound is exclusive, giving colours 1 to 3.
    slot.tileType = static_cast<TILE_TYPE>(m_ingameData->random.Range(1, 4));
    slot.state = SLOT_STATE::PUT_ENABLE;
}

void BlockGameManager::RemoveBlock(SlotData& slotData) {
    slotData.SetEmpty();
}

// Moves one slot to the end and closes the gap: A, B, C with index 0 becomes B, C, A. The pointers
// move, not the slot objects, so each slotIndex must be renumbered to match its new place.
void BlockGameManager::SortBlock(int32_t slotIndex) {
    auto& slots = m_ingameData->slotData;
    if (slotIndex < 0 || slotIndex >= ConstData::blockCount) return;
    auto moved = std::move(slots[slotIndex]);
    for (int32_t i = slotIndex; i + 1 < ConstData::blockCount; ++i) {
        slots[i] = std::move(slots[i + 1]);
        slots[i]->slotIndex = i;
    }
    slots[ConstData::blockCount - 1] = std::move(moved);
    slots[ConstData::blockCount - 1]->slotIndex = ConstData::blockCount - 1;
}

void BlockGameManager::ClearMap() {
    for (int32_t x = 0; x < kMap; ++x)
        for (int32_t y = 0; y < kMap; ++y) RemoveTile(x, y);
}

// The order matters. The score is zeroed before the weights are rebuilt, and the starting rows are
// unlocked silently before CreateBlock, which would otherwise announce each of them as a new
// block.
void BlockGameManager::NewGame() {
    m_spwanIndex = -1;
    m_sumSpwanPoint = 0;
    m_ingameData->SetScore(0);
    m_ingameData->putCount = 0;
    CheckSpwanData(false);
    ClearMap();
    for (int32_t i = 0; i < ConstData::blockCount; ++i) CreateBlock(i);
}

// Clears the board but keeps score, slots and the unlock position.
void BlockGameManager::RetryGame() {
    ClearMap();
    CheckSpwanData(false);
}

// Catches up the weights with the current score without announcing the shapes.
void BlockGameManager::PlayGame() {
    CheckSpwanData(false);
}

// ---- tutorial ----

void BlockGameManager::SetTutorial() {
    SetTutorialStep(DataManager::data().tutorial());
}

PositionData BlockGameManager::TutorialPosition(TUTORIAL_TYPE step) {
    const TutorialStep* s = StepFor(step);
    return s ? PositionData{true, s->acceptX, s->acceptY} : PositionData::Invalid();
}

void BlockGameManager::SetTutorialStep(TUTORIAL_TYPE step) {
    for (auto& column : m_ingameData->mapDatas)
        for (TileData& cell : column) cell.type = TILE_TYPE::NONE;
    switch (step) {
        case TUTORIAL_TYPE::TUTORIAL_01:
            SetTutorialMap_01();
            SetTutorialBlock_01();
            break;
        case TUTORIAL_TYPE::TUTORIAL_02:
            SetTutorialMap_02();
            SetTutorialBlock_02();
            break;
        case TUTORIAL_TYPE::TUTORIAL_03:
            SetTutorialMap_03();
            SetTutorialBlock_03();
            break;
        default:
            break;
    }
}

void BlockGameManager::LayTutorialMap(const char* const rows[ConstData::mapLength]) {
    for (int32_t r = 0; r < kMap; ++r) {
        // The strings list the top row first while y grows upwards, so row 0 of the text is y = 7.
        int32_t y = kMap - 1 - r;
        for (int32_t x = 0; x < kMap; ++x) {
            char c = rows[r][x];
            // Writes only the colour, the digit being the TILE_TYPE value; the star flags are set
            // by the callers.
            m_ingameData->mapDatas[x][y].type =
                c == '.' ? TILE_TYPE::NONE : static_cast<TILE_TYPE>(c - '0');
        }
    }
}

void BlockGameManager::SetTutorialMap_01() {
    LayTutorialMap(kTutorialMap01);
    // Both stars lie on filled cells of column 3, which the step's drop completes, so they go with
    // the cleared line.
    m_ingameData->mapDatas[3][1].isStar = true;
    m_ingameData->mapDatas[3][6].isStar = true;
}

void BlockGameManager::SetTutorialMap_02() {
    LayTutorialMap(kTutorialMap02);
    m_ingameData->mapDatas[1][2].isStar = true;
    m_ingameData->mapDatas[6][3].isStar = true;
}

// The stars lie in column 3 and row 4, so this step collects along both directions.
void BlockGameManager::SetTutorialMap_03() {
    LayTutorialMap(kTutorialMap03);
    m_ingameData->mapDatas[3][1].isStar = true;
    m_ingameData->mapDatas[3][6].isStar = true;
    m_ingameData->mapDatas[6][4].isStar = true;
}

// Offers the block in the middle slot alone; the outer two are marked empty so that only one can
// be put.
void BlockGameManager::SetTutorialBlock(int32_t blockPosition, TILE_TYPE tileType) {
    auto& slots = m_ingameData->slotData;
    slots[0]->state = SLOT_STATE::EMPTY;
    slots[2]->state = SLOT_STATE::EMPTY;
    SlotData& slot = *slots[1];
    const auto& blocks = DataManager::data().blocks;
    if (blockPosition >= (int32_t)blocks.size()) {
        Debug::LogError(fmt::format("No block index = {}", blockPosition + 1));
        slot.SetEmpty();
        return;
    }
    slot.blockData = blocks[blockPosition];
    slot.tileType = tileType;
    slot.state = SLOT_STATE::PUT_ENABLE;
}

void BlockGameManager::SetTutorialBlock_01() {
    SetTutorialBlock(kTutorialSteps[0].blockPosition, kTutorialSteps[0].tileType);
}
void BlockGameManager::SetTutorialBlock_02() {
    SetTutorialBlock(kTutorialSteps[1].blockPosition, kTutorialSteps[1].tileType);
}
void BlockGameManager::SetTutorialBlock_03() {
    SetTutorialBlock(kTutorialSteps[2].blockPosition, kTutorialSteps[2].tileType);
}

// Checks that each step's shape exists and fits at its accepted drop. It does not check that lines
// get completed.
bool BlockGameManager::IsTutorialPlayable(const std::vector<BlockData>& blocks) {
    const char* const* boards[] = {kTutorialMap01, kTutorialMap02, kTutorialMap03};
    // A board and manager of its own keep the running game untouched. One board serves all steps,
    // as LayTutorialMap rewrites the colour of every cell.
    IngameData board;
    BlockGameManager rules;
    rules.m_ingameData = &board;
    for (size_t i = 0; i < std::size(kTutorialSteps); ++i) {
        const TutorialStep& step = kTutorialSteps[i];
        if (step.blockPosition < 0 || step.blockPosition >= (int32_t)blocks.size()) return false;
        rules.LayTutorialMap(boards[i]);
        if (!rules.IsEnablePutBlock(step.acceptX, step.acceptY, blocks[step.blockPosition]))
            return false;
    }
    return true;
}

// Accepts the one scripted origin only, and nothing when no step is active. It does not test the
// board itself.
bool BlockGameManager::IsEnablePutBlockTutorial(int32_t x, int32_t y) const {
    const TutorialStep* step = StepFor(DataManager::data().tutorial());
    return step && step->acceptX == x && step->acceptY == y;
}
