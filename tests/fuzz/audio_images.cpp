// VOC and WAV images as outside input: the mixer plays any image as far as it is valid, never past
// its end. Each input is played as both.
#include "audio/fx_man.h"
#include "audio/rovuzuza.h"
#include "platform/pc/interrupts.h"
#include "platform/pc/machine.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

bool start() {
    setenv("QX_CARDS", "sb16", 1);
    setenv("BLASTER", "A220 I5 D1 H5 T6", 1);
    pc::reset_machine();
    BLASTER_CONFIG config;
    int voices, bits, channels;
    if (FX_GetBlasterSettings(&config) != FX_Ok ||
        FX_SetupSoundBlaster(config, &voices, &bits, &channels) != FX_Ok)
        return false;
    return FX_Init(SoundBlaster, 8, 2, 16, 11025) == FX_Ok;
}

// Mixes pages as the card's interrupt would, with the card held off.
void mix(int pages) {
    bool flags = pc::save_and_disable_interrupts();
    int channel = MV_DMAChannel;
    MV_DMAChannel = -1;
    for (int i = 0; i < pages; i++)
        MV_ServiceVoc();
    MV_DMAChannel = channel;
    pc::restore_interrupts(flags);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = start();
    if (!ready) { // every input would return at once and test nothing
        std::fprintf(stderr, "audio_images: the card did not start: %s\n", FX_ErrorString(FX_Error));
        std::abort();
    }
    // An exact-size copy, so that a read past the image's end is caught.
    std::unique_ptr<std::uint8_t[]> image(new std::uint8_t[size ? size : 1]);
    if (size) std::memcpy(image.get(), data, size);
    auto length = static_cast<std::uint32_t>(size);
    FX_PlayVOC(image.get(), length, 0, 255, 255, 255, 1, 1);
    FX_PlayLoopedVOC(image.get(), length, 0, 64, 600, 200, 100, 255, 2, 2);
    FX_PlayWAV(image.get(), length, 0, 255, 255, 255, 3, 3);
    FX_PlayLoopedWAV(image.get(), length, 0, 64, 600, 200, 100, 255, 4, 4);
    mix(16);
    FX_StopAllSounds();
    return 0;
}
