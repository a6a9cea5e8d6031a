// Demo headers from arbitrary bytes: refused or read within the image, never out of bounds.
#include "game/frame/demo.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DEMO_HEADER header;
    DEMO_START_POS starts[MAX_QX_PLAYERS];
    std::int16_t skill;
    DEMO_NET net;
    if (DemoParseHeader(data, size, &header, starts, &skill, &net) && header.numplayers > MAX_QX_PLAYERS)
        __builtin_trap();
    return 0;
}
