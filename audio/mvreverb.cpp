// The echo routines: the page being prepared gets a scaled copy of the output from the delay back.
#include "audio/mv_mixcore.h"

void MV_16BitReverb(const std::uint8_t* src, std::uint8_t* dest, const std::int16_t* volume, int count) {
    for (int i = 0; i < count; i++) {
        unsigned u = static_cast<unsigned>(mv::load16(src + 2 * i) + 32768);
        auto echo = static_cast<std::int16_t>(volume[u >> 8] + (volume[u & 255] >> 8) + 128);
        std::memcpy(dest + 2 * i, &echo, 2);
    }
}

// The entry's low byte is an offset around the 128 midpoint, modulo 256: -5 gives 251 + 128 = 379,
// stored as 123.
void MV_8BitReverb(const std::uint8_t* src, std::uint8_t* dest, const std::int16_t* volume, int count) {
    for (int i = 0; i < count; i++)
        dest[i] = static_cast<std::uint8_t>((volume[src[i]] & 0xFF) + 128);
}

// The signed shift rounds down, so -1000 by 2 gives -250, but -1 stays -1.
void MV_16BitReverbFast(const std::uint8_t* src, std::uint8_t* dest, int count, int shift) {
    for (int i = 0; i < count; i++) {
        auto echo = static_cast<std::int16_t>(mv::load16(src + 2 * i) >> shift);
        std::memcpy(dest + 2 * i, &echo, 2);
    }
}

// Shifting also lowers the midpoint, so the difference is added back: by 2, 128 gives 32 + 96 =
// 128.
void MV_8BitReverbFast(const std::uint8_t* src, std::uint8_t* dest, int count, int shift) {
    for (int i = 0; i < count; i++)
        dest[i] = static_cast<std::uint8_t>((src[i] >> shift) + 128 - (128 >> shift));
}
