// Recorded games verify to their scores through the model's own verifier, and every kind of
// edit or damage is refused with its first reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/ModelStartup.h"
#include "core/ReplayCodec.h"
#include "core/ReplayVerifier.h"
#include "core/RuleRandom.h"
#include "data/GameStats.h"
#include "data/ReplayStore.h"
#include "tests/core/GameFixture.h"

namespace {

using json = nlohmann::json;
using SLOT_STATE = SlotData::SLOT_STATE;

// How the player of a recorded game chooses.
enum class STYLE { FIRST_FIT, CLEARS, EMPTIES_BOARD };

// One game played by machine. The want flags do not steer the play: they make the test fail when a
// seed no longer brings the event its case is named for.
struct GameCase {
    const char* name;
    uint64_t seed;  // the views' generator, which picks the rules' seed
    STYLE style;
    bool tutorial;
    int32_t coins;      // 500 or more buys the one continue
    int32_t resumeAt;   // placements before a save and a fresh start; -1 never
    bool wantContinue;  // the case is only meaningful with these in its record
    bool wantNewBlock;
    bool wantPerfect;
};

// Plays games through the real GameManager, one frame at a time, with a tray but no other views.
// Resume and the statistics test replace the node tree, so game and popups must be set again
// whenever root is rebuilt.
class Replays : public GameFixture {
  protected:
    // Plays one whole game and answers its record as JSON.
    std::string PlayGame(const GameCase& c) {
        D().coin(c.coins);
        // Has to come before the game starts, because the rules' seed is drawn from this
        // generator. Seeded later, the same case would record another game.
        Random::InitState(c.seed);
        std::optional<std::string> finished;
        // The end action is what stops the frame loop below: it fills finished with the record as
        // JSON.
        game->SetGameEndAction([&](const ReplayData& r) { finished = ReplayCodec::ToJson(r); });
        if (c.tutorial) {
            G().SetState(GAME_STATE::TUTORIAL);
            game->Init();
        } else {
            StartNewGame();
        }
        int32_t placed = 0;
        // The frame limit turns a game that hangs into a failed expectation instead of a test that
        // never returns.
        for (int frame = 0; frame < 200000 && !finished; ++frame) {
            // placed starts at 0 and only grows, so a resumeAt of -1 never matches. The restart
            // also waits until the tutorial is over and the game is idle.
            if (placed == c.resumeAt && !game->isTutorialMode() && !game->IsBusy()) {
                Resume();
                // Resume has built a new GameManager, which knows nothing of the end action set on
                // the old one. Without this the loop would run to its frame limit.
                game->SetGameEndAction(
                    [&](const ReplayData& r) { finished = ReplayCodec::ToJson(r); });
                // Steps past resumeAt so that the restart happens once. With resumeAt 12 the count
                // goes to 13 here, and from then on runs one ahead of the real placements.
                ++placed;
            }
            bool playing = G().state == GAME_STATE::PLAY_FIRST ||
                           G().state == GAME_STATE::PLAY_SECOND || game->isTutorialMode();
            // A block is dropped only when the game can take one: in play, not paused, nothing
            // running and no popup open. On other turns only the frames advance.
            if (playing && !G().isPause && !game->IsBusy() && popups->IsIdle()) {
                // When nothing fits, no drop is made and the loop keeps running frames, which lets
                // the game go on to its continue or its end by itself.
                if (auto m = Choose(c.style)) {
                    // Read before the drop, since the drop may be the one that finishes the
                    // tutorial. Tutorial placements count neither towards resumeAt nor towards
                    // perfect.
                    bool tutorial = game->isTutorialMode();
                    Drop(m->slot, m->x, m->y);
                    if (game->lastPut().accepted && !tutorial) {
                        ++placed;
                        perfect |= HasFlag(game->lastPut().point.exclamationType,
                                           EXCLAMATION_TYPE::PERFECT);
                    }
                }
            }
            Frames();
        }
        EXPECT_TRUE(finished) << c.name << ": the game did not end";
        return finished.value_or("");
    }

    // The stored game and progress, then a start as after a relaunch.
    void Resume() {
        // Saving comes first: the resets below throw the state in memory away, and Load can then
        // bring back only what was stored. This is what makes the restart a real test of the saved
        // game.
        DataLoader::Save();
        // The old tree goes before the static managers are reset, so no node of it meets the
        // emptied data. game and popups must not be used again until they are reassigned below.
        root.reset();
        RoutineScheduler::StopAll();
        DataManager::ResetForTests();
        EventManager::ResetForTests();
        ConstellationManager::ResetForTests();
        // Loading follows all the resets, and the startup steps follow the loading. A reset after
        // this line would lose the game that is to be resumed.
        DataLoader::Load();
        ModelStartup::InitConstellation();
        GameManager::SetStartState();
        root = std::make_unique<Node>("root");
        root->SetActive(true);
        popups = root->AddChild<HeadlessPopups>();
        game = root->AddChild<GameManager>();
        game->SetViews(nullptr, &tray, nullptr);
        game->SetPopups(popups);
        game->Init();
    }

    // A tray slot and the anchor position for its block. The anchor may lie off the board while
    // the block's cells lie on it.
    struct Move {
        int32_t slot, x, y;
    };
    // Greedy choice of one placement: every fit of every playable slot gets a value and the
    // highest wins. Answers nullopt when nothing fits. It looks one block ahead only, so the same
    // board and tray give the same move.
    std::optional<Move> Choose(STYLE style) {
        BlockGameManager& rules = *game->blockGameManager();
        auto& slots = G().slotData;
        if (game->isTutorialMode()) {
            // The scan starts at -8 because an anchor can be negative. The first position the
            // tutorial accepts is taken, with the block in slot 1.
            for (int32_t x = -8; x < 8; ++x)
                for (int32_t y = -8; y < 8; ++y)
                    if (rules.IsEnablePutBlockTutorial(x, y)) return Move{1, x, y};
            return std::nullopt;
        }
        std::optional<Move> best;
        // Starts below the lowest possible value, 0, so that under FIRST_FIT, where each fit is
        // worth 0, the very first one is taken.
        int32_t bestValue = -1;
        for (int32_t i = 0; i < ConstData::blockCount; ++i) {
            if (slots[i]->state != SLOT_STATE::PUT_ENABLE) continue;
            std::vector<PositionData> fits = rules.GetAllPutBlockData(*slots[i]);
            for (const PositionData& p : fits) {
                int32_t value = 0;
                if (style != STYLE::FIRST_FIT) {
                    const auto& lines = rules.CheckRemoveLine(p.x, p.y, *slots[i]);
                    // Each completed line is worth 1000, so a drop clearing two lines (2000) beats
                    // one clearing a single line (1000).
                    for (const auto& l : lines) value += l.isEnable ? 1000 : 0;
                }
                if (style == STYLE::EMPTIES_BOARD) {
                    // Trial drop on a copy of the board: an emptied board beats everything,
                    // then fewer tiles left.
                    auto saved = G().mapDatas;
                    rules.PutBlock(p.x, p.y, *slots[i]);
                    rules.RemoveLine(rules.GetRemoveLines(p.x, p.y, *slots[i]->blockData));
                    int32_t left = 0;
                    for (const auto& col : G().mapDatas)
                        for (const auto& t : col) left += t.type != TileData::TILE_TYPE::NONE;
                    // Put back before the next candidate is judged. Otherwise the trials would
                    // pile up on each other, and the real drop would meet a board the player never
                    // made.
                    G().mapDatas = saved;
                    // The tile part is at most 64 x 10 = 640, less than one line, so it only
                    // decides between drops that clear equally many lines. One line with 20 tiles
                    // left gives 1000 + 440 = 1440; no line with 5 left gives 590.
                    value += (left == 0 ? 1'000'000 : 0) + (64 - left) * 10;
                }
                // Strictly greater, so among equal values the first found stays: the lower slot,
                // then the order in which the fits are listed.
                if (value > bestValue) {
                    bestValue = value;
                    best = Move{i, p.x, p.y};
                }
            }
        }
        return best;
    }

    // Set by PlayGame once a drop outside the tutorial clears the board. PlayGame does not clear
    // it again, so it covers all games of one test.
    bool perfect = false;
};

// Seeds picked so each case holds what its name says (checked by the want flags).
const GameCase kGames[] = {
    {"first_fit", 1, STYLE::FIRST_FIT, false, 0, -1, false, false, false},
    {"clears", 2, STYLE::CLEARS, false, 0, -1, false, false, false},
    {"continue_and_new_blocks", 5, STYLE::CLEARS, false, 5000, -1, true, true, true},
    {"perfect_clear", 10, STYLE::EMPTIES_BOARD, false, 5000, -1, true, true, true},
    {"after_the_tutorial", 4, STYLE::CLEARS, true, 0, -1, false, false, false},
    {"resumed", 6, STYLE::CLEARS, false, 5000, 12, true, false, false},
    {"resumed_after_the_continue", 5, STYLE::CLEARS, false, 5000, 300, true, true, false},
};

class RecordedGame : public Replays, public ::testing::WithParamInterface<GameCase> {};

// Takes one record through both forms: JSON to the verifier, then JSON to record to link and back.
// Each stage must agree with the score of the live game.
TEST_P(RecordedGame, VerifiesToItsScoreInBothForms) {
    const GameCase& c = GetParam();
    std::string text = PlayGame(c);
    ASSERT_FALSE(text.empty());
    json j = json::parse(text);
    EXPECT_EQ(j["score"].get<int64_t>(), G().score);
    EXPECT_EQ(j["tutorial"].get<bool>(), c.tutorial);
    if (c.wantContinue) {
        EXPECT_NE(text.find("\"continue\""), std::string::npos) << text;
    }
    if (c.wantNewBlock) {
        EXPECT_NE(text.find("\"newBlock\""), std::string::npos) << text;
    }
    if (c.wantPerfect) {
        EXPECT_TRUE(perfect);
    }

    // The verifier leaves the live game and the player's data alone.
    int64_t best = D().bestScore(), score = G().score;
    int32_t coin = D().coin();
    ReplayVerifier::Result r = ReplayVerifier::Verify(text);
    EXPECT_TRUE(r.ok) << r.reason << " at " << r.failedMove;
    EXPECT_EQ(r.score, j["score"].get<int64_t>());
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(D().bestScore(), best);
    EXPECT_EQ(G().score, score);
    EXPECT_EQ(D().coin(), coin);
    // Verification replays a whole game, yet it must not leave event delivery switched on for the
    // live one.
    EXPECT_FALSE(EventManager::IsEnableEvent());

    std::string why;
    auto replay = ReplayCodec::FromJson(text, why);
    ASSERT_TRUE(replay) << why;
    std::string link = ReplayCodec::ToLink(*replay);
    // The URL-safe base64 letters, without the padding sign: a link can stand in an address
    // without escaping.
    EXPECT_EQ(
        link.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
        std::string::npos);
    ReplayVerifier::Result viaLink = ReplayVerifier::VerifyLink(link);
    EXPECT_TRUE(viaLink.ok) << viaLink.reason;
    EXPECT_EQ(viaLink.score, r.score);
    auto back = ReplayCodec::FromLink(link, why);
    ASSERT_TRUE(back) << why;
    // Compared as text, so the link must lose nothing and the JSON writer must give the same bytes
    // for the same record.
    EXPECT_EQ(ReplayCodec::ToJson(*back), text);
}

// The case name becomes the end of the test name, so names must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Games, RecordedGame, ::testing::ValuesIn(kGames),
                         [](const auto& p) { return std::string(p.param.name); });

// One recorded game with a continue and new-block events, edited in every way a forger might.
struct EditCase {
    const char* name;
    void (*edit)(json&);
    const char* reason;  // part of the refusal
};

// Index of the first move at or after from that has the key, or moves.size() when there is none.
// The edits use the index unchecked, so the game they edit must hold such a move.
size_t FindMove(const json& moves, const char* key, size_t from = 0) {
    for (size_t i = from; i < moves.size(); ++i)
        if (moves[i].contains(key)) return i;
    return moves.size();
}

// Each edit starts from a record that verifies and changes one thing. The seed edit flips the
// lowest bit, which always gives another seed: 8 becomes 9, and 9 becomes 8.
const EditCase kEdits[] = {
    {"score_raised", [](json& j) { j["score"] = j["score"].get<int64_t>() + 1; },
     "is not the replayed score"},
    {"move_moved",
     [](json& j) {
         // Eight is the width of the board, so the shift takes every cell of the block off it: a
         // cell in column 0 lands in column 8, past the last column 7.
         auto& m = j["moves"][FindMove(j["moves"], "slot")];
         m["x"] = m["x"].get<int>() + 8;
     },
     "does not fit"},
    {"move_added",
     [](json& j) {
         j["moves"].push_back({{"slot", 0}, {"x", 0}, {"y", 0}});
     },
     "after the game ended"},
    {"move_removed", [](json& j) { j["moves"].erase(FindMove(j["moves"], "slot", 3)); }, ""},
    {"continue_removed", [](json& j) { j["moves"].erase(FindMove(j["moves"], "continue")); },
     "the continue is missing"},
    {"continue_added",
     [](json& j) {
         // At the front the game has only just begun, so there is still room and a continue cannot
         // be due.
         j["moves"].insert(j["moves"].begin(), json::object({{"continue", "ad"}}));
     },
     "while a block still fits"},
    {"new_block_removed", [](json& j) { j["moves"].erase(FindMove(j["moves"], "newBlock")); },
     "new-block event"},
    {"seed_changed", [](json& j) { j["seed"] = j["seed"].get<uint64_t>() ^ 1; }, ""},
    {"unknown_version", [](json& j) { j["version"] = 2; }, "unknown version 2"},
    {"recount_out_of_range",
     [](json& j) {
         // 1 << 30 is 1073741824, which still fits a 32-bit int. The refusal is therefore for an
         // impossible count, not for a number that cannot be read.
         j["moves"].insert(j["moves"].begin(), json::object({{"recount", 1 << 30}}));
     },
     "out of range"},
};

class EditedReplay : public Replays, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditedReplay, IsRefused) {
    const EditCase& c = GetParam();
    // kGames[2] is used because its record holds a continue and new-block events, which several
    // edits need to find.
    std::string text = PlayGame(kGames[2]);
    // The untouched record has to pass first, or the refusal below could not be put down to the
    // edit.
    ASSERT_TRUE(ReplayVerifier::Verify(text).ok);
    json j = json::parse(text);
    c.edit(j);
    ReplayVerifier::Result r = ReplayVerifier::Verify(j.dump());
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_FALSE(r.reason.empty());
    EXPECT_NE(r.reason.find(c.reason), std::string::npos) << r.reason << " at " << r.failedMove;
    // The compact form refuses the same edit (what JSON alone can say is the same reading).
    std::string why;
    // Some edits are already refused while the JSON is read. Then there is no record to write as a
    // link, and this half is skipped.
    if (auto edited = ReplayCodec::FromJson(j.dump(), why)) {
        EXPECT_FALSE(ReplayVerifier::VerifyLink(ReplayCodec::ToLink(*edited)).ok);
    }
}

INSTANTIATE_TEST_SUITE_P(Edits, EditedReplay, ::testing::ValuesIn(kEdits),
                         [](const auto& p) { return std::string(p.param.name); });

struct BadInput {
    const char* name;
    std::string text;
    const char* reason;
};

TEST_F(Replays, DamagedInputIsRefusedWithAReason) {
    std::string good = PlayGame(kGames[1]);
    // The oversized text is all spaces and would also fail as JSON. Expecting the size reason
    // shows that the length is checked before any parsing.
    const BadInput cases[] = {
        {"empty", "", "not JSON"},
        {"garbage", "\x01\x02 not json", "not JSON"},
        {"array", "[1,2]", "not a JSON object"},
        {"truncated", good.substr(0, good.size() / 2), "not JSON"},
        {"huge", std::string(ReplayCodec::kMaxBytes + 1, ' '), "larger than"},
        {"no_moves",
         R"({"version":1,"seed":1,"tutorial":false,"stars":{"need":0,"onTiles":0},"combo":0,"score":0})",
         "\"moves\""},
        {"bad_move",
         R"({"version":1,"seed":1,"tutorial":false,"stars":{"need":0,"onTiles":0},"combo":0,"score":0,"moves":[{"slot":7,"x":0,"y":0}]})",
         "move 0"},
        {"negative_score",
         R"({"version":1,"seed":1,"tutorial":false,"stars":{"need":0,"onTiles":0},"combo":0,"score":-5,"moves":[]})",
         "\"score\""},
        {"string_seed",
         R"({"version":1,"seed":"1","tutorial":false,"stars":{"need":0,"onTiles":0},"combo":0,"score":0,"moves":[]})",
         "\"seed\""},
    };
    for (const BadInput& c : cases) {
        ReplayVerifier::Result r = ReplayVerifier::Verify(c.text);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_NE(r.reason.find(c.reason), std::string::npos) << c.name << ": " << r.reason;
    }
    std::string why;
    auto replay = ReplayCodec::FromJson(good, why);
    ASSERT_TRUE(replay);
    std::string link = ReplayCodec::ToLink(*replay);
    // The surplus and padded cases change the bytes and then encode them again, so the base64
    // itself is valid and the refusal has to come from reading the record.
    const BadInput links[] = {
        {"not_base64url", "ab+/", "not base64url"},
        {"lone_char", link + "A", ""},
        {"cut", link.substr(0, link.size() / 2), "truncated"},
        {"surplus", ReplayCodec::Base64UrlEncode([&] {
             auto b = ReplayCodec::ToBinary(*replay);
             b.push_back(0);
             return b;
         }()),
         "bytes after the last move"},
        {"version", ReplayCodec::Base64UrlEncode({9}), "unknown version 9"},
        // The version written padded (0x81 0x00 for 1): it would write back one byte shorter.
        {"padded_number", ReplayCodec::Base64UrlEncode([&] {
             // The top bit says that another byte follows, and the inserted zero adds 0 x 128, so
             // the number still reads as 1. Accepting it would give one game two different links.
             auto b = ReplayCodec::ToBinary(*replay);
             b[0] = static_cast<uint8_t>(b[0] | 0x80);
             b.insert(b.begin() + 1, uint8_t{0});
             return b;
         }()),
         ""},
    };
    for (const BadInput& c : links) {
        ReplayVerifier::Result r = ReplayVerifier::VerifyLink(c.text);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_NE(r.reason.find(c.reason), std::string::npos) << c.name << ": " << r.reason;
    }
}

// Three games in a row: the statistics count them and are in the store at each game end, and
// the last and the best game are kept to watch again.
TEST_F(Replays, StatisticsAndKeptReplaysAfterAFewGames) {
    std::vector<int64_t> scores;
    std::vector<std::string> texts;
    // kGames[2] comes last because the perfect clear expected below is its own. The order also
    // fixes which record must be kept as the last one.
    const GameCase games[] = {kGames[1], kGames[0], kGames[2]};
    for (const GameCase& c : games) {
        GameCase once = c;
        texts.push_back(PlayGame(once));
        scores.push_back(json::parse(texts.back())["score"].get<int64_t>());
        Settle();
        // Only the node tree is rebuilt. Unlike in Resume, the static data stays, so the
        // statistics go on counting over the three games.
        root.reset();
        root = std::make_unique<Node>("root");
        root->SetActive(true);
        popups = root->AddChild<HeadlessPopups>();
        game = root->AddChild<GameManager>();
        game->SetViews(nullptr, &tray, nullptr);
        game->SetPopups(popups);
        G().SetState(GAME_STATE::NEW_GAME);
    }
    GameStats stored;
    // Read from the store, not from memory, and with no save call in this test: the game end
    // itself must have written it.
    ASSERT_TRUE(stored.FromJson(PlayerPrefs::GetString(SaveKeyString::STATS)));
    EXPECT_EQ(stored.gamesPlayed, 3);
    // Compared in playing order, so the oldest score has to stand first.
    EXPECT_EQ(std::vector<int64_t>(stored.recentScores.begin(), stored.recentScores.end()), scores);
    EXPECT_EQ(stored.best, *std::max_element(scores.begin(), scores.end()));
    EXPECT_NEAR(stored.RecentAverage(), (scores[0] + scores[1] + scores[2]) / 3.0, 1e-9);
    EXPECT_GT(stored.totalLines, 0);
    EXPECT_GE(stored.bestCombo, 1);
    EXPECT_GE(stored.perfectClears, 1);  // the third game holds a perfect clear
    EXPECT_GT(stored.secondsPlayed, 0);
    EXPECT_EQ(stored.ToJson(), GameStats::Instance().ToJson());

    auto last = ReplayStore::Last();
    auto best = ReplayStore::Best();
    ASSERT_TRUE(last && best);
    EXPECT_EQ(ReplayCodec::ToJson(*last), texts.back());
    // max_element gives the first of equal scores, so on a tie the earlier game is expected to
    // stay the best.
    size_t top = std::max_element(scores.begin(), scores.end()) - scores.begin();
    EXPECT_EQ(ReplayCodec::ToJson(*best), texts[top]);
}

TEST(GameStatsRecord, KeepsTheLastFiftyAndRefusesGarbage) {
    GameStats s;
    // Scores 1 to 60 are added and the last fifty stay, 11 to 60, which puts 11 in front. The best
    // and the number of games still cover all sixty.
    for (int i = 1; i <= 60; ++i) s.AddGame(i);
    EXPECT_EQ(s.recentScores.size(), GameStats::kRecentGames);
    EXPECT_EQ(s.recentScores.front(), 11);
    EXPECT_EQ(s.best, 60);
    EXPECT_EQ(s.gamesPlayed, 60);
    GameStats copy;
    EXPECT_TRUE(copy.FromJson(s.ToJson()));
    EXPECT_EQ(copy.ToJson(), s.ToJson());
    for (const char* bad : {"", "[]", "{", "\"x\""}) EXPECT_FALSE(copy.FromJson(bad)) << bad;
    // Text that is an object is accepted even with bad values inside: the negative count reads as
    // 0, and the list of three keeps two entries.
    EXPECT_TRUE(copy.FromJson(R"({"gamesPlayed":-5,"recentScores":[1,"a",-3]})"));
    EXPECT_EQ(copy.gamesPlayed, 0);
    EXPECT_EQ(copy.recentScores.size(), 2u);
}

// Every field and every kind of move survives both forms, off-board anchors included.
TEST(ReplayCodecForms, RoundTripEveryField) {
    ReplayData r;
    // Extremes on purpose: the highest seed the mask allows and a negative number, which a form
    // without signs would lose.
    r.Begin(ReplayData::kSeedMask, true, -3, 7, 41);
    r.AddPut(2, 7, 7);
    r.AddPut(0, -1, -2);
    r.AddRecount(12);
    r.AddNewBlock(30);
    r.AddContinue(false);
    r.AddContinue(true);
    // Larger than 32 bits can hold, so a score cut to an int anywhere on the way would show up
    // here.
    r.Finish(123456789012);
    std::string why;
    auto viaJson = ReplayCodec::FromJson(ReplayCodec::ToJson(r), why);
    ASSERT_TRUE(viaJson) << why;
    EXPECT_EQ(*viaJson, r);
    auto viaLink = ReplayCodec::FromLink(ReplayCodec::ToLink(r), why);
    ASSERT_TRUE(viaLink) << why;
    EXPECT_EQ(*viaLink, r);
}

// The rules' stream is the same on every build: pinned values catch a change of generator or
// of its range mapping, which would break every stored replay.
TEST(RuleRandom, DrawsArePinned) {
    RuleRandom r(42);
    std::vector<int32_t> got;
    for (int i = 0; i < 6; ++i) got.push_back(r.Range(0, 100));
    RuleRandom again(42);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(again.Range(0, 100), got[i]);
    EXPECT_EQ(got, (std::vector<int32_t>{76, 41, 44, 26, 95, 40}));
    // An empty or reversed range answers its lower argument: 5 for (5, 5) and 7 for (7, 3).
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(7, 3), 7);
    // The width of this range is 2^32 - 1, more than an int32_t holds, so it must be computed in a
    // wider or unsigned type. The upper bound is exclusive, hence the strict comparison.
    int32_t wide = r.Range(INT32_MIN, INT32_MAX);
    EXPECT_LT(wide, INT32_MAX);
}

}  // namespace
