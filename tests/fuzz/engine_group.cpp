// Groups of any bytes: initgroupfile refuses or opens, and every entry reads within its bounds.
#include "engine/build.h"

#include <cstdio>

void faketimerhandler() {}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen("fuzz_engine.grp", "wb");
    if (f == nullptr) return 0;
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
    if (initgroupfile("fuzz_engine.grp") >= 0) {
        int h = kopen4load("A", 1);
        std::uint8_t buf[256];
        if (h >= 0) {
            while (kread(h, buf, sizeof buf) > 0) {
            }
            kclose(h);
        }
        uninitgroupfile();
    }
    std::remove("fuzz_engine.grp");
    return 0;
}
