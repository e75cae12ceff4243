/*
 * Turns scenario text into a checked Scenario or a one-sentence reason for refusing it. Parse
 * walks the JSON from the top, and small helpers check type, range and key names as each value is
 * read. A helper that finds a bad value throws Fail, and the single try block in Parse turns that
 * into the error text, so the first problem met is the one reported. Optional keys that are absent
 * leave the defaults of the Scenario structs in place. Tray entries are checked against the shapes
 * held by DataManager, so the tables must be loaded before Parse runs.
 */
#include "tools/sim/Scenario.h"

#include <nlohmann/json.hpp>
#include <set>

#include "core/BoardText.h"
#include "data/Data.h"
#include "data/DataManager.h"

namespace {

using json = nlohmann::json;

// Carries the reason from the depth of a helper up to Parse, which catches it; it never leaves
// that function.
struct Fail {
    std::string why;
};

// Both bounds are inclusive. A number written as 3.0 is refused, because the parser stores it as a
// float.
int64_t Int(const json& j, const std::string& what, int64_t lo, int64_t hi) {
    if (!j.is_number_integer()) throw Fail{what + " must be an integer"};
    int64_t v = j.get<int64_t>();
    // Non-negative integers are stored unsigned, so 9223372036854775808 would already have wrapped
    // to INT64_MIN in v. The seed's full range would accept that, so the original unsigned value
    // is tested first.
    if (j.is_number_unsigned() && j.get<uint64_t>() > (uint64_t)INT64_MAX)
        throw Fail{what + " is out of range"};
    if (v < lo || v > hi)
        throw Fail{what + " must be between " + std::to_string(lo) + " and " + std::to_string(hi)};
    return v;
}

// Returns the same element it was given, not a copy, so callers can loop over the result directly
// while the parsed document is alive.
const json& Array(const json& j, const std::string& what) {
    if (!j.is_array()) throw Fail{what + " must be an array"};
    return j;
}

// A misspelt optional key would otherwise be skipped silently and its default used. Passing this
// check also proves that j is an object, which the key lookups after it rely on.
void OnlyKeys(const json& j, const std::string& what, std::set<std::string> keys) {
    if (!j.is_object()) throw Fail{what + " must be an object"};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!keys.count(it.key())) throw Fail{what + ": unknown key \"" + it.key() + "\""};
}

// Reads one tray entry. The block comes first because the tile count of its shape bounds the coin
// and star indexes: a shape of 4 tiles accepts 0 to 3.
ScenarioSlot Slot(const json& j, const std::string& what, size_t blockCount) {
    OnlyKeys(j, what, {"block", "tileType", "coins", "stars"});
    if (!j.contains("block")) throw Fail{what + ".block is missing"};
    ScenarioSlot s;
    s.block = (int32_t)Int(j["block"], what + ".block", 0, (int64_t)blockCount - 1);
    const auto& blocks = DataManager::data().blocks;
    // blockCount comes from the caller, so the index is checked again against the list that is
    // really indexed below.
    if ((size_t)s.block >= blocks.size()) throw Fail{what + ".block is not in the shape list"};
    size_t tiles = blocks[(size_t)s.block].tiles.size();
    if (j.contains("tileType")) s.tileType = (int32_t)Int(j["tileType"], what + ".tileType", 1, 3);
    if (j.contains("coins"))
        for (const json& c : Array(j["coins"], what + ".coins")) {
            if (!c.is_array() || c.size() != 2)
                throw Fail{what + ".coins entries must be [tileIndex, coinType]"};
            s.coins.emplace_back((int32_t)Int(c[0], what + ".coins tile", 0, (int64_t)tiles - 1),
                                 (int32_t)Int(c[1], what + ".coins type", 1, 2));
        }
    if (j.contains("stars"))
        for (const json& t : Array(j["stars"], what + ".stars"))
            s.stars.push_back((int32_t)Int(t, what + ".stars tile", 0, (int64_t)tiles - 1));
    return s;
}

}  // namespace

std::optional<Scenario> Scenario::Parse(const std::string& text, size_t blockCount,
                                        std::string& error) {
    // The false argument makes malformed text come back as a discarded value instead of an
    // exception.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    try {
        OnlyKeys(j, "scenario",
                 {"seed", "coin", "combo", "putCount", "score", "state", "board", "boardCoins",
                  "boardStars", "steps"});
        Scenario s;
        if (j.contains("seed")) s.seed = Int(j["seed"], "seed", INT64_MIN, INT64_MAX);
        if (j.contains("coin")) s.coin = (int32_t)Int(j["coin"], "coin", 0, INT32_MAX);
        if (j.contains("combo"))
            s.combo = (int32_t)Int(j["combo"], "combo", 0, ConstData::maxCombo);
        if (j.contains("putCount"))
            s.putCount = (int32_t)Int(j["putCount"], "putCount", 0, ConstData::maxPutCount);
        if (j.contains("score")) s.score = Int(j["score"], "score", 0, INT64_MAX);
        if (j.contains("state")) {
            // A value that is not a string simply compares unequal here and ends in the Fail
            // below.
            if (j["state"] == "PLAY_FIRST")
                s.state = GAME_STATE::PLAY_FIRST;
            else if (j["state"] == "PLAY_SECOND")
                s.state = GAME_STATE::PLAY_SECOND;
            else
                throw Fail{"state must be \"PLAY_FIRST\" or \"PLAY_SECOND\""};
        }
        if (j.contains("board")) {
            const json& b = Array(j["board"], "board");
            // An empty array fails too; only leaving the key out gives an empty board.
            if (b.size() != 8) throw Fail{"board must have 8 rows"};
            for (const json& row : b) {
                if (!row.is_string()) throw Fail{"board rows must be strings"};
                s.board.push_back(row.get<std::string>());
            }
            // The probe board is thrown away. Reading into it only checks the rows, which are kept
            // as text in the scenario.
            IngameData probe;
            if (!BoardText::Read(std::span<const std::string>(s.board), probe))
                throw Fail{"board rows must be 8 characters of '.', '1', '2', '3'"};
        }
        if (j.contains("boardCoins"))
            for (const json& c : Array(j["boardCoins"], "boardCoins")) {
                if (!c.is_array() || c.size() != 3)
                    throw Fail{"boardCoins entries must be [x, y, coinType]"};
                s.boardCoins.push_back({(int32_t)Int(c[0], "boardCoins x", 0, 7),
                                        (int32_t)Int(c[1], "boardCoins y", 0, 7),
                                        (int32_t)Int(c[2], "boardCoins coinType", 1, 2)});
            }
        if (j.contains("boardStars"))
            for (const json& c : Array(j["boardStars"], "boardStars")) {
                if (!c.is_array() || c.size() != 2) throw Fail{"boardStars entries must be [x, y]"};
                s.boardStars.push_back({(int32_t)Int(c[0], "boardStars x", 0, 7),
                                        (int32_t)Int(c[1], "boardStars y", 0, 7)});
            }
        if (!j.contains("steps")) throw Fail{"steps is missing"};
        // Counts steps for the messages only, so a fault in the first step is reported under
        // steps[0].
        size_t n = 0;
        for (const json& st : Array(j["steps"], "steps")) {
            std::string what = "steps[" + std::to_string(n++) + "]";
            OnlyKeys(st, what, {"slot", "x", "y", "tray"});
            for (const char* k : {"slot", "x", "y"})
                if (!st.contains(k)) throw Fail{what + "." + k + " is missing"};
            ScenarioStep step;
            step.slot = (int32_t)Int(st["slot"], what + ".slot", 0, 2);
            // Board cells run from 0 to 7; the wider range lets a scenario try drops that miss the
            // board.
            step.x = (int32_t)Int(st["x"], what + ".x", -100, 100);
            step.y = (int32_t)Int(st["y"], what + ".y", -100, 100);
            if (st.contains("tray")) {
                const json& t = Array(st["tray"], what + ".tray");
                if (t.size() != 3) throw Fail{what + ".tray must have 3 entries"};
                // Creates three empty slots, so a null entry needs no work. A tray of three nulls
                // therefore empties the slots, while a missing tray leaves the step without a
                // replacement.
                step.tray.emplace();
                for (size_t i = 0; i < 3; ++i)
                    if (!t[i].is_null())
                        (*step.tray)[i] =
                            Slot(t[i], what + ".tray[" + std::to_string(i) + "]", blockCount);
            }
            s.steps.push_back(std::move(step));
        }
        return s;
    } catch (const Fail& f) {
        error = f.why;
    } catch (const json::exception& e) {
        // Covers errors raised by the JSON library itself. Both handlers fall through to the empty
        // result below.
        error = e.what();
    }
    return std::nullopt;
}
