/*
 * Plays a record again from its seed and accepts it only if each step is legal and the final score
 * equals the claimed one. Text and links are first read by ReplayCodec; the record then goes to a
 * Check, which drives the rules engine over its own game state and star counters. Draws depend on
 * that state, so each step must update it in the order the recorded game did, or later blocks
 * would differ.
 */
#include "core/ReplayVerifier.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "constellation/ConstellationData.h"
#include "constellation/ConstellationStarData.h"
#include "core/BlockGameManager.h"
#include "core/IngameData.h"
#include "core/PointRules.h"
#include "core/ReplayCodec.h"
#include "core/StarCounter.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "data/Table.h"

namespace {

using KIND = ReplayMove::KIND;
using SLOT_STATE = SlotData::SLOT_STATE;
using DIR = RemoveLineData::REMOVE_DIRECTION;

// The stars a game may have on its tiles beyond what it needs stay within a few boards' worth.
constexpr int32_t kStarSlack = 256;

// The most stars any constellation needs: a recount can never name more.
int32_t MaxNeed() {
    int64_t most = 0;
    for (const auto& c : DataManager::data().constellationDatas) {
        int64_t need = 0;
        // A negative need counts as 0, so it cannot lower the sum.
        for (const auto& s : c->starDatas) need += std::max(0, s->GetNeedStar());
        most = std::max(most, need);
    }
    // The cap keeps this value plus kStarSlack within 32 bits.
    return static_cast<int32_t>(std::min<int64_t>(most, INT32_MAX - kStarSlack));
}

// Good for one Run: the consumed unlocks and the continue flag are not reset. It keeps a reference
// to the replay, which must outlive it.
class Check {
  public:
    explicit Check(const ReplayData& replay) : m_replay(replay) {}

    ReplayVerifier::Result Run() {
        ReplayVerifier::Result result;
        // A failedMove of -1 says the refusal belongs to no single move.
        if (DataManager::data().blocks.empty() || DataManager::table().spwanTables.empty())
            return Refuse(result, -1, "the tables are not loaded");
        m_maxNeed = MaxNeed();
        if (m_replay.starNeed < -kStarSlack || m_replay.starNeed > m_maxNeed ||
            m_replay.starOnTiles < -kStarSlack || m_replay.starOnTiles > kStarSlack)
            return Refuse(result, -1, "star counters out of range");
        m_stars.need = m_replay.starNeed;
        m_stars.onTiles = m_replay.starOnTiles;
        // Seeding comes before the first tray is drawn, so the draws can repeat.
        m_game.random.Seed(m_replay.seed);
        m_game.combo = m_replay.combo;
        // The board's own record collects the spawn rows the draws unlock.
        m_game.replay.Begin(m_replay.seed, m_replay.tutorial, 0, 0, 0);
        m_rules.Init(m_game, m_stars);
        if (m_replay.tutorial)
            PlayTutorial();
        else
            NewGame();

        const auto& moves = m_replay.moves;
        for (size_t i = 0; i < moves.size(); ++i) {
            std::string why = Step(moves[i]);
            // Set before the refusal, so the failing move is included in the count: failure at
            // index 4 reports 5 moves.
            result.moves = static_cast<int32_t>(i + 1);
            result.score = m_game.score;
            if (!why.empty()) return Refuse(result, static_cast<int32_t>(i), why);
        }
        result.score = m_game.score;
        // Rows unlocked by the last placement need their events too. The index reported is one
        // past the last move.
        if (size_t pending = Pending())
            return Refuse(result, static_cast<int32_t>(moves.size()),
                          fmt::format("{} new-block event(s) missing at the end", pending));
        result.ended = m_rules.IsEndGame();
        // An unfinished game can still pass; `ended` tells the two apart.
        if (m_game.score != m_replay.score)
            return Refuse(result, -1,
                          fmt::format("\"score\" {} is not the replayed score {}", m_replay.score,
                                      m_game.score));
        result.ok = true;
        return result;
    }

  private:
    static ReplayVerifier::Result& Refuse(ReplayVerifier::Result& r, int32_t move,
                                          std::string why) {
        r.ok = false;
        r.failedMove = move;
        r.reason = std::move(why);
        return r;
    }

    // Check adds no moves to the board's record itself, so its length is the number of unlocks so
    // far, and what is not yet matched is pending.
    size_t Pending() const { return m_game.replay.moves.size() - m_consumedUnlocks; }

    // Marks each filled slot by whether its block fits anywhere, so it has to run again after each
    // change to the board or tray.
    void CheckEnablePutBlock() {
        for (const auto& slot : m_game.slotData) {
            if (slot->state == SLOT_STATE::EMPTY) continue;
            slot->state = m_rules.IsEnablePutBlockAnyMap(*slot).isValid ? SLOT_STATE::PUT_ENABLE
                                                                        : SLOT_STATE::PUT_DISABLE;
        }
    }

    // As the game's new game: the tray drawn, the spawn rows of score 0.
    void NewGame() {
        m_rules.NewGame();
        m_rules.CheckSpwanData(false);
        CheckEnablePutBlock();
    }

    // The three fixed tutorial drops score into the first game; then its tray is drawn.
    void PlayTutorial() {
        PointRules::PlayTutorialDrops(m_rules);
        CheckEnablePutBlock();
    }

    // Empty when the move is sound; otherwise why not.
    std::string Step(const ReplayMove& m) {
        const auto& unlocked = m_game.replay.moves;
        // Unlocked rows must be matched one by one, in order, before any other move. If a
        // placement unlocks rows 5 and 6, the next two moves have to be new-block 5 and new-block
        // 6.
        if (Pending() > 0) {
            int32_t row = unlocked[m_consumedUnlocks].value;
            if (m.kind != KIND::NEW_BLOCK || m.value != row)
                return fmt::format("the new-block event for spawn row {} is missing", row);
            ++m_consumedUnlocks;
            return {};
        }
        switch (m.kind) {
            case KIND::NEW_BLOCK:
                return fmt::format("a new-block event for spawn row {} the game did not unlock",
                                   m.value);
            case KIND::RECOUNT:
                if (m.value < 0 || m.value > m_maxNeed)
                    return fmt::format("a star recount of {} is out of range", m.value);
                m_stars.need = m.value;
                // Counted from the board and not taken from the record, which may name only
                // `need`.
                m_stars.onTiles = m_game.CountStarsOnTiles();
                return {};
            case KIND::CONTINUE_COIN:
            case KIND::CONTINUE_AD:
                // One continue per game, whether by coins or by ad, and only once no block fits.
                if (m_continued) return "a second continue";
                if (!m_rules.IsEndGame()) return "a continue while a block still fits";
                m_continued = true;
                // Exactly one of the two flags is set, and before RetryGame runs.
                m_game.isRetryAD = m.kind == KIND::CONTINUE_AD;
                m_game.isRetryCoin = !m_game.isRetryAD;
                m_rules.RetryGame();
                CheckEnablePutBlock();
                return {};
            case KIND::PUT:
                return Put(m);
        }
        return "unknown move";
    }

    // All checks come before the first change, so a refused placement leaves the board, tray and
    // score as they were.
    std::string Put(const ReplayMove& m) {
        if (m_rules.IsEndGame())
            return m_continued ? "a placement after the game ended"
                               : "a placement where no block fits (the continue is missing)";
        if (m.slot < 0 || m.slot >= ConstData::blockCount) return "no such slot";
        SlotData& slot = *m_game.slotData[m.slot];
        if (slot.state == SLOT_STATE::EMPTY || !slot.blockData)
            return fmt::format("slot {} is empty", m.slot);
        if (!m_rules.IsEnablePutBlock(m.x, m.y, *slot.blockData))
            return fmt::format("the block in slot {} does not fit at ({}, {})", m.slot, m.x, m.y);
        // Raised before scoring, because CalculatePoint takes the count with this placement in it.
        m_game.putCount = std::min(m_game.putCount + 1, ConstData::maxPutCount);
        m_rules.PutBlock(m.x, m.y, slot);
        const auto& lines = m_rules.GetRemoveLines(m.x, m.y, *slot.blockData);
        // Stars of the cleared lines, each cell once, go to the constellation.
        int32_t stars = 0;
        // Has to run before RemoveLine, while the stars are still on the board.
        for (int32_t i = 0; i < ConstData::mapLength; ++i)
            for (int32_t j = 0; j < ConstData::mapLength; ++j) {
                if (!m_game.mapDatas[i][j].isStar) continue;
                bool cleared = false;
                for (const RemoveLineData& line : lines) {
                    // Relies on the enabled lines standing first in the list.
                    if (!line.isEnable) break;
                    // A vertical line fixes i, a horizontal one j. With vertical 3 and horizontal
                    // 5 both full, cell [3][5] matches twice but still adds one star.
                    cleared |=
                        line.direcion == DIR::VERTICAL ? line.position == i : line.position == j;
                }
                stars += cleared ? 1 : 0;
            }
        // Both counters drop before CreateBlock, so the next draw sees them without the cleared
        // stars.
        m_stars.need -= stars;
        m_stars.onTiles -= stars;
        m_rules.RemoveLine(lines);
        // The lines are gone and the combo is updated before the points are worked out, since
        // CalculatePoint wants the new combo and the board after clearing.
        m_game.combo = PointRules::NextCombo(m_game.combo, lines);
        PointData p = PointRules::CalculatePoint(m.x, m.y, &*slot.blockData, lines, m_game.putCount,
                                                 m_game.combo, m_rules.IsEmptyMapTile());
        m_game.score = PointRules::AddScore(m_game.score, p.point);
        // Only now, as the scoring above still reads the slot's block.
        slot.SetEmpty();
        // The new block goes into the last slot after the sort. Later moves name slots in the tray
        // as these two calls leave it.
        m_rules.SortBlock(m.slot);
        m_rules.CreateBlock(ConstData::blockCount - 1);
        CheckEnablePutBlock();
        return {};
    }

    const ReplayData& m_replay;
    IngameData m_game;
    BlockGameManager m_rules;
    StarCounter m_stars;
    int32_t m_maxNeed = 0;
    size_t m_consumedUnlocks = 0;
    bool m_continued = false;
};

// The other fields keep their defaults, as no move was played.
ReplayVerifier::Result Unreadable(std::string why) {
    ReplayVerifier::Result r;
    r.reason = std::move(why);
    return r;
}

}  // namespace

ReplayVerifier::Result ReplayVerifier::Verify(std::string_view json) {
    std::string why;
    auto replay = ReplayCodec::FromJson(json, why);
    if (!replay) return Unreadable("unreadable replay: " + why);
    return VerifyReplay(*replay);
}

ReplayVerifier::Result ReplayVerifier::VerifyLink(std::string_view base64url) {
    std::string why;
    auto replay = ReplayCodec::FromLink(base64url, why);
    if (!replay) return Unreadable("unreadable replay: " + why);
    return VerifyReplay(*replay);
}

ReplayVerifier::Result ReplayVerifier::VerifyReplay(const ReplayData& replay) {
    // Both codec readers refuse other versions already; this covers a record passed in directly.
    if (replay.version != ReplayData::kVersion)
        return Unreadable(fmt::format("unknown version {}", replay.version));
    return Check(replay).Run();
}

// failedMove and reason appear only on a refusal, so a reader should look at `ok` first.
std::string ReplayVerifier::ToJson(const Result& r) {
    nlohmann::ordered_json j;
    j["ok"] = r.ok;
    j["score"] = r.score;
    j["moves"] = r.moves;
    j["ended"] = r.ended;
    if (!r.ok) {
        j["failedMove"] = r.failedMove;
        j["reason"] = r.reason;
    }
    return j.dump();
}
