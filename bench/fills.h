// The fill-rate baselines the frame benchmarks report against, timed in the same run on the same
// frame: every pixel a shaded texel of a 64x64 tile with its coordinates stepped per pixel, written
// row by row and column by column, and a plain memset for scale. Our own loops, not the engine's.
#pragma once

#include <benchmark/benchmark.h>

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

// Frame and fill timings taken alternately, so that a load on the machine weighs on both alike.
class Timer {
  public:
    using clock = std::chrono::steady_clock;
    explicit Timer(const Frame& f) : frame_(f) {}

    // Times one frame drawn by draw, then each fill once.
    template <class Draw> void sample(Draw draw) {
        auto t0 = clock::now();
        draw();
        auto t1 = clock::now();
        frame_s_ += seconds(t1 - t0);
        row_s_ += timed(row_fill);
        column_s_ += timed(column_fill);
        memset_s_ += timed(memset_fill);
        ++samples_;
    }

    // Milliseconds per frame beside the fills', and the two ratios.
    void report(benchmark::State& state) const {
        double n = samples_ > 0 ? static_cast<double>(samples_) : 1.0;
        state.counters["frame_ms"] = frame_s_ / n * 1e3;
        state.counters["row_fill_ms"] = row_s_ / n * 1e3;
        state.counters["column_fill_ms"] = column_s_ / n * 1e3;
        state.counters["memset_ms"] = memset_s_ / n * 1e3;
        state.counters["row_ratio"] = frame_s_ / row_s_;
        state.counters["column_ratio"] = frame_s_ / column_s_;
    }

  private:
    static double seconds(clock::duration d) { return std::chrono::duration<double>(d).count(); }
    double timed(void (*fill)(const Frame&, const Texture&)) {
        static const Texture texture;
        auto t0 = clock::now();
        fill(frame_, texture);
        benchmark::DoNotOptimize(frame_.pixels[0]);
        benchmark::ClobberMemory();
        return seconds(clock::now() - t0);
    }

    Frame frame_;
    double frame_s_ = 0, row_s_ = 0, column_s_ = 0, memset_s_ = 0;
    long samples_ = 0;
};

} // namespace bench_fill
