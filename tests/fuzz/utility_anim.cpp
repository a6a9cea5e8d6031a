// ANM files of any bytes: the loader refuses or loads, and every frame decodes within the picture,
// forward and back. Corpus: build/corpus/utility_anim/.
#include "platform/pc/machine.h"
#include "utility/animlib.h"

#include <cstdint>

// The game's fatal error routine, as this program links it: the message is dropped, the exit unwinds.
void Error(const char*, ...) {
    pc::exit_program(1);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 20) return 0;
    try {
        if (ANIM_LoadAnim(data, static_cast<std::int32_t>(size)) == 0) {
            std::int32_t frames = ANIM_NumFrames();
            for (std::int32_t n = 1; n <= frames && n <= 64; ++n)
                ANIM_DrawFrame(n);
            ANIM_DrawFrame(1);
            ANIM_DrawFrame(frames);
            ANIM_GetPalette();
        }
    } catch (const pc::ProgramExit&) {
    }
    ANIM_FreeAnim();
    return 0;
}
