#include "tools/sim/Autoplay.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "data/Data.h"
#include "data/DataLoader.h"
#include "data/DataManager.h"
#include "tools/sim/SimWorld.h"

namespace {

using ojson = nlohmann::ordered_json;

struct GameFigures {
    int64_t score = 0;
    int64_t placements = 0;
    int64_t lines = 0;
};

}  // namespace

int Autoplay::Run(const Options& o, std::ostream& out, std::ostream& err) {
    SimWorld world;
    std::string error;
    if (!world.Open(o.dataDir, o.seed, error)) {
        err << "orrivale-sim: " << error << "\n";
        return 1;
    }
    GameManager::SetStartState();
    world.StartGame();
    world.popups().continueChoice = HeadlessPopups::CONTINUE_CHOICE::COIN_WHEN_AFFORDABLE;

    IngameData& g = DataManager::ingame();
    Data& data = DataManager::data();
    Bot bot(o.bot);
    GameFigures cur;
    int64_t gamesDone = 0, totalPlacements = 0;
    bool ended = false;
    // The end is seen when the state turns to END; the game is over for the report when the
    // result popup has closed and the next game has begun. A continue is counted where it is
    // paid: the flow passes RETRY on to the next state before later listeners hear of it.
    const auto& popups = world.popups();
    int32_t continuesBefore = popups.continuesTaken;
    g.eventChangeState.Add(
        [&] {
            if (g.state == GAME_STATE::END) {
                ended = true;
                cur.score = g.score;
            }
        },
        &world);

    auto started = std::chrono::steady_clock::now();
    int64_t stuckFrames = 0;
    while (gamesDone < o.games) {
        world.RunUntilIdle(true);
        if (ended && (g.state == GAME_STATE::PLAY_FIRST || g.state == GAME_STATE::TUTORIAL)) {
            ++gamesDone;
            ojson line;
            line["game"] = gamesDone;
            line["score"] = cur.score;
            line["placements"] = cur.placements;
            line["lines"] = cur.lines;
            line["continues"] = popups.continuesTaken - continuesBefore;
            continuesBefore = popups.continuesTaken;
            line["coin"] = data.coin();
            out << line.dump() << "\n";
            cur = GameFigures{};
            ended = false;
            continue;
        }
        std::optional<Bot::Move> move;
        if (world.AcceptsInput())
            move = bot.Choose(*world.game().blockGameManager(), world.game().isTutorialMode());
        if (!move) {
            // Waiting for the flow (a tutorial step's delay, a dead end being handled).
            world.Step();
            if (++stuckFrames > 100000) {
                err << "orrivale-sim: the game stopped making progress (state "
                    << SimWorld::StateName(g.state) << ", pause " << g.isPause << ", tutorial "
                    << (int)data.tutorial() << ")\n";
                return 1;
            }
            continue;
        }
        stuckFrames = 0;
        bool tutorial = world.game().isTutorialMode();
        world.Drop(move->slot, move->x, move->y);
        const auto& put = world.game().lastPut();
        if (put.accepted && !tutorial) {
            ++cur.placements;
            ++totalPlacements;
            for (const auto& l : put.lines) {
                if (!l.isEnable) break;
                ++cur.lines;
            }
        }
        world.Step();
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    g.eventChangeState.Remove(&world);
    // As when the app goes to the background; a save that did not land fails the run.
    bool saved = !o.dataDir || DataLoader::Save();
    world.Close();

    ojson summary;
    summary["games"] = gamesDone;
    summary["placements"] = totalPlacements;
    summary["seconds"] = seconds;
    summary["placementsPerSecond"] = seconds > 0 ? (double)totalPlacements / seconds : 0.0;
    out << summary.dump() << "\n";
    if (!saved) {
        err << "orrivale-sim: the progress could not be saved to " << *o.dataDir << "\n";
        return 1;
    }
    return 0;
}
