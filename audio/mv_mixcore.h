// The inner loop shared by the mixing routines: one source format into one output format.
#pragma once

#include "audio/rovuzuza.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <type_traits>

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

// A 16-bit sample of the page, read and written in place (pages are bytes to the rest of the mixer).
using PageSample = std::int16_t __attribute__((may_alias, aligned(1)));

inline std::int16_t saturate16(int v) {
    return static_cast<std::int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}

// Stage two into contiguous 16-bit samples: a loop the compiler turns into vector adds.
template <class Row> void add_row16(PageSample* out, const Row* row, int n) {
    for (int j = 0; j < n; j++)
        out[j] = saturate16(out[j] + row[j]);
}

// 16-bit rows: eight saturating adds at a time, the rest one by one.
inline void add_row16(PageSample* out, const std::int16_t* row, int n) {
    int j = 0;
#if defined(__SSE2__)
    for (; j + 8 <= n; j += 8) {
        __m128i page = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + j));
        __m128i add = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + j));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm_adds_epi16(page, add));
    }
#endif
    for (; j < n; j++)
        out[j] = saturate16(out[j] + row[j]);
}

constexpr std::uint32_t row_frames = 256;

// Two stages: first each frame's contribution per channel goes into a row (the table look-ups),
// then the rows are added into the page with saturation, as a stream the vector unit takes. The
// bytes are those of adding each frame in turn: the same sums, clipped the same way.
template <bool Source16, bool Output16, bool Stereo>
void mix(std::uint32_t position, std::uint32_t rate, const std::uint8_t* start, std::uint32_t length) {
    // A 16-bit source's contribution to 16-bit output can pass the 16-bit range before clipping.
    using Row = std::conditional_t<Source16 && Output16, std::int32_t, std::int16_t>;
    constexpr int channels = Stereo ? 2 : 1;
    std::uint8_t* dest = MV_MixDestination;
    const std::int16_t* left = MV_LeftVolume;
    const std::int16_t* right = MV_RightVolume;
    const std::uint8_t* clip = MV_HarshClipTable;
    const int frame = MV_SampleSize;
    const int offset = MV_RightChannelOffset;
    // Interleaved channels of one sample each: the page is one contiguous run of samples.
    const bool contiguous = Output16 && frame == 2 * channels && (!Stereo || offset == 2);
    Row row[row_frames * channels];
    while (length > 0) {
        std::uint32_t n = length < row_frames ? length : row_frames;
        std::uint64_t end = static_cast<std::uint64_t>(position) + static_cast<std::uint64_t>(n - 1) * rate;
        if (rate <= 0x10000 && end <= 0xFFFFFFFFu) {
            // At most one source sample a frame: each sample's contribution is looked up once (every
            // sample from the first to the last is read, as the frames would read them).
            std::uint32_t first = position >> 16, count = static_cast<std::uint32_t>(end >> 16) - first + 1;
            Row by_sample[(row_frames + 1) * channels]; // a frame's channels side by side, as in row
            for (std::uint32_t k = 0; k < count; k++) {
                by_sample[k * channels] =
                    static_cast<Row>(contribution<Source16, Output16>(start, first + k, left));
                if constexpr (Stereo)
                    by_sample[k * channels + 1] =
                        static_cast<Row>(contribution<Source16, Output16>(start, first + k, right));
            }
            for (std::uint32_t i = 0; i < n; i++, position += rate)
                std::memcpy(&row[i * channels], &by_sample[((position >> 16) - first) * channels],
                            sizeof(Row) * channels);
        } else {
            for (std::uint32_t i = 0; i < n; i++, position += rate) {
                std::uint32_t index = position >> 16;
                row[i * channels] = static_cast<Row>(contribution<Source16, Output16>(start, index, left));
                if constexpr (Stereo)
                    row[i * channels + 1] =
                        static_cast<Row>(contribution<Source16, Output16>(start, index, right));
            }
        }
        if (contiguous) {
            add_row16(reinterpret_cast<PageSample*>(dest), row, static_cast<int>(n) * channels);
        } else {
            for (std::uint32_t i = 0; i < n; i++)
                for (int c = 0; c < channels; c++) {
                    std::uint8_t* p = dest + static_cast<std::ptrdiff_t>(i) * frame + c * offset;
                    if constexpr (Output16)
                        add16(p, row[i * channels + c]);
                    else
                        add8(p, row[i * channels + c], clip);
                }
        }
        dest += static_cast<std::ptrdiff_t>(n) * frame;
        length -= n;
    }
    MV_MixDestination = dest;
    MV_MixPosition = position;
}

} // namespace mv
