// Autoplay speed beside a reference: the simulator's own figure (orrivale-sim autoplay with the
// greedy bot, the whole game flow) and, in the same run, a plain loop of the same rules on a
// 64-bit board mask (one bit a cell; a block's cells as a mask shifted into place; full rows
// and columns found with masks) playing greedy games with the same blocks. The ratio says how
// close the game's rules and flow come to the bare rules.
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "data/Data.h"
#include "data/DataLoader.h"
#include "data/DataManager.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"

namespace {

namespace fs = std::filesystem;

struct Shape {
    uint64_t mask = 0;  // at its lowest, leftmost position
    int width = 0, height = 0, size = 0;
    int dx = 0, dy = 0;  // the placement cell of that position (tile offsets run from min)
};

constexpr uint64_t kRow = 0xFFull;
constexpr uint64_t kColumn = 0x0101010101010101ull;

std::vector<Shape> Shapes() {
    std::vector<Shape> out;
    for (const BlockData& b : DataManager::data().blocks) {
        if (b.tiles.empty()) continue;
        Shape s;
        int minX = 99, minY = 99, maxX = -99, maxY = -99;
        for (const TileData& t : b.tiles) {
            minX = std::min(minX, t.x), maxX = std::max(maxX, t.x);
            minY = std::min(minY, t.y), maxY = std::max(maxY, t.y);
        }
        s.width = maxX - minX + 1;
        s.height = maxY - minY + 1;
        if (s.width > 8 || s.height > 8) continue;
        for (const TileData& t : b.tiles) s.mask |= 1ull << ((t.y - minY) * 8 + (t.x - minX));
        s.size = (int)b.tiles.size();
        s.dx = -minX;
        s.dy = -minY;
        out.push_back(s);
    }
    return out;
}

// Lines a placement fills: the mask of their cells.
uint64_t FullLines(uint64_t board) {
    uint64_t full = 0;
    for (int r = 0; r < 8; ++r)
        if (((board >> (r * 8)) & kRow) == kRow) full |= kRow << (r * 8);
    for (int c = 0; c < 8; ++c)
        if (((board >> c) & kColumn) == kColumn) full |= kColumn << c;
    return full;
}

int LineCount(uint64_t full) {
    int n = 0;
    for (int r = 0; r < 8; ++r) n += ((full >> (r * 8)) & kRow) == kRow;
    for (int c = 0; c < 8; ++c) n += ((full >> c) & kColumn) == kColumn;
    return n;
}

// Greedy games as the simulator's bot plays them: most lines, then the bigger block, then
// the lowest placement; a used slot is refilled at once; the game ends when nothing fits.
int64_t MaskPlacements(const std::vector<Shape>& shapes, double seconds, double& elapsed) {
    std::mt19937 rng(1);
    std::uniform_int_distribution<size_t> pick(0, shapes.size() - 1);
    int64_t placements = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (;;) {
        uint64_t board = 0;
        std::array<const Shape*, 3> tray{&shapes[pick(rng)], &shapes[pick(rng)],
                                         &shapes[pick(rng)]};
        for (;;) {
            int best = -1, bestSlot = -1;
            uint64_t bestMask = 0;
            for (int k = 0; k < 3; ++k) {
                const Shape& s = *tray[k];
                for (int y = 0; y + s.height <= 8; ++y)
                    for (int x = 0; x + s.width <= 8; ++x) {
                        const uint64_t m = s.mask << (y * 8 + x);
                        if (board & m) continue;
                        const int score =
                            LineCount(FullLines(board | m)) * 1000 + s.size * 10 - (y + s.dy);
                        if (score > best) best = score, bestSlot = k, bestMask = m;
                    }
            }
            if (bestSlot < 0) break;
            board |= bestMask;
            board &= ~FullLines(board);
            tray[bestSlot] = &shapes[pick(rng)];
            ++placements;
        }
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (elapsed >= seconds) return placements;
    }
}

double SimPlacementsPerSecond(int64_t games) {
    const fs::path sim =
        fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" / "orrivale-sim";
    if (!fs::exists(sim)) return 0;
    const std::string cmd =
        sim.string() + " autoplay --bot greedy --seed 1 --games " + std::to_string(games);
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return 0;
    std::string last, line;
    std::array<char, 4096> buf{};
    while (fgets(buf.data(), (int)buf.size(), p)) {
        line += buf.data();
        if (!line.empty() && line.back() == '\n') {
            last = line;
            line.clear();
        }
    }
    pclose(p);
    auto j = nlohmann::json::parse(last, nullptr, false);
    return j.is_object() && j.contains("placementsPerSecond")
               ? j["placementsPerSecond"].get<double>()
               : 0;
}

}  // namespace

int main() {
    Debug::SetQuiet(true);
    PlayerPrefs::OpenInMemory();
    DataLoader::Load();
    const std::vector<Shape> shapes = Shapes();
    if (shapes.empty()) {
        std::fprintf(stderr, "bench_autoplay: no blocks in the tables\n");
        return 1;
    }
    const double sim = SimPlacementsPerSecond(400);
    double elapsed = 0;
    const int64_t n = MaskPlacements(shapes, 1.0, elapsed);
    const double mask = (double)n / elapsed;
    std::printf("\n== autoplay, greedy bot: the simulator beside a 64-bit-mask rules loop ==\n");
    if (sim <= 0) {
        std::printf("simulator: no figure (build orrivale-sim)\n");
        return 0;
    }
    std::printf(
        "simulator %.0f placements/s, mask loop %.0f placements/s (%zu shapes), "
        "ratio %.3f  [goal >= 0.30]\n",
        sim, mask, shapes.size(), sim / mask);
    return 0;
}
