#pragma once
// The record of one game: what redraws the same blocks (the rules' seed, the star counters at
// the first draw, whether the tutorial's points open it) and every step that changes the board
// or the score, in order. The live game keeps one (IngameData::replay) and the snapshot carries
// it, so a resumed game goes on recording. ReplayCodec writes it as JSON or compact bytes.
#include <cstdint>
#include <vector>

struct ReplayMove {
    enum class KIND : uint8_t {
        PUT,            // slot, x, y
        CONTINUE_COIN,  // the board cleared for coins
        CONTINUE_AD,    // the board cleared for a rewarded ad
        RECOUNT,        // value: the stars the shown constellation still needs
        NEW_BLOCK,      // value: the spawn row a draw unlocked
    };
    KIND kind = KIND::PUT;
    int32_t slot = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t value = 0;

    bool operator==(const ReplayMove&) const = default;
};

class ReplayData {
  public:
    static constexpr int32_t kVersion = 1;
    // Seeds stay below 2^53 so every JSON reader keeps them exact.
    static constexpr uint64_t kSeedMask = (uint64_t{1} << 53) - 1;

    // Starts a new record; the star counters are those the first draw will see.
    void Begin(uint64_t seed, bool tutorial, int32_t starNeed, int32_t starOnTiles, int32_t combo);
    // Ends the record at the game's last score; later steps are not recorded.
    void Finish(int64_t finalScore);
    void Clear();

    void AddPut(int32_t slot, int32_t x, int32_t y);
    void AddContinue(bool byAd);
    void AddRecount(int32_t need);
    void AddNewBlock(int32_t spawnRow);

    bool operator==(const ReplayData&) const = default;

    int32_t version = kVersion;
    uint64_t seed = 0;
    bool tutorial = false;
    int32_t starNeed = 0;
    int32_t starOnTiles = 0;
    int32_t combo = 0;  // the streak the game began with
    int64_t score = 0;
    std::vector<ReplayMove> moves;
    // Recording: between Begin and Finish. A record that was never begun, or whose game came
    // from a snapshot without one, is not `isComplete` and is not offered for watching.
    bool isRecording = false;
    bool isComplete = false;
};
