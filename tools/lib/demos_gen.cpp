#include "tools/lib/demos_gen.h"

#include "game/frame/game.h"
#include "tools/lib/levels.h"

#include <cstring>

namespace sample {
namespace {

constexpr int packets_per_block = 2048;
constexpr std::uint32_t operate = 1u << 18; // the use key: opens the door ahead

// A stretch of tics with the same controls.
struct Stretch {
    int tics;
    std::int16_t vel, svel;
    std::int8_t angvel, aimvel;
    std::uint32_t bits = 0;
};

void put_name(Bytes& b, const char* name) {
    char field[16] = {};
    std::strncpy(field, name, sizeof field - 1);
    b.insert(b.end(), field, field + sizeof field);
}

void put_packet(Bytes& b, const Stretch& s) {
    put16(b, static_cast<std::uint16_t>(s.vel));
    put16(b, static_cast<std::uint16_t>(s.svel));
    put8(b, static_cast<std::uint8_t>(s.angvel));
    put8(b, static_cast<std::uint8_t>(s.aimvel));
    put32(b, s.bits);
}

// One player on a level of the table, starting where the map starts (the map file's own header).
Bytes demo(int level, std::initializer_list<Stretch> script) {
    const LEVEL_INFO& info = LevelInfo[level];
    Bytes map = compile_level(level_description(info.LevelName));
    Bytes b;
    put_name(b, info.LevelName);
    put8(b, 1);
    put8(b, 0);
    put8(b, static_cast<std::uint32_t>(level));
    put_name(b, info.SongName);
    b.insert(b.end(), map.begin() + 8, map.begin() + 20); // x, y, z
    put32(b, 0);                                          // Flags
    b.insert(b.end(), map.begin() + 20, map.begin() + 22); // angle
    put16(b, 2);                                           // skill
    b.insert(b.end(), 20, 0);                              // single-player rules
    int count = 0;
    for (const Stretch& s : script)
        for (int t = 0; t < s.tics; t++, count++)
            put_packet(b, s);
    // The last block ends with the end marker and 0xFF filling, then the end record.
    Bytes fill(static_cast<std::size_t>(packets_per_block - count % packets_per_block) * 10, 0xFF);
    b.insert(b.end(), fill.begin(), fill.end());
    b.insert(b.end(), 10, 0xFF);
    return b;
}

} // namespace

Files title_demos() {
    // About 20 seconds each at 40 tics a second: opening a door, walking, turning, strafing, looking
    // about.
    Files f;
    f.push_back({"title1.dmo", demo(1, {{40, 0, 0, 0, 0},
                                        {40, 1120, 0, 0, 0},
                                        {2, 0, 0, 0, 0, operate},
                                        {50, 0, 0, 0, 0},
                                        {120, 1120, 0, 0, 0},
                                        {40, 0, 0, 16, 0},
                                        {160, 1120, 0, 0, 0},
                                        {80, 560, 0, -12, 0},
                                        {60, 0, 640, 0, 0},
                                        {40, 0, 0, 0, 6},
                                        {40, 0, 0, 0, -6},
                                        {200, 1120, 0, 8, 0}})});
    f.push_back({"title2.dmo", demo(2, {{40, 0, 0, 0, 0},
                                        {200, 1120, 0, 4, 0},
                                        {60, 0, 0, -16, 0},
                                        {200, 1120, 0, 0, 0},
                                        {100, 560, -640, 6, 0},
                                        {200, 1120, 0, -4, 0}})});
    f.push_back({"demos.run", text_bytes("title1.dmo title2.dmo\n")});
    return f;
}

} // namespace sample
