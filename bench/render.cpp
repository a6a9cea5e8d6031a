// The renderer on maps built in code, beside the row and column fills of the same frame: a fixed
// view of a few rooms at 320x200 and 1024x768, and a grid of 32 x 32 rooms seen whole from its
// corner at 320x200, 640x480 and 1024x768 (goal: row_ratio 3 or less).
#include "bench/fills.h"
#include "engine/build.h"
#include "engine/render.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

void faketimerhandler() {}

namespace {

std::vector<std::uint8_t> shades(32 * 256);

void tile(std::int16_t pic, int xs, int ys, int seed) {
    std::uint8_t* p = allocatepermanenttile(pic, xs, ys);
    for (int i = 0; i < xs * ys; ++i)
        p[i] = static_cast<std::uint8_t>((i * 37 + seed * 11 + (i >> 5) * 3) % 254);
}

std::int16_t room(const std::vector<std::pair<int, int>>& pts, std::int32_t cz, std::int32_t fz,
                  std::int16_t pic) {
    std::int16_t s = numsectors++;
    sector[s] = {};
    sector[s].wallptr = numwalls;
    sector[s].wallnum = static_cast<std::int16_t>(pts.size());
    sector[s].ceilingz = cz;
    sector[s].floorz = fz;
    sector[s].ceilingpicnum = 3;
    sector[s].floorpicnum = 2;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        walltype& w = wall[numwalls + i];
        w = {};
        w.x = pts[i].first;
        w.y = pts[i].second;
        w.point2 = static_cast<std::int16_t>(numwalls + (i + 1) % pts.size());
        w.nextwall = w.nextsector = -1;
        w.picnum = pic;
        w.xrepeat = w.yrepeat = 8;
    }
    numwalls = static_cast<std::int16_t>(numwalls + pts.size());
    return s;
}

void join(std::int16_t a, std::int16_t b) {
    wall[a].nextwall = b, wall[b].nextwall = a;
    for (std::int16_t s = 0; s < numsectors; ++s) {
        if (a >= sector[s].wallptr && a < sector[s].wallptr + sector[s].wallnum) wall[b].nextsector = s;
        if (b >= sector[s].wallptr && b < sector[s].wallptr + sector[s].wallnum) wall[a].nextsector = s;
    }
}

// A hall with level floor and ceiling, a sloped ramp up to a yard under the sky, and a room beyond
// the hall's far wall, with a few sprites.
std::int16_t build_world() {
    initengine();
    for (int s = 0; s < 32; ++s)
        for (int c = 0; c < 256; ++c)
            shades[s * 256 + c] = static_cast<std::uint8_t>(c * (40 - s) / 40);
    palookup[0] = shades.data();
    numpalookups = 32;
    for (std::int16_t p = 1; p <= 6; ++p)
        tile(p, 64, 64, p);
    tile(7, 256, 128, 7);
    std::int16_t hall = room({{-2048, -1024},
                              {1024, -1024},
                              {1024, -256},
                              {1024, 256},
                              {1024, 1024},
                              {-1024, 1024},
                              {-1024, 2048},
                              {-2048, 2048}},
                             -12288, 4096, 1);
    std::int16_t far = room({{1024, -256}, {3072, -256}, {3072, 256}, {1024, 256}}, -8192, 3072, 4);
    join(sector[hall].wallptr + 2, sector[far].wallptr + 3);
    std::int16_t ramp = room({{-2048, 2048}, {-1024, 2048}, {-1024, 3072}, {-2048, 3072}}, -16384, 4096, 6);
    join(sector[hall].wallptr + 6, sector[ramp].wallptr);
    sector[ramp].ceilingstat = 1;
    sector[ramp].ceilingpicnum = 7;
    sector[ramp].floorstat = 2;
    sector[ramp].floorheinum = -1024;
    for (int i = 0; i < 6; ++i) {
        std::int16_t sp = insertsprite(hall, 0);
        sprite[sp] = {};
        sprite[sp].x = -500 + i * 250;
        sprite[sp].y = (i % 2 ? 300 : -300);
        sprite[sp].z = 4096;
        sprite[sp].picnum = 5;
        sprite[sp].xrepeat = sprite[sp].yrepeat = 32;
        sprite[sp].sectnum = hall;
        sprite[sp].owner = -1;
    }
    return hall;
}

// side x side square rooms of 256 units, each joined to its neighbours, floors and ceilings stepping
// a little from room to room so that each joint shows a step.
std::int16_t build_grid(int side) {
    build_world();
    numsectors = numwalls = 0;
    initspritelists();
    constexpr int cell = 256;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            int x = i * cell, y = j * cell;
            std::int16_t s = room({{x, y}, {x + cell, y}, {x + cell, y + cell}, {x, y + cell}},
                                  -8192 - ((i * 5 + j * 3) % 4) * 128, 4096 + ((i * 3 + j * 7) % 4) * 96,
                                  static_cast<std::int16_t>(1 + (i + j) % 6));
            sector[s].floorpicnum = static_cast<std::int16_t>(2 + (i + 2 * j) % 3);
        }
    // Walls run x+, y+, x-, y-: wall 1 of a room meets wall 3 of the room to its right, and wall 2
    // wall 0 of the room below.
    auto link = [](int a, int wa, int b, int wb) {
        std::int16_t p = static_cast<std::int16_t>(a * 4 + wa), q = static_cast<std::int16_t>(b * 4 + wb);
        wall[p].nextwall = q, wall[p].nextsector = static_cast<std::int16_t>(b);
        wall[q].nextwall = p, wall[q].nextsector = static_cast<std::int16_t>(a);
    };
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            if (i + 1 < side) link(j * side + i, 1, j * side + i + 1, 3);
            if (j + 1 < side) link(j * side + i, 2, (j + 1) * side + i, 0);
        }
    return 0;
}

int seen_sectors() {
    int n = 0;
    for (int s = 0; s < numsectors; ++s)
        n += (gotsector[s >> 3] >> (s & 7)) & 1;
    return n;
}

template <class Draw> void time_frames(benchmark::State& state, Draw draw) {
    engine::reset_screen(static_cast<std::int32_t>(state.range(0)),
                         static_cast<std::int32_t>(state.range(1)));
    bench_fill::Timer timer({frameplace, bytesperline, xdim, ydim});
    for (auto _ : state)
        timer.sample([&] {
            draw();
            benchmark::DoNotOptimize(frameplace[0]);
        });
    timer.report(state);
    state.counters["visible_sectors"] = seen_sectors();
}

void BM_Frame(benchmark::State& state) {
    std::int16_t start = build_world();
    time_frames(state, [start] {
        drawrooms(-1800, -800, -1024, 256, 100, start);
        drawmasks();
    });
}

void BM_ManySectors(benchmark::State& state) {
    build_grid(32);
    time_frames(state, [] {
        drawrooms(40, 40, -2048, 256, 100, 0);
        drawmasks();
    });
}

BENCHMARK(BM_Frame)->Args({320, 200})->Args({1024, 768})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManySectors)
    ->Args({320, 200})
    ->Args({640, 480})
    ->Args({1024, 768})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
