/*
 * Loads the game's tables through DataLoader and checks which rows survive, what is logged and
 * whether a game can start. Tests with faulty tables first switch to a private resource root, then
 * write or remove files, start a Debug::Capture and call Load, in that order, because Load reads
 * from the current root and the capture must exist before the lines it is to count. Results are
 * read from the static DataManager, which the fixture resets around each test. An unsound row
 * costs itself and the rows that refer to it, whereas IsPlayable judges whether enough is left to
 * play.
 */
#include <gtest/gtest.h>

#include "DataTestFixture.h"
#include "data/Data.h"
#include "data/DataLoader.h"
#include "data/SaveKeyString.h"
#include "data/Table.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

namespace {

class TableLoadTest : public DataTestFixture {};

// The smallest useful block table: a single cell and a pair, with indexes 1 and 2 for the spawn
// rows of the tests to refer to.
constexpr const char* kTwoBlocks =
    R"([{"index": 1, "tiles": [{"x": 0, "y": 0}]},
        {"index": 2, "tiles": [{"x": 0, "y": 0}, {"x": 1, "y": 0}]}])";

}  // namespace

// Leaves the resource root as it is, so these checks apply to the real table files. Whoever edits
// those files has to keep the rules below.
TEST_F(TableLoadTest, ShippedTablesLoadCleanAndPlayable) {
    Debug::Capture cap;
    DataLoader::Load();
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(cap.errors().empty()) << cap.errors().front();
    const Table& t = DataManager::table();
    EXPECT_TRUE(DataLoader::IsPlayable());
    EXPECT_GE(t.constellationTables.size(), 12u);
    EXPECT_EQ(t.constellationMapTables.size(), t.constellationTables.size());
    ASSERT_EQ(t.dailyBonusTables.size(), 7u);
    for (const auto& d : t.dailyBonusTables) EXPECT_EQ(d->reward % 25, 0);
    ASSERT_EQ(t.achieveScoreTables.size(), 30u);
    for (const auto& a : t.achieveScoreTables) {
        // The id has to end in the score it stands for: a score of 3000 needs an id whose last
        // four characters are 3000. This catches rows whose score and id were mixed up.
        std::string digits = std::to_string(a->score);
        EXPECT_EQ(a->id.substr(a->id.size() - digits.size()), digits) << a->id;
    }
    // Constellations number 1, 2, 3 ... in play order, with rising needs and rewards, and
    // every picture fits the panel (50 x 30 picture units).
    for (size_t i = 0; i < t.constellationTables.size(); ++i) {
        const auto& c = *t.constellationTables[i];
        EXPECT_EQ(c.index, static_cast<int32_t>(i) + 1);
        // Stops the test here if the constellation has no picture, because the loop below
        // dereferences the same lookup.
        ASSERT_NE(t.GetConstellationMapTable(c.index), nullptr);
        for (const auto& s : t.GetConstellationMapTable(c.index)->stars) {
            EXPECT_GE(s->x, 0);
            EXPECT_LE(s->x, 50);
            EXPECT_GE(s->y, 0);
            EXPECT_LE(s->y, 30);
        }
        if (i > 0) {
            const auto& prev = *t.constellationTables[i - 1];
            // The reward must rise strictly from one constellation to the next, while the star
            // needs may stay level.
            EXPECT_GT(c.reward, prev.reward);
            EXPECT_GE(c.needstar_s, prev.needstar_s);
            EXPECT_GE(c.needstar_l, prev.needstar_l);
        }
    }
}

TEST_F(TableLoadTest, MissingTableIsLoggedAndTheOthersStillLoad) {
    UsePrivateTables();
    RemoveTable("probability");
    Debug::Capture cap;
    DataLoader::Load();
    EXPECT_EQ(cap.Count("No file path : probability"), 1u);
    EXPECT_TRUE(DataManager::table().spwanTables.empty());
    EXPECT_FALSE(DataManager::table().blockTables.empty());
    EXPECT_FALSE(DataManager::table().constellationTables.empty());
    // Load also fills the constellation entries of the player's data. Finding them shows that it
    // went on to that step after the failed table.
    EXPECT_FALSE(DataManager::data().constellationDatas.empty());
    // Without spawn rows there is nothing to offer the player, even though the blocks themselves
    // loaded.
    EXPECT_FALSE(DataLoader::IsPlayable());
}

TEST_F(TableLoadTest, ATablePathThatIsNoFileIsRefusedAsMissing) {
    UsePrivateTables();
    // The copied file has to go first, since neither a folder nor a FIFO can be created at a path
    // that is already taken.
    RemoveTable("block");
    std::filesystem::create_directories(m_dir / "res" / "Table" / "block.json");
    RemoveTable("probability");
    // Opening a FIFO for reading normally blocks until a writer opens it, and here none does. A
    // loader that opened the path without checking its type would hang the test.
    ASSERT_EQ(::mkfifo((m_dir / "res" / "Table" / "probability.json").c_str(), 0644), 0);
    Debug::Capture cap;
    DataLoader::Load();  // neither aborts on the folder nor waits on the FIFO
    EXPECT_EQ(cap.Count("No file path : block"), 1u);
    EXPECT_EQ(cap.Count("No file path : probability"), 1u);
    // Both tables count as missing, but this text also says why, which tells a wrong file type
    // from an absent file.
    EXPECT_EQ(cap.Count("is not a regular file"), 2u);
    EXPECT_TRUE(DataManager::table().blockTables.empty());
    EXPECT_FALSE(DataLoader::IsPlayable());
}

TEST_F(TableLoadTest, ConstellationsBeyondTheStoredProgressBoundAreLeftOut) {
    // One bound for both sides: what the tables may hold is what the progress store keeps.
    constexpr size_t kBound = Table::kMaxConstellationStars;
    // Ties the table limit to the record limit of the save format at compile time. If one were
    // raised alone, the tables could hold more stars than the progress record can keep.
    static_assert(kBound == Util::Serializer<ConstellationStarSaveDatas>::kMaxRecords);
    // Fills the static table by hand and runs the consistency check directly, so no files of this
    // size are needed.
    Table& t = DataManager::table();
    t.constellationMapTables.clear();
    t.constellationTables.clear();
    // Integer division plus one makes four pictures exceed the bound whatever its remainder, while
    // three still fit a bound of this size. With a bound of 1000 it would be 251 stars each: 753
    // after three pictures, 1004 after four.
    const size_t perPicture = kBound / 4 + 1;  // the fourth picture passes the bound
    for (int32_t c = 1; c <= 5; ++c) {
        ConstellationMapTableData m;
        m.index = c;
        for (size_t s = 0; s < perPicture; ++s) {
            auto star = std::make_shared<ConstellationMapStarTableData>();
            star->index = static_cast<int32_t>(s) + 1;
            m.stars.push_back(star);
        }
        t.constellationMapTables.push_back(std::move(m));
        auto row = std::make_shared<ConstellationTableData>();
        row->index = c;
        t.constellationTables.push_back(row);
    }
    Debug::Capture cap;
    t.CheckConsistency();
    // Rows count from 0, so the logged row 3 is the fourth constellation. The fifth is left out as
    // well, which leaves three.
    EXPECT_EQ(t.constellationTables.size(), 3u);
    EXPECT_EQ(cap.Count("Table constellation_name row 3"), 1u);

    // Progress for every star the tables may hold is stored and read back whole.
    ConstellationStarSaveDatas list;
    // Exactly as many records as the bound allows, so an off-by-one in the reader's limit would
    // refuse the list. Dividing by 1000 puts the records in groups, and i keeps each one distinct.
    for (size_t i = 0; i < kBound; ++i)
        list.push_back(std::make_shared<ConstellationStarSaveData>(
            ConstellationStarSaveData{static_cast<int32_t>(i / 1000), static_cast<int32_t>(i), 1}));
    auto back = Util::Serialization::GetDeserialize<ConstellationStarSaveDatas>(
        Util::Serialization::GetSerializeToString(list));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), kBound);
}

TEST_F(TableLoadTest, InvalidJsonGivesAnEmptyTableWithOneLine) {
    UsePrivateTables();
    WriteTable("constellation_name", "[{\"index\": 1,");
    // This is valid JSON, but an object where an array of rows is expected, so it gets its own
    // message and not the one for broken text.
    WriteTable("dailyBonus", R"({"index": 1, "reward": 25})");
    Debug::Capture cap;
    DataLoader::Load();
    EXPECT_EQ(cap.Count("Table constellation_name: invalid JSON"), 1u);
    EXPECT_EQ(cap.Count("Table dailyBonus: top level is not an array"), 1u);
    EXPECT_TRUE(DataManager::table().constellationTables.empty());
    EXPECT_TRUE(DataManager::data().constellationDatas.empty());
    EXPECT_TRUE(DataManager::data().dailyBonusRewards.empty());
    // Neither constellations nor daily bonuses are needed to start a game; losing both tables
    // still leaves it playable.
    EXPECT_TRUE(DataLoader::IsPlayable());
}

// One faulty table and its expected outcome. The text replaces the whole table, and soundRows is
// the number of rows that must remain in that table, not in those that refer to it.
struct FaultCase {
    const char* table;
    const char* text;
    const char* expectedLine;  // with the table name and the row position
    size_t soundRows;
    // In the first case block 2 has no tiles and is dropped, so the spawn row for index 2 names no
    // block and is logged too, which makes 2. When the sole picture is dropped, both constellation
    // rows lose theirs, which makes 3.
    size_t errorLines = 1;  // more when a left-out row leaves others without a partner
};

// The case has no name of its own, so the expected log line identifies it in test output.
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.expectedLine;
}

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class TableFault : public DataTestFixture, public testing::WithParamInterface<FaultCase> {};

TEST_P(TableFault, UnsoundRowIsLoggedAndLeftOut) {
    const FaultCase& c = GetParam();
    UsePrivateTables();
    // Writes small tables whose references agree: two blocks with two spawn rows, two
    // constellations with two pictures. Any further error line then comes from the case. Tables
    // not written here keep their shipped content.
    WriteTable("block", kTwoBlocks);
    WriteTable("probability",
               R"([{"index": 1, "probability": 5, "reach_score": 0},
                   {"index": 2, "probability": 5, "reach_score": 10}])");
    WriteTable("constellation_name",
               R"([{"index": 1, "reward": 5, "needstar_s": 1, "needstar_l": 2},
                   {"index": 2, "reward": 6, "needstar_s": 1, "needstar_l": 2}])");
    WriteTable("constellation", R"([{"index": 1, "stars": [{"index": 1, "start": 1}]},
                                    {"index": 2, "stars": [{"index": 1, "start": 1}]}])");
    // Must come after the sound tables, because it replaces one of them and would otherwise be
    // overwritten.
    WriteTable(c.table, c.text);
    Debug::Capture cap;
    DataLoader::Load();
    EXPECT_EQ(cap.Count(c.expectedLine), 1u) << (cap.errors().empty() ? "" : cap.errors()[0]);
    // Besides finding the expected line once, this limits the total, so a fault that sets off
    // unplanned messages fails the case.
    EXPECT_EQ(cap.errors().size(), c.errorLines);
    const Table& t = DataManager::table();
    std::string name = c.table;
    // The last branch takes whatever name is left, which for these cases is achieve_score. A case
    // for a new table needs its own branch, or the wrong rows are counted.
    size_t rows = name == "block"                ? t.blockTables.size()
                  : name == "probability"        ? t.spwanTables.size()
                  : name == "constellation"      ? t.constellationMapTables.size()
                  : name == "constellation_name" ? t.constellationTables.size()
                  : name == "dailyBonus"         ? t.dailyBonusTables.size()
                                                 : t.achieveScoreTables.size();
    EXPECT_EQ(rows, c.soundRows);
}

// Several cases mark a limit. Columns 0 to 10 span 11 and are refused, while rows -9 to 0 span 10
// and pass. Two weights of 2000000000 add up to 4000000000, which fits 32 unsigned bits but not
// the signed maximum of 2147483647, so the second row goes. For a repeated index the first row is
// kept. A constellation row without its picture is an error, but a picture without its
// constellation row adds no line.
INSTANTIATE_TEST_SUITE_P(
    Rows, TableFault,
    testing::Values(
        FaultCase{"block",
                  R"([{"index": 1, "tiles": [{"x": 0, "y": 0}]}, {"index": 2, "tiles": []}])",
                  "Table block row 1: the shape has no tiles", 1, 2},
        FaultCase{"block",
                  R"([{"index": 1, "tiles": [{"x": 0, "y": 0}, {"x": 10, "y": 0}]},
                      {"index": 2, "tiles": [{"x": 0, "y": 0}]}])",
                  "Table block row 0: the shape spans 11 columns", 1, 2},
        FaultCase{"block",
                  R"([{"index": 1, "tiles": [{"x": 0, "y": 0}]},
                      {"index": 1, "tiles": [{"x": 0, "y": 1}]},
                      {"index": 2, "tiles": [{"x": 2, "y": -9}, {"x": 2, "y": 0}]}])",
                  "Table block row 1: index 1 is used twice", 2},
        FaultCase{
            "block",
            R"([{"index": 1, "tiles": [{"x": "0", "y": 0}]}, {"index": 2, "tiles": [{"x": 0}]}])",
            "Table block row 0: field 'x' is not an integer", 1, 2},
        FaultCase{"probability",
                  R"([{"index": 1, "probability": 5, "reach_score": 0},
                      {"index": 9, "probability": 5, "reach_score": 10}])",
                  "Table probability row 1: index 9 names no block", 1},
        FaultCase{"probability",
                  R"([{"index": 1, "probability": 5, "reach_score": 0},
                      {"index": 2, "probability": -5, "reach_score": 10}])",
                  "Table probability row 1: probability -5 is negative", 1},
        FaultCase{"probability",
                  R"([{"index": 1, "probability": 2000000000, "reach_score": 0},
                      {"index": 2, "probability": 2000000000, "reach_score": 10}])",
                  "Table probability row 1: the weights add up to more than 32 bits", 1},
        FaultCase{"constellation",
                  R"([{"index": 1, "stars": [{"index": 1, "start": 1}, {"index": 2, "start": 7}]},
                      {"index": 2, "stars": [{"index": 1, "start": 1}]}])",
                  "Table constellation row 0: the line to star 2 starts at star 7", 1, 2},
        FaultCase{
            "constellation",
            R"([{"index": 1, "stars": [{"index": 1, "start": 1}]}, {"index": 2, "stars": []}])",
            "Table constellation row 1: the picture has no stars", 1, 2},
        FaultCase{
            "constellation",
            R"([{"index": 1, "stars": [{"index": 1, "start": 1}, {"index": 1, "start": 1}]}])",
            "Table constellation row 0: star 1 is listed twice", 0, 3},
        FaultCase{"constellation_name",
                  R"([{"index": 1, "reward": 5, "needstar_s": 1, "needstar_l": 2},
                      {"index": 1, "reward": 5, "needstar_s": 1, "needstar_l": 2}])",
                  "Table constellation_name row 1: index 1 is used twice", 1},
        FaultCase{"constellation_name",
                  R"([{"index": 1, "reward": 5, "needstar_s": -1, "needstar_l": 2}])",
                  "Table constellation_name row 0: star needs -1 and 2", 0},
        FaultCase{"dailyBonus",
                  R"([{"index":1,"reward":25},{"index":2,"reward":25},{"index":3,"reward":25},
                      {"index":4,"reward":25},{"index":5,"reward":25},{"index":6,"reward":25},
                      {"index":7,"reward":25},{"index":8,"reward":25}])",
                  "Table dailyBonus row 7: more than 7 days", 7},
        FaultCase{"achieve_score", R"([{"index": 1, "score": 3000, "id": ""}])",
                  "Table achieve_score row 0: the achievement id is empty", 0}));

TEST_F(TableLoadTest, SpawnRowsFollowTheirBlockWhenAnEarlierBlockIsLeftOut) {
    UsePrivateTables();
    // Block 2 is dropped for having no tiles, so block 3 moves from the third position to the
    // second. A spawn row still saying 3 would point past the end of a list of two.
    WriteTable("block", R"([{"index": 1, "tiles": [{"x": 0, "y": 0}]},
                            {"index": 2, "tiles": []},
                            {"index": 3, "tiles": [{"x": 0, "y": 0}, {"x": 0, "y": 1}]}])");
    WriteTable("probability", R"([{"index": 1, "probability": 5, "reach_score": 0},
                                  {"index": 3, "probability": 5, "reach_score": 0}])");
    Debug::Capture cap;
    DataLoader::Load();
    const auto& spawn = DataManager::table().spwanTables;
    const auto& blocks = DataManager::data().blocks;
    // Both sizes are asserted because the lines below index into the two lists, the second time
    // with a value read from the first.
    ASSERT_EQ(spawn.size(), 2u);
    ASSERT_EQ(blocks.size(), 2u);
    // Spawn index is a 1-based position in the block list: the two-tile shape is now second.
    EXPECT_EQ(spawn[1].index, 2);
    EXPECT_EQ(blocks[spawn[1].index - 1].tiles.size(), 2u);
}

struct PlayableCase {
    const char* name;
    const char* blocks;
    const char* spawn;
    bool playable;
};

void PrintTo(const PlayableCase& c, std::ostream* os) {
    *os << c.name;
}

class Playable : public DataTestFixture, public testing::WithParamInterface<PlayableCase> {};

TEST_P(Playable, DetectsTablesThatCannotGiveAGame) {
    UsePrivateTables();
    WriteTable("block", GetParam().blocks);
    WriteTable("probability", GetParam().spawn);
    // Has to be set before Load. With the tutorial still ahead, these two-block tables would be
    // judged unplayable for lack of its shapes, which would hide the result under test.
    PlayerPrefs::SetInt(SaveKeyString::TUTORIAL, 1);  // these tables have no tutorial shapes
    Debug::Capture cap;
    DataLoader::Load();
    EXPECT_EQ(DataLoader::IsPlayable(), GetParam().playable) << GetParam().name;
}

namespace {
// The shipped block table with `change` applied to its rows.
std::string ShippedBlocks(const std::string& root,
                          const std::function<void(nlohmann::json&)>& change) {
    // Reads the file under the root it is given, which the caller sets to the shipped one, so each
    // change starts from unmodified rows. An absent or broken file makes parse throw instead of
    // giving an empty table.
    std::ifstream in(root + "/Table/block.json");
    nlohmann::json rows = nlohmann::json::parse(in);
    change(rows);
    return rows.dump();
}
}  // namespace

// A pending tutorial raises the demands on the block table: the shapes it takes by position must
// exist, fit the board's width and land on free cells. The changed rows are acceptable as table
// rows, so it is the tutorial check that has to notice them.
TEST_F(TableLoadTest, ATutorialAheadNeedsItsShapesFittingItsBoards) {
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> change;
        bool playable;
    };
    nlohmann::json wide = nlohmann::json::array();
    // Columns 0 to 9 make a span of 10, which the table check still accepts, but the board is 8
    // cells wide and cannot take it.
    for (int x = 0; x < 10; ++x) wide.push_back({{"x", x}, {"y", 0}});
    const Case cases[] = {
        {"shipped", [](nlohmann::json&) {}, true},
        // Shapes are taken by position: dropping rows leaves too few for the later steps.
        {"too few shapes", [](nlohmann::json& r) { r.erase(r.begin() + 20, r.end()); }, false},
        {"first step's shape ten cells wide", [&](nlohmann::json& r) { r[20]["tiles"] = wide; },
         false},
        {"a shape that lands on a filled cell",
         [](nlohmann::json& r) {
             // Two cells with a gap at y 1. nlohmann::json turns the inner braces into objects and
             // the outer list into an array, the same form as in the table file.
             r[1]["tiles"] = {{{"x", 0}, {"y", 0}}, {{"x", 0}, {"y", 2}}};
         },
         false},
    };
    for (const Case& c : cases) {
        // Copies the shipped tables over the private ones again, so a change made for the previous
        // case does not carry over. The root remembered by the fixture stays the shipped one
        // throughout.
        UsePrivateTables();
        WriteTable("block", ShippedBlocks(m_oldRoot, c.change));
        // Loads each table with the tutorial ahead and then behind. A spoiled table must give
        // false and then true, the shipped one true both times.
        for (int done : {0, 1}) {
            // Clears the tables and data of the previous pass and opens an empty store before the
            // flag is written; Load must come last so that it sees the flag.
            ResetStatics();
            PlayerPrefs::OpenInMemory();
            PlayerPrefs::SetInt(SaveKeyString::TUTORIAL, done);
            Debug::Capture cap;
            DataLoader::Load();
            // Once the tutorial is done its shapes no longer matter.
            EXPECT_EQ(DataLoader::IsPlayable(), c.playable || done == 1)
                << c.name << ", tutorial done " << done;
        }
    }
}

// A game needs at least one sound block and a positive total weight among the rows reachable at
// score 0. Weight 4 at reach_score 50 does not help a new game, but the same weight at 0 does,
// even behind a row of weight 0, so it is the sum that counts and not the first row. With its
// block dropped as unsound, a spawn row has nothing to name.
INSTANTIATE_TEST_SUITE_P(
    Tables, Playable,
    testing::Values(PlayableCase{"sound", kTwoBlocks,
                                 R"([{"index": 1, "probability": 1, "reach_score": 0}])", true},
                    PlayableCase{"no blocks", "[]",
                                 R"([{"index": 1, "probability": 1, "reach_score": 0}])", false},
                    PlayableCase{"every block unsound", R"([{"index": 1, "tiles": []}])",
                                 R"([{"index": 1, "probability": 1, "reach_score": 0}])", false},
                    PlayableCase{"empty spawn table", kTwoBlocks, "[]", false},
                    PlayableCase{"nothing at score 0", kTwoBlocks,
                                 R"([{"index": 1, "probability": 1, "reach_score": 100}])", false},
                    PlayableCase{"zero weight at score 0", kTwoBlocks,
                                 R"([{"index": 1, "probability": 0, "reach_score": 0},
                         {"index": 2, "probability": 4, "reach_score": 50}])",
                                 false},
                    PlayableCase{"weight after a zero row", kTwoBlocks,
                                 R"([{"index": 1, "probability": 0, "reach_score": 0},
                         {"index": 2, "probability": 4, "reach_score": 0}])",
                                 true}));
