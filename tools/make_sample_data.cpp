// make_sample_data <folder>: writes the generated sample groups and game-folder files into the folder.
#include "tools/lib/sample_data.h"

#include <cstdio>
#include <exception>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample_data <game folder>\n");
        return 2;
    }
    try {
        std::filesystem::create_directories(argv[1]);
        return sample::write_sample_data(sample::make_sample_data(), argv[1]) ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_sample_data: %s\n", e.what());
        return 1;
    }
}
