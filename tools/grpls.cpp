// grpls <group>: lists a group's files with their sizes, through the engine's group layer.
#include "engine/build.h"
#include "platform/dos/files.h"

#include <cstdio>
#include <cstdint>
#include <vector>

namespace {

// The directory as the engine's group format lays it out: "QXGROUP1", u32 count, then per file
// u8 name length, name, u32 size.
bool list(std::FILE* f) {
    char magic[8];
    std::uint8_t b[4];
    if (std::fread(magic, 1, 8, f) != 8 || std::fread(b, 1, 4, f) != 4) return false;
    std::uint32_t count = b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    for (std::uint32_t i = 0; i < count; ++i) {
        int len = std::fgetc(f);
        char name[256];
        if (len < 0 ||
            std::fread(name, 1, static_cast<std::size_t>(len), f) != static_cast<std::size_t>(len) ||
            std::fread(b, 1, 4, f) != 4)
            return false;
        std::uint32_t size = b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
        std::printf("%10u  %.*s\n", size, len, name);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: grpls <group>\n");
        return 2;
    }
    if (initgroupfile(argv[1]) < 0) {
        std::fprintf(stderr, "grpls: %s is not a readable group\n", argv[1]);
        return 1;
    }
    std::FILE* f = std::fopen(argv[1], "rb");
    bool ok = f && list(f);
    if (f) std::fclose(f);
    uninitgroupfile();
    return ok ? 0 : 1;
}
