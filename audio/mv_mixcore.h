// The inner loop shared by the mixing routines: one source format into one output format.
#pragma once

#include "audio/rovuzuza.h"

#include <cstring>

namespace mv {

inline std::int16_t load16(const std::uint8_t* p) {
    std::int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

inline void add16(std::uint8_t* p, int c) {
    int v = load16(p) + c;
    v = v < -32768 ? -32768 : (v > 32767 ? 32767 : v);
    auto out = static_cast<std::int16_t>(v);
    std::memcpy(p, &out, 2);
}

inline void add8(std::uint8_t* p, int c, const std::uint8_t* clip) {
    *p = clip[*p + static_cast<std::int8_t>(c & 0xFF) + 128];
}

// The contribution of source sample `index` through one volume row.
template <bool Source16, bool Output16>
inline int contribution(const std::uint8_t* src, std::uint32_t index, const std::int16_t* row) {
    if constexpr (!Source16) {
        return row[src[index]];
    } else if constexpr (!Output16) {
        return row[(load16(src + 2 * index) >> 8) + 128];
    } else {
        unsigned u = static_cast<unsigned>(load16(src + 2 * index) + 32768);
        return row[u >> 8] + (row[u & 255] >> 8) + 128;
    }
}

template <bool Source16, bool Output16, bool Stereo>
void mix(std::uint32_t position, std::uint32_t rate, const std::uint8_t* start, std::uint32_t length) {
    std::uint8_t* dest = MV_MixDestination;
    const std::int16_t* left = MV_LeftVolume;
    const std::int16_t* right = MV_RightVolume;
    const std::uint8_t* clip = MV_HarshClipTable;
    const int frame = MV_SampleSize;
    const int offset = MV_RightChannelOffset;
    for (std::uint32_t i = 0; i < length; i++) {
        std::uint32_t index = position >> 16;
        if constexpr (Output16) {
            add16(dest, contribution<Source16, true>(start, index, left));
            if constexpr (Stereo) add16(dest + offset, contribution<Source16, true>(start, index, right));
        } else {
            add8(dest, contribution<Source16, false>(start, index, left), clip);
            if constexpr (Stereo)
                add8(dest + offset, contribution<Source16, false>(start, index, right), clip);
        }
        dest += frame;
        position += rate;
    }
    MV_MixDestination = dest;
    MV_MixPosition = position;
}

} // namespace mv
