// Loading a sample map with the level start's set-up of the world and the players, one tic of the
// mechanisms level, or of the marker level with its actors, items and markers, with the player walking
// and the movers running, and the queries of a tic with 200 moving actors on the harbor level: each
// one clipmove, getzrange and cansee (goal: 0.15 ms a tic).
#include "game/frame/game.h"
#include "tests/support/sample_level.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

bool OpenSample() {
    std::filesystem::path sample =
        std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "sample";
    ::setenv("QX_HOST", "headless", 1);
    ::setenv("QX_TIME", "virtual", 1);
    ::setenv("QX_DRIVE_C", sample.c_str(), 1);
    pc::reset_machine();
    numplayers = 1;
    myconnectindex = connecthead = 0;
    connectpoint2[0] = -1;
    initspritelists(); // what the level end empties
    return initgroupfile("qx.grp") >= 0;
}

void NewLevelState() {
    TerminateLevel();
    gNet = {};
    NewGame = 1;
    for (PLAYER& p : Player)
        p = PLAYER{};
}

void BM_LoadLevel(benchmark::State& state) {
    static const bool opened = OpenSample();
    if (!opened) {
        state.SkipWithError("no sample data");
        return;
    }
    for (auto _ : state) {
        NewLevelState();
        if (!test_support::LoadSampleLevel(LevelInfo[state.range(0)].LevelName)) {
            state.SkipWithError("the map did not load");
            return;
        }
        benchmark::DoNotOptimize(numsectors);
    }
}

// The player walks the corridor and uses what he meets, so doors, the lift and the switches move.
void BM_Tic(benchmark::State& state) {
    static const bool opened = OpenSample();
    NewLevelState();
    if (!opened || !test_support::LoadSampleLevel(LevelInfo[state.range(0)].LevelName)) {
        state.SkipWithError("no sample data");
        return;
    }
    std::uint32_t tic = 0;
    for (auto _ : state) {
        test_support::PlayTic(&Player[0], tic % 40 == 20 ? 1u << 18 : 0, 1120);
        ++tic;
    }
    state.counters["tics_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

struct Mover {
    std::int32_t x, y, z;
    std::int16_t sect, ang;
};

// 200 movers spread over the level's sectors, each at its sector's first wall pulled toward the
// sector's middle, walking a fixed direction that turns when it is stopped.
std::vector<Mover> spread_movers() {
    std::vector<Mover> movers;
    for (int i = 0; i < 200; ++i) {
        std::int16_t s = static_cast<std::int16_t>(i % numsectors);
        const sectortype& sc = sector[s];
        std::int64_t cx = 0, cy = 0;
        for (int w = sc.wallptr; w < sc.wallptr + sc.wallnum; ++w)
            cx += wall[w].x, cy += wall[w].y;
        cx /= std::max<int>(sc.wallnum, 1), cy /= std::max<int>(sc.wallnum, 1);
        auto x = static_cast<std::int32_t>((wall[sc.wallptr].x + 3 * cx) / 4);
        auto y = static_cast<std::int32_t>((wall[sc.wallptr].y + 3 * cy) / 4);
        movers.push_back({x, y, sc.floorz - 4096, s, static_cast<std::int16_t>((i * 173) & 2047)});
    }
    return movers;
}

void BM_TicOf200Movers(benchmark::State& state) {
    static const bool opened = OpenSample();
    NewLevelState();
    if (!opened || !test_support::LoadSampleLevel("$harbor.map")) {
        state.SkipWithError("no sample data");
        return;
    }
    std::vector<Mover> movers = spread_movers();
    const PLAYER& pp = Player[0];
    for (auto _ : state) {
        int seen = 0;
        for (Mover& m : movers) {
            std::int32_t xv = sintable[(m.ang + 512) & 2047] * 12, yv = sintable[m.ang & 2047] * 12;
            if (clipmove(&m.x, &m.y, &m.z, &m.sect, xv, yv, 256, 4 << 8, 4 << 8, 0x10001) != 0)
                m.ang = static_cast<std::int16_t>((m.ang + 512 + 37) & 2047);
            if (m.sect < 0) continue;
            std::int32_t hiz, lohiz, loz, lohit;
            getzrange(m.x, m.y, m.z, m.sect, &hiz, &lohiz, &loz, &lohit, 256, 0x10001);
            m.z = std::min(std::max(m.z, hiz + 4096), loz - 1024);
            seen += cansee(m.x, m.y, m.z - 8192, m.sect, pp.posx, pp.posy, pp.posz, pp.cursectnum);
        }
        benchmark::DoNotOptimize(seen);
    }
}

} // namespace

BENCHMARK(BM_LoadLevel)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tic)->Arg(3)->Arg(18);
BENCHMARK(BM_TicOf200Movers)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
