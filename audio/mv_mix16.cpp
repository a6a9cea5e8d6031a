// Mixing routines for 16-bit signed sources.
#include "audio/mv_mixcore.h"

// Only the high byte of a source sample counts here: -32768 picks entry 0 of the volume row, 0
// picks entry 128.
void MV_Mix8BitMono16(std::uint32_t position, std::uint32_t rate, const std::uint8_t* start,
                      std::uint32_t length) {
    mv::mix<true, false, false>(position, rate, start, length);
}

void MV_Mix8BitStereo16(std::uint32_t position, std::uint32_t rate, const std::uint8_t* start,
                        std::uint32_t length) {
    mv::mix<true, false, true>(position, rate, start, length);
}

// Both source bytes count: sample 0 is moved up to 32768, so it adds row[128] + (row[0] >> 8) +
// 128.
void MV_Mix16BitMono16(std::uint32_t position, std::uint32_t rate, const std::uint8_t* start,
                       std::uint32_t length) {
    mv::mix<true, true, false>(position, rate, start, length);
}

void MV_Mix16BitStereo16(std::uint32_t position, std::uint32_t rate, const std::uint8_t* start,
                         std::uint32_t length) {
    mv::mix<true, true, true>(position, rate, start, length);
}
