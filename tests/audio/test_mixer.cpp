// The mixer's output for worked cases, captured page by page from the ring (16-bit stereo, 11025 Hz
// on the virtual 16-bit card, so one source sample per output frame at pitch 0).
#include "audio_fixture.h"

#include "audio/fx_man.h"
#include "audio/rovuzuza.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Plays sounds through the effects library on a virtual card and checks exact samples, end
// callbacks, handles and error texts. The fixture opens the mixer with four voices and uses up the
// silent pages, so a voice started by a test begins at the first frame that frames returns.
// Expected samples come from level, which repeats the mixer's volume arithmetic. on_end collects
// the callback values of voices that end, and SetUp empties that list for each test.
std::vector<std::uint32_t> ended;
void on_end(std::uint32_t value) {
    ended.push_back(value);
}

class Mixer : public ::testing::Test {
  protected:
    void SetUp() override {
        audio_test::start_machine("sb16", "A220 I5 D1 H5 T6");
        BLASTER_CONFIG config;
        ASSERT_EQ(FX_GetBlasterSettings(&config), 0);
        int voices, bits, channels;
        ASSERT_EQ(FX_SetupSoundBlaster(config, &voices, &bits, &channels), 0);
        // Four voices is a limit that PrioritiesAndHandles relies on: its fifth sound must be
        // refused or displace another.
        ASSERT_EQ(FX_Init(SoundBlaster, 4, 2, 16, 11025), 0) << FX_ErrorString(FX_Error);
        FX_SetCallBack(on_end);
        ended.clear();
        audio_test::mix_pages(MV_NumberOfBuffers); // the silence in flight
    }
    void TearDown() override { FX_Shutdown(); }

    // Left and right of each frame.
    static std::vector<std::int16_t> frames(int pages) {
        return audio_test::as16(audio_test::mix_pages(pages));
    }
};

// Turns an unsigned 8-bit sample into a signed 16-bit one and scales it by a volume row, where 63
// is full. Sample 200 at row 32 gives 18432 * 32 / 63 = 9362, and 128 is silence at any row.
int level(int sample, int row) {
    return ((256 * sample - 32768) * ((255 * row) / 255)) / 63;
}

// A step of 7 shares no factor with 256, so no value returns within 256 samples and a voice read
// from the wrong offset does not match.
std::vector<std::uint8_t> ramp(int n) {
    std::vector<std::uint8_t> v(n);
    for (int i = 0; i < n; i++)
        v[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return v;
}

TEST_F(Mixer, OneVoiceAndItsEnd) {
    auto sound = ramp(300);
    int handle = FX_PlayRaw(sound.data(), 300, 11025, 0, 255, 255, 255, 1, 42);
    ASSERT_GT(handle, 0);
    auto out = frames(2);
    for (int i = 0; i < 300; i++) {
        ASSERT_EQ(out[2 * i], level(sound[i], 63)) << i;
        ASSERT_EQ(out[2 * i + 1], level(sound[i], 63)) << i;
    }
    // The sound ends inside the captured pages, so the first frame after it is silent and its
    // callback has already come.
    EXPECT_EQ(out[2 * 300], 0);
    EXPECT_EQ(ended, std::vector<std::uint32_t>{42});
    EXPECT_EQ(FX_SoundActive(handle), 0);
}

TEST_F(Mixer, TwoVoicesPanned) {
    auto a = ramp(256);
    std::vector<std::uint8_t> b(256, 200);
    // Each voice is muted on one side, so either channel must equal a single voice, with nothing
    // leaking across. A right level of 128 selects row 32.
    ASSERT_GT(FX_PlayRaw(a.data(), 256, 11025, 0, 0, 255, 0, 1, 1), 0);
    ASSERT_GT(FX_PlayRaw(b.data(), 256, 11025, 0, 0, 0, 128, 1, 2), 0);
    auto out = frames(1);
    for (int i = 0; i < 256; i++) {
        ASSERT_EQ(out[2 * i], level(a[i], 63)) << i;
        ASSERT_EQ(out[2 * i + 1], level(200, 32)) << i;
    }
}

TEST_F(Mixer, PitchedVoiceStepsTwoSamplesAFrame) {
    auto sound = ramp(512);
    // 1200 cents doubles the step, so 512 samples last 256 frames and frame 5 takes sample 10.
    ASSERT_GT(FX_PlayRaw(sound.data(), 512, 11025, 1200, 255, 255, 255, 1, 0), 0);
    auto out = frames(1);
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(out[2 * i], level(sound[2 * i], 63)) << i;
}

// A VOC whose repeat count is 2 plays its repeated block three times.
std::vector<std::uint8_t> looped_voc(const std::vector<std::uint8_t>& data, int count) {
    // The 26-byte header holds its own size, version 0x010A and a check word, the inverted version
    // plus 0x1234, which is 0x1129 here. Words are stored low byte first.
    std::vector<std::uint8_t> v = {'C', 'r', 'e', 'a', 't', 'i', 'v',  'e', ' ', 'V',  'o',  'i',  'c',
                                   'e', ' ', 'F', 'i', 'l', 'e', 0x1A, 26,  0,   0x0A, 0x01, 0x29, 0x11};
    // Block type 6 opens the repeat; its two bytes of data are the count.
    v.insert(v.end(), {6, 2, 0, 0, static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8)});
    // The sound block's length includes 12 bytes of format fields, so 100 samples give 112. The
    // third length byte stays 0, which limits data to under 64 KB.
    auto n = static_cast<std::uint32_t>(data.size() + 12);
    v.insert(v.end(), {9, static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8), 0});
    v.insert(v.end(), {0x11, 0x2B, 0, 0, 8, 1, 0, 0, 0, 0, 0, 0}); // 11025 Hz, 8 bits, mono, PCM
    v.insert(v.end(), data.begin(), data.end());
    // An empty block of type 7 closes the repeat, and the final 0 ends the file.
    v.insert(v.end(), {7, 0, 0, 0, 0});
    return v;
}

TEST_F(Mixer, LoopedVocRepeatsItsBlock) {
    auto data = ramp(100);
    auto voc = looped_voc(data, 2);
    ASSERT_GT(FX_PlayVOC(voc.data(), static_cast<std::uint32_t>(voc.size()), 0, 255, 255, 255, 1, 7), 0);
    auto out = frames(2);
    for (int i = 0; i < 300; i++)
        ASSERT_EQ(out[2 * i], level(data[i % 100], 63)) << i;
    EXPECT_EQ(out[2 * 300], 0);
    EXPECT_EQ(ended, std::vector<std::uint32_t>{7});
}

TEST_F(Mixer, EndlessRepeatPlaysUntilKilledAndTruncatedImagesStop) {
    auto data = ramp(100);
    auto voc = looped_voc(data, 0xFFFF);
    int handle = FX_PlayVOC(voc.data(), static_cast<std::uint32_t>(voc.size()), 0, 255, 255, 255, 1, 3);
    // Far more frames than the 100-sample block has, so the voice must have repeated many times to
    // be still active.
    frames(8);
    EXPECT_EQ(FX_SoundActive(handle), 1);
    EXPECT_EQ(FX_StopSound(handle), 0);
    // The first stop released the handle, so the same call now finds no voice.
    EXPECT_EQ(FX_StopSound(handle), FX_Warning);
    EXPECT_STREQ(FX_ErrorString(FX_Error), "No voice with matching handle found.");
    // The same file cut inside its data block: what is there plays, then, with the repeat still open
    // at the image's end, the stretch from the repeat start (block header first) plays again.
    auto cut = std::vector<std::uint8_t>(voc.begin(), voc.begin() + 32 + 16 + 40);
    // The cut keeps 26 bytes of header, 6 of repeat block, 16 of sound block header and format,
    // and 40 samples.
    ASSERT_GT(FX_PlayVOC(cut.data(), static_cast<std::uint32_t>(cut.size()), 0, 255, 255, 255, 1, 4), 0);
    auto out = frames(1);
    for (int i = 0; i < 40; i++)
        ASSERT_EQ(out[2 * i], level(data[i], 63)) << i;
    // The replay begins at the block header, so its type byte, 9, is heard as a sample.
    EXPECT_EQ(out[2 * 40], level(9, 63));
}

TEST_F(Mixer, LoopsOfAStepOrLessKeepSounding) {
    struct Case {
        int loop; // samples at the end of the sound
        int pitch;
    };
    // At 1200 cents a step is two samples, longer than a loop of one and equal to a loop of two.
    // At -1200 it is half a sample.
    for (Case c : {Case{1, 0}, Case{1, 1200}, Case{2, 1200}, Case{1, -1200}}) {
        auto sound = ramp(8);
        // The loop end points at the last sample itself, so for a loop of one, start and end are
        // the same address.
        int handle = FX_PlayLoopedRaw(sound.data(), 8, sound.data() + 8 - c.loop, sound.data() + 7, 11025,
                                      c.pitch, 255, 255, 255, 1, 5);
        ASSERT_GT(handle, 0);
        auto out = frames(2);
        std::set<int> looped;
        for (int k = 8 - c.loop; k < 8; k++)
            looped.insert(level(sound[k], 63));
        // The slowest case takes two frames per sample and needs 16 frames for all eight samples;
        // from there on only looped samples may sound.
        for (std::size_t i = 16; i < out.size() / 2; i++)
            ASSERT_EQ(looped.count(out[2 * i]), 1u)
                << "loop " << c.loop << " pitch " << c.pitch << " frame " << i;
        EXPECT_EQ(FX_SoundActive(handle), 1);
        EXPECT_EQ(FX_StopSound(handle), 0);
    }
}

TEST_F(Mixer, PrioritiesAndHandles) {
    std::vector<std::uint8_t> sound(20000, 128);
    std::vector<int> handles;
    for (int i = 0; i < 4; i++)
        handles.push_back(FX_PlayRaw(sound.data(), 20000, 11025, 0, 255, 255, 255, 50, 10 + i));
    // Priority 40 cannot displace voices at 50, so the call fails and the four keep playing.
    EXPECT_EQ(FX_PlayRaw(sound.data(), 20000, 11025, 0, 255, 255, 255, 40, 99), FX_Warning);
    EXPECT_STREQ(FX_ErrorString(FX_Error), "No free voices available to Rovuzuza.");
    // Equal priority is enough to displace a voice. The oldest one goes, and its callback value 10
    // arrives during this call.
    int replaced = FX_PlayRaw(sound.data(), 20000, 11025, 0, 255, 255, 255, 50, 20);
    EXPECT_GT(replaced, handles.back());
    EXPECT_EQ(ended, std::vector<std::uint32_t>{10});
    // Puts the handle counter at the largest int. The next handle must start over at 1, since
    // handles have to stay positive; stopping a voice first leaves room for it.
    MV_VoiceHandle = 0x7FFFFFFF;
    FX_StopSound(handles[1]);
    EXPECT_EQ(FX_PlayRaw(sound.data(), 20000, 11025, 0, 255, 255, 255, 50, 21), 1);
}

TEST_F(Mixer, BadWavFilesAreRefused) {
    // The channel count at offset 22 is 2, which is refused.
    std::vector<std::uint8_t> wav = {
        'R',  'I',  'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 2, 0,
        0x11, 0x2B, 0,   0,   0, 0, 0, 0, 2,   0,   8,   0,   'd', 'a', 't', 'a', 4,  0, 0, 0, 1, 2, 3, 4};
    EXPECT_EQ(FX_PlayWAV(wav.data(), static_cast<std::uint32_t>(wav.size()), 0, 255, 255, 255, 1, 0),
              FX_Warning);
    EXPECT_STREQ(FX_ErrorString(FX_Error), "Invalid WAV file passed in to Rovuzuza.");
    wav[22] = 1; // mono: accepted, and its data size, which lies, is cut at the image's end
    wav[40] = 0xFF;
    ASSERT_GT(FX_PlayWAV(wav.data(), static_cast<std::uint32_t>(wav.size()), 0, 255, 255, 255, 1, 5), 0);
    auto out = frames(1);
    // The size now claims 255 bytes but only four follow: frame 3 plays the last and frame 4 is
    // silent.
    EXPECT_EQ(out[2 * 3], level(4, 63));
    EXPECT_EQ(out[2 * 4], 0);
    EXPECT_EQ(ended, std::vector<std::uint32_t>{5});
}

TEST_F(Mixer, SixteenBitWavDataSizeIsMadeEvenInTheImage) {
    // The data size at offset 40 is 5, which is not a whole number of two-byte samples.
    std::vector<std::uint8_t> wav = {'R', 'I', 'F', 'F', 0, 0, 0,  0, 'W', 'A', 'V', 'E',  'f',
                                     'm', 't', ' ', 16,  0, 0, 0,  1, 0,   1,   0,   0x11, 0x2B,
                                     0,   0,   0,   0,   0, 0, 2,  0, 16,  0,   'd', 'a',  't',
                                     'a', 5,   0,   0,   0, 0, 16, 0, 32,  7};
    ASSERT_GT(FX_PlayWAV(wav.data(), static_cast<std::uint32_t>(wav.size()), 0, 255, 255, 255, 1, 6), 0);
    EXPECT_EQ(wav[40], 4) << "the size written back, whole samples";
    EXPECT_EQ(wav[41], 0);
    frames(1);
    EXPECT_EQ(ended, std::vector<std::uint32_t>{6});
}

} // namespace
