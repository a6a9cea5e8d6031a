// The bytes of mixed pages in every output format, with the echo off, by table and fast, fixed by
// checksum: several voices of 8- and 16-bit sources, pitched, panned and loud enough to clip.
#include "audio_fixture.h"

#include "audio/fx_man.h"
#include "audio/rovuzuza.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Mixes one fixed set of voices in twelve set-ups and compares a 64-bit FNV-1a hash of the pages
// with a stored sum, so a change to the output bytes shows up as a mismatch. The sources come from
// integer arithmetic alone and are the same on each run. Each case starts the machine, opens the
// card, picks the echo and uses up the first pages before it starts the voices. That order fixes
// where in the output the voices begin, and the sums depend on it.
std::uint64_t fnv1a(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (std::uint8_t b : bytes)
        h = (h ^ b) * 1099511628211ull;
    return h;
}

// The seed sets the slope, and the i >> 3 term shifts the pattern every eight samples. With seed
// 1, sample 0 is 29 and sample 1 is 7 ^ 29 = 26.
std::vector<std::uint8_t> wave8(int n, int seed) {
    std::vector<std::uint8_t> v(n);
    for (int i = 0; i < n; i++)
        v[i] = static_cast<std::uint8_t>((i * (seed * 2 + 5) + (i >> 3) * seed) ^ (seed * 29));
    return v;
}

// A mono 16-bit WAV image of n samples, 22050 Hz.
std::vector<std::uint8_t> wav16(int n, int seed) {
    auto le32 = [](std::vector<std::uint8_t>& v, std::uint32_t x) {
        for (int i = 0; i < 4; i++)
            v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
    };
    std::vector<std::uint8_t> v = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of remaining header plus the data,
    // 10036 for 5000 samples.
    le32(v, 36 + 2 * n);
    v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0});
    le32(v, 22050);
    le32(v, 44100);
    v.insert(v.end(), {2, 0, 16, 0, 'd', 'a', 't', 'a'});
    le32(v, 2 * n);
    for (int i = 0; i < n; i++) {
        // A sawtooth that wraps at 65536. Seed 1 starts at 4099 and climbs by 977, so sample 63 is
        // 65650 - 65536 = 114.
        auto s = static_cast<std::uint16_t>(i * (900 + seed * 77) + seed * 4099);
        v.push_back(static_cast<std::uint8_t>(s));
        v.push_back(static_cast<std::uint8_t>(s >> 8));
    }
    return v;
}

TEST(MixPages, EveryFormatAndEchoKeepsItsBytes) {
    const struct {
        int channels, bits, echo; // echo: 0 off, 1 by table, 2 fast
        std::uint64_t sum;
    } cases[] = {
        {1, 8, 0, 0xed6731a9ef90a68a},  {1, 8, 1, 0xe02c6466ebe65310},  {1, 8, 2, 0x743257f319aa6c0b},
        {2, 8, 0, 0xe2ce0809bdde0eec},  {2, 8, 1, 0xa24563c190e35524},  {2, 8, 2, 0x896af4226c8622cc},
        {1, 16, 0, 0x442728ccbffd9d9a}, {1, 16, 1, 0x47219b447d7bb5a5}, {1, 16, 2, 0x81c3b9060489bf1f},
        {2, 16, 0, 0xbd72a2d1c18e43d3}, {2, 16, 1, 0xf91cfcc06b9baf5d}, {2, 16, 2, 0x5d1b0545635ed789},
    };
    std::vector<std::vector<std::uint8_t>> raw;
    for (int s = 0; s < 5; s++)
        raw.push_back(wave8(6000 + 500 * s, s + 1));
    std::vector<std::vector<std::uint8_t>> wavs = {wav16(5000, 1), wav16(7000, 2)};
    for (const auto& c : cases) {
        audio_test::start_machine("sb16", "A220 I5 D1 H5 T6");
        BLASTER_CONFIG config;
        ASSERT_EQ(FX_GetBlasterSettings(&config), 0);
        int voices, bits, channels;
        ASSERT_EQ(FX_SetupSoundBlaster(config, &voices, &bits, &channels), 0);
        ASSERT_EQ(FX_Init(SoundBlaster, 8, c.channels, c.bits, 22050), 0) << FX_ErrorString(FX_Error);
        if (c.echo == 1) FX_SetReverb(160);
        if (c.echo == 2) FX_SetFastReverb(2);
        audio_test::mix_pages(MV_NumberOfBuffers);
        const int pitch[] = {0, 700, -500, 1200, -1200};
        const int left[] = {255, 0, 200, 255, 90}, right[] = {255, 255, 60, 0, 200};
        // Rate and pitch multiply: voice 3 is 17025 Hz an octave up, about 1.54 source samples per
        // output frame, and voice 4 is 19025 Hz an octave down, about 0.43.
        for (int s = 0; s < 5; s++)
            ASSERT_GT(FX_PlayRaw(raw[s].data(), static_cast<std::uint32_t>(raw[s].size()), 11025 + 2000 * s,
                                 pitch[s], 255, left[s], right[s], 1, static_cast<std::uint32_t>(s)),
                      0);
        // These make seven voices in all, within the eight given to FX_Init, so none has to
        // displace another.
        for (int w = 0; w < 2; w++)
            ASSERT_GT(FX_PlayWAV(wavs[w].data(), static_cast<std::uint32_t>(wavs[w].size()), 300 * w, 255,
                                 w ? 40 : 255, 255, 1, static_cast<std::uint32_t>(10 + w)),
                      0);
        std::uint64_t sum = fnv1a(audio_test::mix_pages(24));
        EXPECT_EQ(sum, c.sum) << c.channels << " channels, " << c.bits << " bits, echo " << c.echo << ": 0x"
                              << std::hex << sum;
        FX_Shutdown();
    }
}

} // namespace
