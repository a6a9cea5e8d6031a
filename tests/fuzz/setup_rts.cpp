// The setup program's remote-ridicule reader on arbitrary bytes: a damaged file is refused with a
// message, an accepted one gives every sound inside the file and nothing past the last one.
#include "platform/pc/machine.h"
#include "setup/rts.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 16) return 0;
    pc::machine();
    const char* name = "FUZZ.RTS";
    if (std::FILE* f = std::fopen(name, "wb")) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    if (RTS_Init(name) == 0) {
        for (std::int32_t sound = -1; sound < numlumps; ++sound) {
            std::int32_t length = RTS_SoundLength(sound);
            if (length > static_cast<std::int32_t>(size))
                std::abort(); // a sound cannot be longer than the file
            if (const std::uint8_t* bytes = RTS_GetSound(sound); bytes && length > 0) (void)bytes[length - 1];
        }
        if (RTS_GetSound(numlumps) || RTS_SoundLength(numlumps) != -1)
            std::abort(); // past the last sound is refused
    } else if (!*RTS_ErrorString()) {
        std::abort(); // a refusal says why
    }
    RTS_Shutdown();
    std::remove(name);
    return 0;
}
