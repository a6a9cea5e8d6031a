// make_sample_data <folder> [<corpus folder>]: writes the generated sample groups and game-folder
// files (with the saved games' symbol files) into the folder, and the sample maps, demos and saved
// games as the fuzzers' seeds into the corpus folder.
#include "game/frame/symutil.h"
#include "tools/lib/sample_data.h"
#include "tools/lib/save_seeds.h"

#include <cstdio>
#include <exception>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: make_sample_data <game folder> [<corpus folder>]\n");
        return 2;
    }
    try {
        std::filesystem::create_directories(argv[1]);
        sample::SampleData data = sample::make_sample_data();
        if (argc == 3 && !sample::write_fuzz_seeds(data, argv[2])) return 1;
        // The saved games' symbol files, from the registry of the game this tool links.
        if (!SymWriteFiles(argv[1]) || !sample::write_sample_data(data, argv[1])) return 1;
        // The saved-game fuzzer's seeds are saved by the game from the folder just written.
        return argc == 3 && !sample::write_saved_game_seeds(argv[1], argv[2]) ? 1 : 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_sample_data: %s\n", e.what());
        return 1;
    }
}
