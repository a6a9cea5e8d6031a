// Saved games of any bytes through LoadGame from the menu level, then a few tics of the loaded game:
// a damaged file is refused with the game unchanged, or loaded whole and played within its records.
// Seeds: games saved on sample levels (build/corpus/game_save/).
#include "game/frame/game.h"
#include "game/frame/save.h"
#include "game/frame/symutil.h"
#include "tests/support/sample_level.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The program's own symbol files, in a folder of the process's own that is drive C: (the tests run
    // programs side by side in one working directory).
    static const bool folder = [] {
        static const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("qx_fuzz_save_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(dir, error);
        });
        ::setenv("QX_DRIVE_C", dir.c_str(), 1);
        return SymWriteFiles(".");
    }();
    if (!folder) __builtin_trap();
    pc::reset_machine();
    initspritelists();
    test_support::NewSinglePlayerGame();
    InMenuLevel = 1;
    std::FILE* f = std::fopen("0game0.sav", "wb");
    if (f == nullptr) return 0;
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
    try {
        if (LoadGame(0) == 0)
            for (int tic = 0; tic < 16; ++tic)
                test_support::PlayTic(&Player[myconnectindex], tic % 8 == 4 ? 1u << 18 : 0, 900, 0,
                                      static_cast<std::int8_t>(tic));
    } catch (const pc::ProgramExit&) {
    }
    try {
        TerminateLevel();
    } catch (const pc::ProgramExit&) {
    }
    std::remove("0game0.sav");
    return 0;
}
