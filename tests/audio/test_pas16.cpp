// The Pro AudioSpectrum driver on the virtual card and its resident driver: the rates and divisors,
// the registers a transfer programs, the mixer calls, the errors, and a captured tone.
#include "audio_fixture.h"

#include "audio/pas16.h"
#include "platform/devices/pas.h"
#include "platform/dos/regs.h"
#include "platform/pc/machine.h"
#include "tests/support/capture.h"
#include "tests/support/temp_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The driver keeps its state in globals that outlive a machine, so it is shut down before the card
// it knows is replaced. Each case can then call PAS_Init afresh, even after an earlier one stopped
// at a failed ASSERT.
void start(const char* cards) {
    PAS_Shutdown();
    audio_test::start_machine(cards, nullptr);
}

// Looked up on each call, since start puts a new machine in place and a kept reference would
// belong to the old one. It still works after PAS_Shutdown, which leaves the machine standing.
devices::ProAudioSpectrum& card() {
    return pc::machine().device<devices::ProAudioSpectrum>();
}

TEST(PasErrors, MissingOrMisconfiguredCard) {
    struct Case {
        const char* cards;
        const char* text;
    };
    // PAS_Init itself returns just PAS_Error for all four; the reason is told apart by asking
    // PAS_ErrorString for the text of PAS_Error, the last failure. IRQ 4 and IRQ 16 are refused
    // with different texts.
    for (Case c :
         {Case{"sb16", "MVSOUND.SYS not loaded."}, Case{"pas16:irq=4", "Invalid Pro AudioSpectrum Irq."},
          Case{"pas16:irq=16", "Unsupported Pro AudioSpectrum Irq."},
          Case{"pas16:dma=4", "Unsupported DMA channel."}}) {
        start(c.cards);
        EXPECT_EQ(PAS_Init(), PAS_Error) << c.cards;
        EXPECT_STREQ(PAS_ErrorString(PAS_Error), c.text) << c.cards;
    }
}

TEST(PasInit, FindsTheCardAtEachBaseAndKnowsItsRevision) {
    struct Case {
        const char* cards;
        int code;
        int bits;
    };
    // The expected code is the exclusive-or of the card's hexadecimal port with 0x388: 0x384 gives
    // 0x0C, 0x38C gives 0x04, 0x288 gives 0x100, and the default base gives 0.
    for (Case c : {Case{"pas16", 0, 16}, Case{"pas16:port=384", 0x0C, 16}, Case{"pas:port=38C", 0x04, 8},
                   Case{"pas16:port=288", 0x100, 16}}) {
        start(c.cards);
        ASSERT_EQ(PAS_Init(), PAS_Ok) << c.cards << ": " << PAS_ErrorString(PAS_Error);
        EXPECT_EQ(PAS_TranslateCode, c.code) << c.cards;
        int bits = 0, channels = 0;
        EXPECT_EQ(PAS_GetCardInfo(&bits, &channels), PAS_Ok);
        EXPECT_EQ(bits, c.bits) << c.cards;
        EXPECT_EQ(channels, 2);
        EXPECT_EQ(PAS_GetPlaybackRate(), 11047u) << "11000 Hz: 1193180 / 108";
        PAS_Shutdown();
    }
}

TEST(PasRate, DivisorsAndActualRates) {
    struct Case {
        unsigned rate;
        int mode;
        unsigned divisor;
        unsigned actual;
    };
    start("pas16");
    ASSERT_EQ(PAS_Init(), PAS_Ok);
    // The rate is held to 4000..44000, doubled for stereo (mode bit 0), and divided into 1193180
    // with the fraction dropped. So 3000 becomes 4000, divisor 298, and 1193180 / 298 reads back
    // as 4003. Stereo 22050 asks for 44100, divisor 27, and 44191 is halved to 22095. Mode bit 1,
    // 16-bit samples, leaves the divisor alone.
    for (Case c : {Case{3000, 0, 298, 4003}, Case{48000, 0, 27, 44191}, Case{44000, 0, 27, 44191},
                   Case{22050, 1, 27, 22095}, Case{11025, 3, 54, 11047}, Case{8000, 2, 149, 8007}}) {
        PAS_SetMixMode(c.mode);
        PAS_SetPlaybackRate(c.rate);
        EXPECT_EQ(PAS_TimeInterval, c.divisor) << c.rate;
        EXPECT_EQ(PAS_GetPlaybackRate(), c.actual) << c.rate;
    }
    PAS_Shutdown();
}

int divisions = 0;
void on_division() {
    divisions++;
}

TEST(PasPlayback, RegistersTimersAndInterrupts) {
    struct Case {
        const char* cards;
        unsigned rate;
        int mode;
        unsigned divisor, count;
        int filter, cross;
    };
    // Each division is 4096 / 4 = 1024 bytes; the 16-bit case on DMA 5 expects a count of 512,
    // half the bytes. Its 44100 is first cut to 44000 and doubled for stereo: 1193180 / 88000
    // gives 13.
    for (Case c : {Case{"pas16", 22050, 0, 54, 1024, 17 + 0xE0, 0xD0 | 0x20 | 0x80},
                   Case{"pas16:dma=5", 44100, 3, 13, 512, 1 + 0xE0, 0xD0 | 0x80},
                   Case{"pas16", 8000, 0, 149, 1024, 4 + 0xE0, 0xD0 | 0x20 | 0x80}}) {
        start(c.cards);
        ASSERT_EQ(PAS_Init(), PAS_Ok);
        // The ring lies in the virtual machine's own memory, where the card's DMA can reach it,
        // and starts on a 64K boundary, so its 4096 bytes cross no DMA page.
        std::uint8_t* ring = pc::machine().memory().at(0x40000, 4096);
        divisions = 0;
        ASSERT_EQ(PAS_BeginBufferedPlayback(ring, 4096, 4, c.rate, c.mode, on_division), PAS_Ok);
        EXPECT_EQ(card().rate_divisor(), c.divisor) << c.cards;
        EXPECT_EQ(card().buffer_count(), c.count) << c.cards;
        EXPECT_EQ(card().reg(0x0B8A), c.filter) << c.cards;
        EXPECT_EQ(card().reg(0x0F8A) & 0xF0, c.cross & 0xF0) << c.cards;
        EXPECT_EQ(card().reg(0x0B8B) & 0x08, 0x08);
        EXPECT_EQ(card().reg(0x8389) & 0x04, (c.mode & 2) ? 4 : 0);
        EXPECT_EQ(PAS_State[0], c.filter) << "the mirror follows the register";
        EXPECT_TRUE(card().playing());
        pc::wait_for(pc::nanos_per_second / 4);
        // Bytes per division become sample frames: mode 3 has 4 bytes a frame, so 1024 / 2 / 2 =
        // 256. At 45891 Hz a quarter second is 11472 frames, or 44 divisions; the mono 8-bit case
        // at 22095 Hz expects 5. The tolerance of 1 covers a division under way.
        int frames = 1024 / ((c.mode & 1) + 1) / ((c.mode & 2) / 2 + 1);
        int expected = static_cast<int>(PAS_GetPlaybackRate()) / 4 / frames;
        EXPECT_NEAR(divisions, expected, 1) << c.cards;
        PAS_StopPlayback();
        EXPECT_FALSE(card().playing());
        EXPECT_EQ(PAS_GetCurrentPos(), PAS_Error);
        EXPECT_STREQ(PAS_ErrorString(PAS_Error), "No sound playing on Pro AudioSpectrum.");
        PAS_Shutdown();
    }
}

TEST(PasMixer, VolumesThroughTheResidentDriver) {
    start("pas16");
    ASSERT_EQ(PAS_Init(), PAS_Ok);
    EXPECT_EQ(PAS_SetPCMVolume(255), PAS_Ok);
    EXPECT_EQ(card().mixer_level(6), 100);
    EXPECT_EQ(card().mixer_level(13), 100);
    EXPECT_EQ(PAS_GetPCMVolume(), 255);
    // Volumes of 0..255 become percentages and lose their fraction both ways: 128 * 100 / 255 is
    // 50, and 50 * 255 / 100 reads back as 127. Each volume sets two mixer levels, 6 and 13 for
    // PCM, 1 and 8 for FM.
    PAS_SetPCMVolume(128);
    EXPECT_EQ(card().mixer_level(6), 50);
    EXPECT_EQ(PAS_GetPCMVolume(), 127);
    PAS_SetFMVolume(51);
    EXPECT_EQ(card().mixer_level(1), 20);
    EXPECT_EQ(card().mixer_level(8), 20);
    EXPECT_EQ(PAS_SaveMusicVolume(), PAS_Ok);
    PAS_Shutdown();
    EXPECT_EQ(card().mixer_level(6), 100) << "the PCM level at start-up comes back";
}

// A ring of 110-sample half periods at 11,047 Hz is a 50.2 Hz square wave.
TEST(PasOutput, SquareWaveIsCapturedAtItsRate) {
    std::string path = test_support::unique_temp_path("pas", ".wav");
    // Set before start, so that the machine built there is the one recorded.
    setenv("QX_AUDIO_CAPTURE", path.c_str(), 1);
    start("pas16");
    ASSERT_EQ(PAS_Init(), PAS_Ok);
    std::uint8_t* ring = pc::machine().memory().at(0x40000, 4400);
    // The ring holds 40 half periods, 20 whole waves, so the tone runs on without a jump when
    // playback wraps to the start.
    for (int i = 0; i < 4400; i++)
        ring[i] = (i / 110) % 2 ? 0x40 : 0xC0;
    ASSERT_EQ(PAS_BeginBufferedPlayback(ring, 4400, 4, 11000, 0, nullptr), PAS_Ok);
    pc::wait_for(pc::nanos_per_second * 2);
    PAS_Shutdown();
    pc::reset_machine();
    unsetenv("QX_AUDIO_CAPTURE");
    std::vector<std::int16_t> s = test_support::read_capture_left(path);
    std::remove(path.c_str());
    ASSERT_GE(s.size(), 22'050 + 44'100u);
    // The first 22,050 samples are skipped to keep the start of playback out of the count. A 50.2
    // Hz wave crosses zero twice a period, about 100 times in the 44,100 samples that follow.
    EXPECT_NEAR(test_support::zero_crossings(s, 22'050, 22'050 + 44'100), 100, 2) << "a second at 50.2 Hz";
}

} // namespace
