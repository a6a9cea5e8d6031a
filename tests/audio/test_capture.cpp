// Sounds played through the effects interface on the default card, heard in the headless capture:
// the virtual Sound Blaster plays the mixer's ring by DMA into the machine's audio output.
#include "audio_fixture.h"

#include "audio/fx_man.h"
#include "tests/support/temp_path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int square_half = 25; // samples of each half period at 11,025 Hz: 220.5 Hz

// 5512 samples of an 8-bit square wave, 0x40 / 0xC0, in one VOC sound block whose time constant
// gives 1,000,000 / 90 = 11,111 Hz.
Bytes voc_square() {
    Bytes v = {'C', 'r', 'e', 'a', 't', 'i', 'v',  'e', ' ', 'V',  'o',  'i',  'c',
               'e', ' ', 'F', 'i', 'l', 'e', 0x1A, 26,  0,   0x0A, 0x01, 0x29, 0x11};
    constexpr std::uint32_t samples = 11025 / 2;
    v.insert(v.end(), {1, static_cast<std::uint8_t>((samples + 2) & 0xFF),
                       static_cast<std::uint8_t>((samples + 2) >> 8), 0, 256 - 1000000 / 11025, 0});
    for (std::uint32_t i = 0; i < samples; i++)
        v.push_back((i / square_half) % 2 ? 0x40 : 0xC0);
    v.push_back(0);
    return v;
}

// The same wave as a 16-bit mono WAV at 11,025 Hz, +-16384.
Bytes wav_square() {
    constexpr std::uint32_t samples = 11025 / 2, data = samples * 2;
    auto u32 = [](Bytes& b, std::uint32_t x) {
        for (int i = 0; i < 4; i++)
            b.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
    };
    Bytes w = {'R', 'I', 'F', 'F'};
    u32(w, 36 + data);
    w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0});
    u32(w, 11025);
    u32(w, 11025 * 2);
    w.insert(w.end(), {2, 0, 16, 0, 'd', 'a', 't', 'a'});
    u32(w, data);
    for (std::uint32_t i = 0; i < samples; i++) {
        std::int16_t s = (i / square_half) % 2 ? -16384 : 16384;
        w.push_back(static_cast<std::uint8_t>(s & 0xFF));
        w.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
    }
    return w;
}

struct Heard {
    std::size_t first_loud = 0, last_loud = 0;
    int peak = 0;
    int crossings = 0; // of the left channel, while loud
};

// The captured 44.1 kHz stereo output of one sound played with `play` on the default card.
Heard capture(int (*play)(const Bytes&), const Bytes& sound) {
    std::string path = test_support::unique_temp_path("fx_capture", ".wav");
    setenv("QX_AUDIO_CAPTURE", path.c_str(), 1);
    audio_test::start_machine(nullptr, "A220 I5 D1 H5 T6");
    BLASTER_CONFIG config;
    EXPECT_EQ(FX_GetBlasterSettings(&config), FX_Ok);
    int voices = 0, bits = 0, channels = 0;
    EXPECT_EQ(FX_SetupSoundBlaster(config, &voices, &bits, &channels), FX_Ok);
    EXPECT_EQ(FX_Init(SoundBlaster, 8, 2, 16, 22050), FX_Ok) << FX_ErrorString(FX_Error);
    FX_SetVolume(255);
    pc::wait_for(pc::nanos_per_second / 4);
    EXPECT_GT(play(sound), 0) << FX_ErrorString(FX_Error);
    pc::wait_for(pc::nanos_per_second);
    EXPECT_EQ(FX_SoundsPlaying(), 0);
    FX_Shutdown();
    pc::reset_machine();
    unsetenv("QX_AUDIO_CAPTURE");

    std::ifstream in(path, std::ios::binary);
    Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    Heard h;
    std::vector<int> left;
    for (std::size_t at = 44; at + 3 < b.size(); at += 4) {
        int l = static_cast<std::int16_t>(b[at] | b[at + 1] << 8);
        int r = static_cast<std::int16_t>(b[at + 2] | b[at + 3] << 8);
        left.push_back(l);
        h.peak = std::max({h.peak, std::abs(l), std::abs(r)});
    }
    for (std::size_t f = 0; f < left.size(); f++)
        if (std::abs(left[f]) > 1000) {
            h.first_loud = h.first_loud ? h.first_loud : f;
            h.last_loud = f;
        }
    for (std::size_t f = h.first_loud + 1; f <= h.last_loud; f++)
        h.crossings += (left[f - 1] < 0) != (left[f] < 0);
    return h;
}

TEST(FxCapture, SoundComesOutWithItsLengthAndLevel) {
    struct Case {
        const char* name;
        int (*play)(const Bytes&);
        Bytes sound;
        int level;
        double frames; // 5512 samples at the image's rate, in 44.1 kHz frames
    };
    // Row 63 takes 0xC0 to 16384. At volume 128 (row 32) a 16-bit 0x4000 mixes as row[0xC0] +
    // (row[0] >> 8) + 128 = 8322 - 66 + 128 = 8384.
    const Case cases[] = {
        {"VOC at full volume",
         [](const Bytes& s) {
             return FX_PlayVOC(s.data(), static_cast<std::uint32_t>(s.size()), 0, 255, 255, 255, 1, 1);
         },
         voc_square(), 16384, 5512 * 44100.0 / 11111},
        {"WAV at half volume",
         [](const Bytes& s) {
             return FX_PlayWAV(s.data(), static_cast<std::uint32_t>(s.size()), 0, 128, 128, 128, 1, 1);
         },
         wav_square(), 8384, 5512 * 44100.0 / 11025},
    };
    for (const Case& c : cases) {
        Heard h = capture(c.play, c.sound);
        EXPECT_NEAR(static_cast<double>(h.last_loud - h.first_loud), c.frames, 20.0) << c.name;
        EXPECT_NEAR(h.peak, c.level, c.level / 100) << c.name;
        EXPECT_NEAR(h.crossings, 220, 3) << c.name << ": 220 half periods";
    }
}

} // namespace
