// Maps of any bytes: loadboard refuses or loads, and a loaded map answers the queries safely.
#include "engine/build.h"

#include <cstdio>

void faketimerhandler() {}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen("fuzz_engine.map", "wb");
    if (f == nullptr) return 0;
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
    std::int32_t x, y, z;
    std::int16_t ang, sect;
    if (loadboard("fuzz_engine.map", &x, &y, &z, &ang, &sect) == 0) {
        std::int32_t cz, ch, fz, fh;
        getzrange(x, y, z, sect, &cz, &ch, &fz, &fh, 128, 0x10001);
        clipmove(&x, &y, &z, &sect, 1000 << 14, 300 << 14, 128, 1024, 4096, 0x10001);
        std::int16_t hs, hw, hsp;
        hitscan(x, y, z, sect, 16384, 0, 100, &hs, &hw, &hsp, &x, &y, &z, 0x41000040);
    }
    std::remove("fuzz_engine.map");
    return 0;
}
