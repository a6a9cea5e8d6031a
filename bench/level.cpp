// Loading a sample map with the level start's set-up of the world and the players, and one tic of
// the mechanisms level, or of the marker level with its actors, items and markers, with the player
// walking and the movers running.
#include "game/frame/game.h"
#include "tests/support/sample_level.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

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

} // namespace

BENCHMARK(BM_LoadLevel)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tic)->Arg(3)->Arg(18);

BENCHMARK_MAIN();
