// Maps of any bytes through the game's level set-up and a few tics of a player walking and using:
// a damaged map is refused or played within its records, never read or written out of bounds.
// Seeds: the sample levels (build/corpus/game_level/).
#include "game/frame/game.h"
#include "tests/support/sample_level.h"

#include <cstdio>

namespace {

constexpr std::uint32_t use = 1u << 18, jump = 1u << 19;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pc::reset_machine();
    initspritelists(); // the level end below empties them, also when the map is refused
    std::FILE* f = std::fopen("fuzz_level.map", "wb");
    if (f == nullptr) return 0;
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
    test_support::NewSinglePlayerGame();
    // A map the game refuses with a fatal message ends the program cleanly: that is a refusal too.
    try {
        if (test_support::LoadSampleLevel("fuzz_level.map"))
            for (int tic = 0; tic < 24; ++tic)
                test_support::PlayTic(&Player[0],
                                      tic % 8 == 4 ? use
                                      : tic == 12  ? jump
                                                   : 0,
                                      1120, 0, static_cast<std::int8_t>(tic));
    } catch (const pc::ProgramExit&) {
    }
    try {
        TerminateLevel();
    } catch (const pc::ProgramExit&) {
    }
    std::remove("fuzz_level.map");
    return 0;
}
