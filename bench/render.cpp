// Frames per second of the renderer on a fixed view of rooms built in code, at 320x200 and 1024x768,
// beside the fill-rate limit of the same frame: one textured column per screen column, top to
// bottom. The counter fill_ratio is frame time / fill time (aim: 3 or less).
#include "engine/build.h"
#include "engine/render.h"

#include <benchmark/benchmark.h>

#include <chrono>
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

void column_fill() {
    engine::ColumnSource src;
    src.ysiz = 64;
    src.shade = shades.data() + 256 * 4;
    src.step16 = (std::int64_t{64} << 16) / ydim;
    for (std::int32_t x = 0; x < xdim; ++x) {
        src.texels = waloff[1] + (x & 63) * 64;
        src.v16 = 0;
        engine::draw_column(x, 0, ydim - 1, src);
    }
}

void frame(std::int16_t start) {
    drawrooms(-1800, -800, -1024, 256, 100, start);
    drawmasks();
}

void BM_Frame(benchmark::State& state) {
    std::int16_t start = build_world();
    engine::reset_screen(static_cast<std::int32_t>(state.range(0)),
                         static_cast<std::int32_t>(state.range(1)));
    using clock = std::chrono::steady_clock;
    clock::duration frame_time{}, fill_time{};
    for (auto _ : state) {
        auto t0 = clock::now();
        frame(start);
        auto t1 = clock::now();
        column_fill();
        auto t2 = clock::now();
        frame_time += t1 - t0;
        fill_time += t2 - t1;
        benchmark::DoNotOptimize(frameplace[0]);
    }
    double pixels = static_cast<double>(xdim) * ydim;
    double frames = static_cast<double>(state.iterations());
    double frame_s = std::chrono::duration<double>(frame_time).count();
    double fill_s = std::chrono::duration<double>(fill_time).count();
    state.counters["frames_per_s"] = frames / frame_s;
    state.counters["pixels_per_s"] = frames * pixels / frame_s;
    state.counters["fill_pixels_per_s"] = frames * pixels / fill_s;
    state.counters["fill_ratio"] = frame_s / fill_s;
}

BENCHMARK(BM_Frame)->Args({320, 200})->Args({1024, 768})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
