// The remote-ridicule file from arbitrary bytes: refused with a message or read whole, never read past.
#include "game/front/rts.h"

#include "platform/pc/machine.h"

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pc::reset_machine();
    if (std::FILE* f = std::fopen("FUZZ.RTS", "wb")) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    try {
        RTS_Init("FUZZ.RTS");
        for (std::int32_t i = 0; i < RTS_NumSounds() && i < MAX_RTS_LOCKS - 1; i++)
            RTS_GetSound(i);
    } catch (const pc::ProgramExit&) {
    }
    RTS_Shutdown();
    return 0;
}
