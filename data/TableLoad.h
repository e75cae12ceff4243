#pragma once
// Descriptors that bind a Table member to its resource "Table/{path}". Each kind parses its
// own record type and refuses unsound rows (logged with table, row position and reason); the
// sound rows load in file order.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "data/AchieveScoreTable.h"
#include "data/BlockTable.h"
#include "data/ConstellationMapTableData.h"
#include "data/ConstellationTableData.h"
#include "data/DailyBonusTable.h"
#include "data/SpwanTable.h"
#include "util/Json.h"

class TableLoad {
  public:
    explicit TableLoad(std::string path_) : path(std::move(path_)) {}
    virtual ~TableLoad() = default;

    std::string path;  // file name under "Table", without extension

    // The resource text, or nothing with the line "No file path : {path}".
    std::optional<std::string> LoadText() const;

  protected:
    void LogRowFault(size_t row, std::string_view reason) const;
    void LogTableFault(std::string_view reason) const;
};

// Row: the JSON record; Stored: what the member holds per row (the row itself, or a shared
// pointer to it for rows that run-time objects keep).
template <typename Row, typename Stored = Row>
class TableLoadOf : public TableLoad {
  public:
    using Value = std::vector<Stored>;
    using TableLoad::TableLoad;

    // The sound rows of `text`; invalid JSON gives no rows.
    Value GetValue(std::string_view text) const {
        Value out;
        auto parsed = Util::Json::ParseArray<Row>(text);
        if (!parsed.valid) {
            LogTableFault(parsed.error);
            return out;
        }
        BeginRows();
        // Positions are file positions: a row that failed to parse still counts.
        size_t next = 0;
        std::vector<Row> accepted;
        accepted.reserve(parsed.rows.size());
        size_t errorAt = 0;
        for (size_t position = 0; next < parsed.rows.size(); ++position) {
            if (errorAt < parsed.rowErrors.size() && parsed.rowErrors[errorAt].row == position) {
                LogRowFault(position, parsed.rowErrors[errorAt].reason);
                ++errorAt;
                continue;
            }
            Row& row = parsed.rows[next++];
            std::string fault = CheckRow(row, accepted);
            if (!fault.empty()) {
                LogRowFault(position, fault);
                continue;
            }
            accepted.push_back(std::move(row));
        }
        for (; errorAt < parsed.rowErrors.size(); ++errorAt)
            LogRowFault(parsed.rowErrors[errorAt].row, parsed.rowErrors[errorAt].reason);
        out.reserve(accepted.size());
        for (auto& r : accepted) {
            if constexpr (std::is_same_v<Stored, Row>)
                out.push_back(std::move(r));
            else
                out.push_back(std::make_shared<const Row>(std::move(r)));
        }
        return out;
    }

    // Descriptor read: nothing when the resource is missing (the member stays as it is).
    std::optional<Value> Read() const {
        auto text = LoadText();
        if (!text) return std::nullopt;
        return GetValue(*text);
    }

  protected:
    // Why the row is unsound given the rows accepted before it; empty when it is sound.
    virtual std::string CheckRow(const Row&, const std::vector<Row>&) const { return {}; }
    // Called before the first row of each read: loaders that remember rows start afresh.
    virtual void BeginRows() const {}
};

// The indexes of the rows accepted so far, so a repeat is found without a scan.
class SeenIndexes {
  public:
    void Clear() { m_seen.clear(); }
    // False when the index was seen before.
    bool Add(int32_t index) { return m_seen.insert(index).second; }

  private:
    std::unordered_set<int32_t> m_seen;
};

class SpwanLoad : public TableLoadOf<SpwanTable> {
  public:
    explicit SpwanLoad(std::string p = "probability") : TableLoadOf(std::move(p)) {}

  protected:
    std::string CheckRow(const SpwanTable& row, const std::vector<SpwanTable>&) const override;
};

class BlockLoad : public TableLoadOf<BlockTable> {
  public:
    // A shape wider or taller than this is refused; so is a block of more tiles than this.
    static constexpr int32_t kMaxShapeSpan = 10;
    static constexpr size_t kMaxTiles = 64;
    static constexpr int32_t kMaxOffset = 100;

    explicit BlockLoad(std::string p = "block") : TableLoadOf(std::move(p)) {}

  protected:
    std::string CheckRow(const BlockTable& row,
                         const std::vector<BlockTable>& accepted) const override;
    void BeginRows() const override { m_indexes.Clear(); }

  private:
    mutable SeenIndexes m_indexes;
};

class DailyBonusLoad : public TableLoadOf<DailyBonusTable, std::shared_ptr<const DailyBonusTable>> {
  public:
    static constexpr size_t kMaxDays = 7;  // the strip has seven places
    explicit DailyBonusLoad(std::string p = "dailyBonus") : TableLoadOf(std::move(p)) {}

  protected:
    std::string CheckRow(const DailyBonusTable& row,
                         const std::vector<DailyBonusTable>& accepted) const override;
};

class ConstellationMapLoad : public TableLoadOf<ConstellationMapTableData> {
  public:
    explicit ConstellationMapLoad(std::string p = "constellation") : TableLoadOf(std::move(p)) {}

  protected:
    std::string CheckRow(const ConstellationMapTableData& row,
                         const std::vector<ConstellationMapTableData>& accepted) const override;
    void BeginRows() const override { m_indexes.Clear(); }

  private:
    mutable SeenIndexes m_indexes;
};

class ConstellationLoad
    : public TableLoadOf<ConstellationTableData, std::shared_ptr<const ConstellationTableData>> {
  public:
    explicit ConstellationLoad(std::string p = "constellation_name") : TableLoadOf(std::move(p)) {}

  protected:
    std::string CheckRow(const ConstellationTableData& row,
                         const std::vector<ConstellationTableData>& accepted) const override;
    void BeginRows() const override { m_indexes.Clear(); }

  private:
    mutable SeenIndexes m_indexes;
};

class AchieveScoreLoad
    : public TableLoadOf<AchieveScoreTable, std::shared_ptr<const AchieveScoreTable>> {
  public:
    explicit AchieveScoreLoad(std::string p = "achieve_score") : TableLoadOf(std::move(p)) {}

  protected:
    std::string CheckRow(const AchieveScoreTable& row,
                         const std::vector<AchieveScoreTable>& accepted) const override;
};
