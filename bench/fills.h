// The fill-rate baselines the frame benchmarks report against, timed in the same run on the same
// frame: every pixel a shaded texel of a 64x64 tile with its coordinates stepped per pixel, written
// row by row and column by column, and a plain memset for scale. Our own loops, not the engine's.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>

namespace bench_fill {

struct Frame {
    std::uint8_t* pixels;
    std::int32_t pitch, width, height;
};

struct Texture {
    std::array<std::uint8_t, 64 * 64> texels{};
    std::array<std::uint8_t, 256> shade{};
    Texture() {
        for (int i = 0; i < 64 * 64; ++i)
            texels[i] = static_cast<std::uint8_t>((i * 37 + (i >> 6) * 11) & 255);
        for (int c = 0; c < 256; ++c)
            shade[c] = static_cast<std::uint8_t>(c * 3 / 4);
    }
};

inline std::uint8_t texel(const Texture& t, std::uint32_t u, std::uint32_t v) {
    return t.shade[t.texels[((u >> 16) & 63) * 64 + ((v >> 16) & 63)]];
}

inline void row_fill(const Frame& f, const Texture& t) {
    for (std::int32_t y = 0; y < f.height; ++y) {
        std::uint8_t* d = f.pixels + static_cast<std::ptrdiff_t>(y) * f.pitch;
        std::uint32_t u = static_cast<std::uint32_t>(y) << 14, v = 0;
        for (std::int32_t x = 0; x < f.width; ++x, u += 3000, v += 70000)
            d[x] = texel(t, u, v);
    }
}

inline void column_fill(const Frame& f, const Texture& t) {
    for (std::int32_t x = 0; x < f.width; ++x) {
        std::uint8_t* d = f.pixels + x;
        std::uint32_t u = static_cast<std::uint32_t>(x) << 16, v = 0;
        for (std::int32_t y = 0; y < f.height; ++y, d += f.pitch, u += 900, v += 70000)
            *d = texel(t, u, v);
    }
}

inline void memset_fill(const Frame& f, const Texture&) {
    for (std::int32_t y = 0; y < f.height; ++y)
        std::memset(f.pixels + static_cast<std::ptrdiff_t>(y) * f.pitch, 17, f.width);
}

// Seconds per call of fn, the median of five timings of enough calls to last a few milliseconds.
template <class Fn> double median_seconds(Fn fn) {
    using clock = std::chrono::steady_clock;
    int calls = 1;
    for (;;) {
        auto t0 = clock::now();
        for (int i = 0; i < calls; ++i)
            fn();
        if (clock::now() - t0 > std::chrono::milliseconds(2) || calls >= (1 << 20)) break;
        calls *= 2;
    }
    std::array<double, 5> times{};
    for (double& t : times) {
        auto t0 = clock::now();
        for (int i = 0; i < calls; ++i)
            fn();
        t = std::chrono::duration<double>(clock::now() - t0).count() / calls;
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

struct Baselines {
    double row_s, column_s, memset_s;
};

inline Baselines measure(const Frame& f) {
    static const Texture texture;
    auto timed = [&](void (*fill)(const Frame&, const Texture&)) {
        return median_seconds([&] {
            fill(f, texture);
            benchmark::DoNotOptimize(f.pixels[0]);
            benchmark::ClobberMemory();
        });
    };
    return {timed(row_fill), timed(column_fill), timed(memset_fill)};
}

// The frame's time beside the baselines: absolute milliseconds and the two ratios.
inline void report(benchmark::State& state, double frame_s, const Baselines& b) {
    state.counters["frame_ms"] = frame_s * 1e3;
    state.counters["row_fill_ms"] = b.row_s * 1e3;
    state.counters["column_fill_ms"] = b.column_s * 1e3;
    state.counters["memset_ms"] = b.memset_s * 1e3;
    state.counters["row_ratio"] = frame_s / b.row_s;
    state.counters["column_ratio"] = frame_s / b.column_s;
}

} // namespace bench_fill
