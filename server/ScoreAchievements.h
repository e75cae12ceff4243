#pragma once
// The score achievements: each row of the achieve_score table names a configured achievement
// id (Config/gpgs) and the score that unlocks it. Only verified scores unlock them.
#include <cstdint>
#include <string>
#include <vector>

class ScoreAchievements {
  public:
    struct Row {
        std::string id;  // the configured id, as the game reports it
        int64_t score = 0;
    };
    // Reads resDir/Table/achieve_score.json and resDir/Config/gpgs.json; a row whose key has
    // no configured id is left out. Answers false (and keeps nothing) when a file is unusable.
    bool Load(const std::string& resDir);
    std::vector<std::string> UnlockedBy(int64_t score) const;
    const std::vector<Row>& rows() const { return m_rows; }

  private:
    std::vector<Row> m_rows;
};
