// Shared routines of the game module: the synchronised and unsynchronised random numbers, the memory
// wrappers (over the runtime's heap), the fast distance and the overhead map's seen-sets.
#include "engine/build.h"
#include "game/frame/game.h"
#include "platform/dos/runtime.h"

#include <cstddef>
#include <cstring>

std::int32_t krandcount;

// The multiplier and increment make the 16-bit sequence pass through all 65536 values before
// repeating. Seed 17 gives 358 first.
std::int32_t krand() {
    randomseed = (randomseed * 21 + 1) & 0xFFFF;
    krandcount++;
    return randomseed;
}

// Network games and demos depend on every machine drawing the same numbers in the same order.
std::int32_t RandomRange(std::int32_t range) {
    if (range <= 0) return 0;
    std::uint32_t rand_num = static_cast<std::uint32_t>(krand());
    if (rand_num == 65535) rand_num--;
    std::uint32_t value = 1073725440u / static_cast<std::uint32_t>(range); // 65535 * 16384 / range
    // Scales by division: range 10 makes value 107372544, and a draw of 32768 gives 5.
    std::uint32_t result = (rand_num << 14) / value;
    // value is rounded down, so large ranges can overshoot: 50000 with the top draw gives 50000,
    // cut to 49999.
    if (result >= static_cast<std::uint32_t>(range)) result = range - 1;
    return static_cast<std::int32_t>(result);
}

namespace {
std::uint32_t std_rand_state = 1;
}

void StdSeed(std::uint32_t seed) {
    std_rand_state = seed;
}

// Keeps its own state and leaves randomseed alone, so calls here cannot upset the synchronised
// sequence. The result is 0 to 32767.
std::int32_t StdRand() {
    std_rand_state = std_rand_state * 1103515245u + 12345u;
    return static_cast<std::int32_t>((std_rand_state >> 16) & 0x7FFF);
}

std::int32_t StdRandomRange(std::int32_t range) {
    if (range <= 0) return 0;
    std::uint32_t rand_num = static_cast<std::uint32_t>(StdRand());
    if (rand_num == 32767) rand_num--;
    std::uint32_t value = 536854528u / static_cast<std::uint32_t>(range); // 32767 * 16384 / range
    std::uint32_t result = (rand_num << 14) / value;
    if (result >= static_cast<std::uint32_t>(range)) result = range - 1;
    return static_cast<std::int32_t>(result);
}

// Memory from these wrappers belongs to the dos heap and goes back through FreeMem, not std::free.
void* AllocMem(std::size_t size) {
    return dos::malloc(size);
}
void* CallocMem(std::size_t size, std::size_t num) {
    return dos::calloc(size, num);
}
void* ReAllocMem(void* ptr, std::size_t size) {
    return dos::realloc(ptr, size);
}
void FreeMem(void* ptr) {
    dos::free(ptr);
}

// The longer side plus half the shorter, without a square root. Sides 300 and 400 give 550 instead
// of 500; the error peaks near 12 percent.
std::int32_t Distance(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    std::int32_t dx = klabs(x2 - x1);
    std::int32_t dy = klabs(y2 - y1);
    return dx + dy - (kmin(dx, dy) >> 1);
}

// value fills whole bytes, eight entries each: 0xFF marks every wall and sprite seen, 0 none.
void MapSetAll2D(std::uint8_t value) {
    std::memset(show2dwall, value, sizeof show2dwall);
    std::memset(show2dsprite, value, sizeof show2dsprite);
    for (int i = 0; i < MAXSECTORS; i++)
        if (sector[i].ceilingpicnum != 342 && sector[i].floorpicnum != 342)
            show2dsector[i >> 3] |= 1 << (i & 7);
}
