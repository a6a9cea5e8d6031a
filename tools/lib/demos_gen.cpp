#include "tools/lib/demos_gen.h"

#include "engine/build.h"
#include "game/frame/game.h"
#include "tools/lib/levels.h"

#include <cstring>

namespace sample {
namespace {

constexpr int packets_per_block = 2048;
constexpr std::uint32_t operate = 1u << 18; // the use key: opens the door ahead

// A stretch of tics with the same controls, in the sampler's units: forward and sideways as the keys
// give them (35 walking), turning and looking.
struct Stretch {
    int tics;
    int forward, side, angvel, aimvel;
    std::uint32_t bits = 0;
};

void put_name(Bytes& b, const char* name) {
    char field[16] = {};
    std::strncpy(field, name, sizeof field - 1);
    b.insert(b.end(), field, field + sizeof field);
}

// One tic's packet as the sampler makes it: the motion turned into map directions by the player's
// angle; then the angle as the tic turns it.
void put_packet(Bytes& b, const Stretch& s, std::int32_t& ang) {
    std::int64_t cosa = sintable[(ang + 512) & 2047], sina = sintable[ang & 2047],
                 nsin = sintable[(ang + 1536) & 2047];
    put16(b, static_cast<std::uint16_t>((s.forward * cosa >> 9) + (s.side * sina >> 9)));
    put16(b, static_cast<std::uint16_t>((s.forward * sina >> 9) + (s.side * nsin >> 9)));
    put8(b, static_cast<std::uint8_t>(s.angvel));
    put8(b, static_cast<std::uint8_t>(s.aimvel));
    put32(b, s.bits);
    std::int32_t turn = s.angvel * 12;
    turn += turn >> 2;
    ang = (ang + ((turn * 3) >> 5)) & 2047;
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
    b.insert(b.end(), map.begin() + 8, map.begin() + 20);  // x, y, z
    put32(b, 0);                                           // Flags
    b.insert(b.end(), map.begin() + 20, map.begin() + 22); // angle
    put16(b, 2);                                           // skill
    b.insert(b.end(), 20, 0);                              // single-player rules
    int count = 0;
    std::int32_t ang = static_cast<std::int16_t>(map[20] | map[21] << 8);
    for (const Stretch& s : script)
        for (int t = 0; t < s.tics; t++, count++)
            put_packet(b, s, ang);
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
                                        {40, 35, 0, 0, 0},
                                        {2, 0, 0, 0, 0, operate},
                                        {50, 0, 0, 0, 0},
                                        {90, 35, 0, 0, 0},
                                        {40, 0, 0, 16, 0},
                                        {120, 35, 0, 0, 0},
                                        {80, 18, 0, -12, 0},
                                        {60, 0, 20, 0, 0},
                                        {40, 0, 0, 0, 6},
                                        {40, 0, 0, 0, -6},
                                        {200, 35, 0, 8, 0}})});
    f.push_back({"title2.dmo", demo(2, {{40, 0, 0, 0, 0},
                                        {200, 35, 0, 4, 0},
                                        {60, 0, 0, -16, 0},
                                        {200, 35, 0, 0, 0},
                                        {100, 18, -20, 6, 0},
                                        {200, 35, 0, -4, 0}})});
    f.push_back({"demos.run", text_bytes("title1.dmo title2.dmo\n")});
    return f;
}

} // namespace sample
