// Art files of any bytes: loadpics refuses or loads, and every loaded tile reads within its size.
#include "engine/build.h"

#include <cstdio>

void faketimerhandler() {}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen("fuzzart.art", "wb");
    if (f == nullptr) return 0;
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
    if (loadpics("fuzzart.art") == 0)
        for (std::int16_t t = 0; t < numtiles && t < 64; ++t)
            loadtile(t);
    std::remove("fuzzart.art");
    return 0;
}
