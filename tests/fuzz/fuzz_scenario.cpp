// Replay scenario files as the simulator and --scenario read them: parsing never throws or
// crashes, and an accepted scenario holds only values a game can take.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "core/ConstData.h"
#include "data/Data.h"
#include "data/DataLoader.h"
#include "data/DataManager.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "tools/sim/Scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzCheck::QuietOnce();
    // The shipped shape list, as the simulator has it loaded when it reads a scenario.
    static const size_t blocks = [] {
        Resources::SetRoot(ORRIVALE_SOURCE_RES_DIR);
        PlayerPrefs::OpenInMemory();
        DataLoader::Load();
        return DataManager::data().blocks.size();
    }();
    if (size > Scenario::kMaxFileBytes) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto s = Scenario::Parse(text, blocks, error);
    if (!s) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(s->coin >= 0 && s->score >= 0);
    FUZZ_CHECK(s->combo >= 0 && s->combo <= ConstData::maxCombo);
    FUZZ_CHECK(s->putCount >= 0 && s->putCount <= ConstData::maxPutCount);
    FUZZ_CHECK(s->board.empty() || s->board.size() == 8);
    for (const auto& step : s->steps) FUZZ_CHECK(step.slot >= 0 && step.slot <= 2);
    return 0;
}
