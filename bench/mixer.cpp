// Mixing 8, 32 and 64 voices into 16-bit stereo pages at 11, 22 and 44.1 kHz, reverb off and on.
#include "audio/rovuzuza.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

// Times the mixing of one page of 256 stereo frames for a given number of voices, output rate and
// reverb setting. The mixer takes its format, clip table, volumes and destination from globals, so
// these are set before it is called. Each pass starts the page with reverb or silence, then mixes
// the voices onto it one by one.
std::array<std::uint8_t, 2048> clip;
std::array<std::int16_t, 256 * 2> page;

// One page of every voice, as the page service mixes it: mix_rate sets each voice's step.
void BM_MixPage(benchmark::State& state) {
    int voices = static_cast<int>(state.range(0));
    int rate = static_cast<int>(state.range(1));
    bool reverb = state.range(2) != 0;
    MV_Bits = 16;
    MV_HarshClipTable = clip.data();
    MV_CalcVolume(255);
    // A frame is two 16-bit samples, 4 bytes, with the right one 2 bytes in.
    MV_SampleSize = 4;
    MV_RightChannelOffset = 2;
    std::vector<std::uint8_t> sound(1 << 16);
    for (std::size_t i = 0; i < sound.size(); i++)
        sound[i] = static_cast<std::uint8_t>(i * 37);
    // The step is 16.16 fixed point: 65536 at 11025 Hz, 16384 at 44100 Hz.
    std::uint32_t step = static_cast<std::uint32_t>((11025ull << 16) / static_cast<std::uint64_t>(rate));
    std::array<std::int16_t, 256 * 2> echo{};
    std::uint32_t position = 0;
    for (auto _ : state) {
        if (reverb)
            MV_16BitReverb(reinterpret_cast<const std::uint8_t*>(echo.data()),
                           reinterpret_cast<std::uint8_t*>(page.data()), MV_VolumeTable[16].data(), 512);
        else
            page.fill(0);
        for (int v = 0; v < voices; v++) {
            // Set again for each voice, so that all of them land on the same page.
            MV_MixDestination = reinterpret_cast<std::uint8_t*>(page.data());
            MV_LeftVolume = MV_VolumeTable[40 + v % 20].data();
            MV_RightVolume = MV_VolumeTable[60 - v % 20].data();
            MV_Mix16BitStereo(position, step, sound.data() + v * 512, 256);
        }
        // The mask keeps the whole part below 1024. With voice 63 starting at 32256 and at most
        // 256 bytes read per page, reads stay inside the 65536-byte sound.
        position = (position + 256 * step) & 0x3FFFFFF;
        benchmark::DoNotOptimize(page.data());
    }
    double frames = static_cast<double>(state.iterations()) * 256;
    state.counters["voice_frames_per_s"] = benchmark::Counter(frames * voices, benchmark::Counter::kIsRate);
    state.counters["realtime_factor"] = benchmark::Counter(frames / rate, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_MixPage)->ArgsProduct({{8, 32, 64}, {11025, 22050, 44100}, {0, 1}});

} // namespace

BENCHMARK_MAIN();
