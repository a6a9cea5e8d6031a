// Geometric queries per second on a grid of joined rooms built in code.
#include "engine/build.h"

#include <benchmark/benchmark.h>

// Builds an 8 by 8 grid of square rooms straight into the engine's global arrays, then times
// clipmove, getzrange, hitscan and cansee in it. Each benchmark calls build_grid before its timed
// loop, so none depends on what an earlier one left behind. Room r is sector r and owns walls 4r
// to 4r + 3, and the linking and the starting sectors rely on that numbering. The empty handler is
// there because engine code such as loadtile calls it.
void faketimerhandler() {}

namespace {

constexpr int side = 8, room = 1024;

// side x side square rooms, each joined to its neighbours, floors in a gentle staircase.
void build_grid() {
    numsectors = numwalls = 0;
    initspritelists();
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            sectortype& s = sector[numsectors++];
            s = {};
            // The floor takes one of three heights: room (1, 1) gets 32768 - 2 * 256 = 32256, so
            // joined rooms differ by 256 or 512.
            s.wallptr = numwalls, s.wallnum = 4, s.ceilingz = 0, s.floorz = 32768 - ((i + j) % 3) * 256;
            const std::int32_t x[4] = {i * room, (i + 1) * room, (i + 1) * room, i * room};
            const std::int32_t y[4] = {j * room, j * room, (j + 1) * room, (j + 1) * room};
            for (int k = 0; k < 4; ++k) {
                walltype& w = wall[numwalls + k];
                w = {};
                // The fourth wall wraps to the first to close the loop: room 2 has walls 8 to 11,
                // and wall 11 points back to 8.
                w.x = x[k], w.y = y[k], w.point2 = static_cast<std::int16_t>(numwalls + (k + 1) % 4);
                w.nextwall = w.nextsector = -1;
            }
            numwalls = static_cast<std::int16_t>(numwalls + 4);
        }
    // Both sides of a joint are written, since each wall names its partner: link(9, 1, 10, 3)
    // pairs walls 37 and 43.
    auto link = [](int a, int wa, int b, int wb) {
        wall[a * 4 + wa].nextsector = static_cast<std::int16_t>(b),
                     wall[a * 4 + wa].nextwall = static_cast<std::int16_t>(b * 4 + wb);
        wall[b * 4 + wb].nextsector = static_cast<std::int16_t>(a),
                     wall[b * 4 + wb].nextwall = static_cast<std::int16_t>(a * 4 + wa);
    };
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            // Linking only rightward and downward visits each joint once; walls on the grid's rim
            // keep -1 and stay solid.
            if (i + 1 < side) link(j * side + i, 1, j * side + i + 1, 3);
            if (j + 1 < side) link(j * side + i, 2, (j + 1) * side + i, 0);
        }
    for (int k = 0; k < 64; ++k) {
        std::int16_t s = insertsprite(static_cast<std::int16_t>(k), 0);
        sprite[s].x = (k % side) * room + 300, sprite[s].y = (k / side) * room + 300, sprite[s].z = 32768;
        sprite[s].cstat = 0x101, sprite[s].clipdist = 32, sprite[s].xrepeat = sprite[s].yrepeat = 64;
    }
}

void BM_clipmove(benchmark::State& state) {
    build_grid();
    int a = 0;
    for (auto _ : state) {
        // clipmove takes the position and sector by pointer, so they are set anew to keep each
        // pass starting in the middle of room 27.
        std::int32_t x = 3 * room + 512, y = 3 * room + 512, z = 24576;
        std::int16_t sect = 3 * side + 3;
        // 37 is odd, so the angle passes through all 2048 directions before it repeats. Adding
        // 512, a quarter turn, makes the sine table give the cosine.
        a = (a + 37) & 2047;
        benchmark::DoNotOptimize(clipmove(&x, &y, &z, &sect, sintable[(a + 512) & 2047] << 6,
                                          sintable[a] << 6, 128, 1024, 4096, 0x10001));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_getzrange(benchmark::State& state) {
    build_grid();
    std::int32_t cz, ch, fz, fh;
    for (auto _ : state) {
        // This point is 24 units from the room's right and lower walls, less than the distance of
        // 128, so neighbouring rooms come into the query.
        getzrange(3 * room + 1000, 3 * room + 1000, 24576, 3 * side + 3, &cz, &ch, &fz, &fh, 128, 0x10001);
        benchmark::DoNotOptimize(fz);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_hitscan(benchmark::State& state) {
    build_grid();
    int a = 0;
    std::int16_t hs, hw, hsp;
    std::int32_t hx, hy, hz;
    for (auto _ : state) {
        a = (a + 37) & 2047;
        hitscan(3 * room + 512, 3 * room + 512, 24576, 3 * side + 3, sintable[(a + 512) & 2047], sintable[a],
                0, &hs, &hw, &hsp, &hx, &hy, &hz, 0x41000040);
        benchmark::DoNotOptimize(hx);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_cansee(benchmark::State& state) {
    build_grid();
    // The line runs from room 0 to room 63, slightly off the diagonal: at x = 1024 it has y of
    // about 1010, so it misses the corner the rooms share.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            cansee(512, 512, 24576, 0, side * room - 512, side * room - 700, 24576, side * side - 1));
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_clipmove);
BENCHMARK(BM_getzrange);
BENCHMARK(BM_hitscan);
BENCHMARK(BM_cansee);
BENCHMARK_MAIN();
