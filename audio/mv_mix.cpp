// Mixing routines for 8-bit unsigned sources.
#include "audio/mv_mixcore.h"

// Each source byte picks an entry of MV_LeftVolume. Only the entry's low byte, read as signed, is
// added to the page through MV_HarshClipTable.
void MV_Mix8BitMono(std::uint32_t position, std::uint32_t rate, const std::uint8_t* start,
                    std::uint32_t length) {
    mv::mix<false, false, false>(position, rate, start, length);
}

void MV_Mix8BitStereo(std::uint32_t position, std::uint32_t rate, const std::uint8_t* start,
                      std::uint32_t length) {
    mv::mix<false, false, true>(position, rate, start, length);
}

void MV_Mix16BitMono(std::uint32_t position, std::uint32_t rate, const std::uint8_t* start,
                     std::uint32_t length) {
    mv::mix<false, true, false>(position, rate, start, length);
}

// With a sample size of 4 and a right channel offset of 2, whole rows are added at once.
void MV_Mix16BitStereo(std::uint32_t position, std::uint32_t rate, const std::uint8_t* start,
                       std::uint32_t length) {
    mv::mix<false, true, true>(position, rate, start, length);
}
