/*
 * Gives the audio tests malloc-backed memory hooks, a fresh machine and direct access to mixed
 * sound. The environment is set before the machine is reset, and each page is copied out right
 * after the mixer is called for it.
 */
#include "audio_fixture.h"

#include "audio/blaster.h"
#include "audio/rovuzuza.h"
#include "audio/usrhooks.h"
#include "platform/pc/interrupts.h"

#include <cstdlib>
#include <cstring>

int USRHOOKS_GetMem(void** ptr, std::uint32_t size) {
    *ptr = std::malloc(size);
    return *ptr ? 0 : -1;
}

int USRHOOKS_FreeMem(void* ptr) {
    std::free(ptr);
    return 0;
}

namespace audio_test {

void start_machine(const char* cards, const char* blaster) {
    BLASTER_Config = {-1, -1, -1, -1, -1, -1, -1}; // no card settings from an earlier case
    if (cards)
        setenv("QX_CARDS", cards, 1);
    else
        unsetenv("QX_CARDS");
    if (blaster)
        setenv("BLASTER", blaster, 1);
    else
        unsetenv("BLASTER");
    pc::reset_machine(); // the machine's own DPMI host serves the library's memory and locking calls
}

std::vector<std::uint8_t> mix_pages(int pages) {
    std::vector<std::uint8_t> out;
    bool flags = pc::save_and_disable_interrupts();
    int channel = MV_DMAChannel;
    MV_DMAChannel = -1;
    for (int i = 0; i < pages; i++) {
        MV_ServiceVoc();
        const std::uint8_t* page = MV_MixBuffer[MV_MixPage];
        out.insert(out.end(), page, page + MV_BufferSize);
    }
    // The channel number goes back before interrupts do, so no interrupt handler runs while it is
    // -1.
    MV_DMAChannel = channel;
    pc::restore_interrupts(flags);
    return out;
}

// Samples are taken in the host's byte order, and an odd last byte is dropped: 5 bytes give 2
// samples.
std::vector<std::int16_t> as16(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::int16_t> v(bytes.size() / 2);
    std::memcpy(v.data(), bytes.data(), v.size() * 2);
    return v;
}

} // namespace audio_test
