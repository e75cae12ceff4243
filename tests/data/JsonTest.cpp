/*
 * Converts table rows between JSON text and C++ structs and checks what becomes of input that does
 * not fit. ParseArray separates two kinds of failure: text that is no JSON array clears valid and
 * fills error, while a badly shaped row leaves the result valid and is listed in rowErrors.
 * JsonFull does the same work for free-form values and standard containers.
 */
#include "util/Json.h"

#include <gtest/gtest.h>

#include "data/BlockTable.h"
#include "data/ConstellationMapTableData.h"
#include "data/TileTable.h"

TEST(Json, EmptyArraysBothWays) {
    EXPECT_TRUE(Util::Json::FromJsonArray<TileTable>("[]").empty());
    EXPECT_EQ(Util::Json::ToJson(std::vector<TileTable>{}), "[]");
    EXPECT_EQ(Util::Json::ToJson(std::list<TileTable>{}), "[]");
}

TEST(Json, ArrayTextIsTheEnvelopesValue) {
    EXPECT_EQ(Util::Json::ToJson(std::vector<TileTable>{{1, 2}}), R"([{"x":1,"y":2}])");
    std::string pretty = Util::Json::ToJson(std::vector<TileTable>{{1, 2}}, true);
    // The pretty form begins with a space, and FromJsonArray has to accept it as it stands.
    EXPECT_EQ(pretty.front(), ' ');
    auto back = Util::Json::FromJsonArray<TileTable>(pretty);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].y, 2);
}

TEST(Json, AbsentKeysStayZeroAndUnknownKeysAreIgnored) {
    auto rows = Util::Json::FromJsonArray<BlockTable>(R"([{"index": 4, "colour": "red"}, {}])");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].index, 4);
    EXPECT_TRUE(rows[0].tiles.empty());
    EXPECT_EQ(rows[1].index, 0);
}

TEST(Json, RowsOfTheWrongShapeAreListedNotThrown) {
    auto r = Util::Json::ParseArray<BlockTable>(
        R"([{"index": 1}, {"index": "two"}, 7, {"index": 4294967296}, {"index": 5, "tiles": {}}])");
    ASSERT_TRUE(r.valid);
    ASSERT_EQ(r.rows.size(), 1u);
    // Four rows fail: text for a number, a bare 7, an object in place of the tiles array, and
    // 4294967296, which is 2^32 and would wrap to 0 in 32 bits. Reported positions count input
    // rows from 0, including the sound one.
    ASSERT_EQ(r.rowErrors.size(), 4u);
    EXPECT_EQ(r.rowErrors[0].row, 1u);
    EXPECT_NE(r.rowErrors[0].reason.find("index"), std::string::npos);
    EXPECT_EQ(r.rowErrors[1].row, 2u);
    EXPECT_EQ(r.rowErrors[2].row, 3u);
    EXPECT_EQ(r.rowErrors[3].row, 4u);
}

TEST(Json, InvalidTextIsReportedNotThrown) {
    // The object and null are valid JSON but not arrays, and are refused like broken text.
    for (const char* bad : {"", "[", "{\"a\":1}", "[1,]", "null", "]["}) {
        auto r = Util::Json::ParseArray<TileTable>(bad);
        EXPECT_FALSE(r.valid) << bad;
        EXPECT_FALSE(r.error.empty());
    }
    EXPECT_FALSE(Util::Json::FromJson<TileTable>("[1]"));
    EXPECT_EQ(Util::Json::FromJson<TileTable>(R"({"x": 3})")->x, 3);
}

TEST(Json, PictureRowRoundTripsWithSharedStars) {
    auto rows = Util::Json::FromJsonArray<ConstellationMapTableData>(
        R"([{"index": 2, "name": "Lyra", "stars": [{"index": 1, "size": 1, "x": 5, "y": 6, "start": 1}]}])");
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].stars.size(), 1u);
    EXPECT_TRUE(rows[0].stars[0]->IsBig());
    EXPECT_EQ(
        Util::Json::ToJson(rows),
        R"([{"index":2,"name":"Lyra","stars":[{"index":1,"size":1,"x":5,"y":6,"start":1}]}])");
}

TEST(JsonFull, GenericAndTypedReads) {
    auto v = Util::JsonFull::DeserializeObject(R"({"ko": {"normal001": "보너스"}})");
    ASSERT_TRUE(v.is_object());
    EXPECT_EQ(v["ko"]["normal001"], "보너스");
    // A discarded value is how nlohmann::json marks a failed parse without throwing.
    EXPECT_TRUE(Util::JsonFull::DeserializeObject("{").is_discarded());
    auto m = Util::JsonFull::DeserializeObject<std::map<std::string, int>>(R"({"a": 1})");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->at("a"), 1);
    using Counts = std::map<std::string, int>;
    // This text is valid JSON; the conversion to int fails and gives an empty result.
    EXPECT_FALSE(Util::JsonFull::DeserializeObject<Counts>(R"({"a": "x"})"));
    EXPECT_EQ(Util::JsonFull::SerializeObject(std::vector<int>{1, 2}), "[1,2]");
}
