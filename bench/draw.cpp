// drawscreen on each sample level at 320x200, 640x480 and 1024x768: the whole frame as the level loop
// draws it (view, sprites, panel, status bar, text and the page flip), beside the row and column
// fills of the same frame (row_ratio and column_ratio; goal: row_ratio 1.5 or less).
#include "bench/fills.h"
#include "engine/build.h"
#include "engine/render.h"
#include "game/frame/game.h"
#include "game/frame/qxconfig.h"
#include "game/front/border.h"
#include "game/front/colormap.h"
#include "game/front/draw.h"
#include "game/player/player.h"
#include "platform/pc/machine.h"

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
    if (initgroupfile("qx.grp") < 0) return false;
    initengine();
    if (loadpics("tiles000.art") < 0) return false;
    InitPalette();
    return true;
}

bool LoadSampleLevel(int level) {
    static const bool opened = OpenSample();
    if (!opened) return false;
    PLAYER& pp = Player[0];
    pp = PLAYER{};
    InitPanelSpriteList(&pp);
    if (loadboard(LevelInfo[level].LevelName, &pp.posx, &pp.posy, &pp.posz, &pp.pang, &pp.cursectnum) < 0)
        return false;
    pp.posz -= PLAYER_HEIGHT;
    pp.oposx = pp.posx, pp.oposy = pp.posy, pp.oposz = pp.posz, pp.oang = pp.pang;
    pp.horiz = pp.ohoriz = 100;
    pp.PlayerSprite = -1;
    numplayers = 1;
    myconnectindex = connecthead = screenpeek = 0;
    connectpoint2[0] = -1;
    return true;
}

void BM_DrawScreen(benchmark::State& state) {
    if (!LoadSampleLevel(static_cast<int>(state.range(0)))) {
        state.SkipWithError("no sample data");
        return;
    }
    engine::reset_screen(static_cast<std::int32_t>(state.range(1)),
                         static_cast<std::int32_t>(state.range(2)));
    SetupAspectRatio();
    gs.BorderNum = 2;
    SetRedrawScreen(&Player[0]);
    bench_fill::Timer timer({frameplace, bytesperline, xdim, ydim});
    for (auto _ : state)
        timer.sample([] {
            drawscreen(&Player[0]);
            benchmark::DoNotOptimize(frameplace[0]);
        });
    timer.report(state);
}

BENCHMARK(BM_DrawScreen)
    ->ArgsProduct({{1, 2, 3, 4}, {320}, {200}})
    ->ArgsProduct({{1, 2, 3, 4}, {640}, {480}})
    ->ArgsProduct({{1, 2, 3, 4}, {1024}, {768}})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
