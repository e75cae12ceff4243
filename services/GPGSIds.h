#pragma once
// The game service's entry ids: the one leaderboard and the score achievements. Their values
// are configuration ("Config/gpgs"); Load() reads them, and a missing file or key keeps the
// built-in value, so every report still names a real entry.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class GPGSIds {
  public:
    static inline std::string leaderboard_rank = "orrivale.leaderboard.rank";
    static inline std::string achievement_score_3000 = "orrivale.achievement_score_3000";
    static inline std::string achievement_score_4500 = "orrivale.achievement_score_4500";
    static inline std::string achievement_score_6000 = "orrivale.achievement_score_6000";
    static inline std::string achievement_score_8000 = "orrivale.achievement_score_8000";
    static inline std::string achievement_score_10000 = "orrivale.achievement_score_10000";
    static inline std::string achievement_score_13000 = "orrivale.achievement_score_13000";
    static inline std::string achievement_score_17000 = "orrivale.achievement_score_17000";
    static inline std::string achievement_score_22000 = "orrivale.achievement_score_22000";
    static inline std::string achievement_score_27000 = "orrivale.achievement_score_27000";
    static inline std::string achievement_score_33000 = "orrivale.achievement_score_33000";
    static inline std::string achievement_score_40000 = "orrivale.achievement_score_40000";
    static inline std::string achievement_score_50000 = "orrivale.achievement_score_50000";
    static inline std::string achievement_score_60000 = "orrivale.achievement_score_60000";
    static inline std::string achievement_score_70000 = "orrivale.achievement_score_70000";
    static inline std::string achievement_score_80000 = "orrivale.achievement_score_80000";
    static inline std::string achievement_score_90000 = "orrivale.achievement_score_90000";
    static inline std::string achievement_score_100000 = "orrivale.achievement_score_100000";
    static inline std::string achievement_score_200000 = "orrivale.achievement_score_200000";
    static inline std::string achievement_score_400000 = "orrivale.achievement_score_400000";
    static inline std::string achievement_score_800000 = "orrivale.achievement_score_800000";
    static inline std::string achievement_score_1600000 = "orrivale.achievement_score_1600000";
    static inline std::string achievement_score_3200000 = "orrivale.achievement_score_3200000";
    static inline std::string achievement_score_6400000 = "orrivale.achievement_score_6400000";
    static inline std::string achievement_score_13000000 = "orrivale.achievement_score_13000000";
    static inline std::string achievement_score_50000000 = "orrivale.achievement_score_50000000";
    static inline std::string achievement_score100000000 = "orrivale.achievement_score100000000";
    static inline std::string achievement_score_1000000000 =
        "orrivale.achievement_score_1000000000";
    static inline std::string achievement_score_2000000000 =
        "orrivale.achievement_score_2000000000";
    static inline std::string achievement_score_3000000000 =
        "orrivale.achievement_score_3000000000";
    static inline std::string achievement_score_40000000000 =
        "orrivale.achievement_score_40000000000";

    // Reads "Config/gpgs" once per call; answers false when the file is missing or broken.
    static bool Load();
    // Every achievement id with its configuration key, in the declared order.
    static std::vector<std::pair<std::string_view, std::string*>> Achievements();
};
