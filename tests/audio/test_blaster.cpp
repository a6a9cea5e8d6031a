// The Sound Blaster driver on the virtual card: the BLASTER variable, the DSP command sequences of
// each version, the error texts, the card's mixer.
#include "audio_fixture.h"

#include "audio/blaster.h"
#include "audio/fx_man.h"
#include "platform/devices/sound_blaster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(BlasterEnv, ParsesAndChecks) {
    struct Case {
        const char* text;
        int result;
        int error;
    };
    // Each failing string spoils or omits one field, so the error code can be traced to that
    // field. Lower case is accepted, but a space between a letter and its number is not.
    for (Case c : {Case{"A220 I5 D1 T4", 0, BLASTER_Ok},
                   {"a220 i5 d1 h5 p330 t6", 0, BLASTER_Ok},
                   {"A220 I5 D1 T5", -1, BLASTER_UnsupportedCardType},
                   {"A220 D1 T4", -1, BLASTER_IntNotSet},
                   {"A 220 I5 D1 T4", -1, BLASTER_InvalidParameter},
                   {"I5 D1 T4", -1, BLASTER_AddrNotSet},
                   {"A220 I5 T4", -1, BLASTER_DMANotSet},
                   {"A220 I5 D1", -1, BLASTER_CardTypeNotSet}}) {
        audio_test::start_machine(nullptr, c.text);
        BLASTER_CONFIG config;
        EXPECT_EQ(BLASTER_GetEnv(&config), c.result) << c.text;
        if (c.result != 0) {
            EXPECT_EQ(BLASTER_ErrorCode, c.error) << c.text;
        }
    }
    audio_test::start_machine(nullptr, "A240 I10 D3 H7 P300 E640 T6");
    BLASTER_CONFIG config;
    ASSERT_EQ(BLASTER_GetEnv(&config), 0);
    // Addresses are read as hexadecimal and the interrupt as decimal: A240 becomes 240h, while I10
    // becomes ten.
    EXPECT_EQ(config.Address, 0x240);
    EXPECT_EQ(config.Interrupt, 10);
    EXPECT_EQ(config.Dma8, 3);
    EXPECT_EQ(config.Dma16, 7);
    EXPECT_EQ(config.Midi, 0x300);
    EXPECT_EQ(config.Emu, 0x640);
    EXPECT_EQ(config.Type, 6);
}

struct Version {
    const char* cards;
    const char* blaster;
    unsigned rate;
    int mode;
    // Rates go out in one of two forms. Older cards take 40h and a time constant, while the SB16
    // takes 41h and 42h with the rate itself, high byte first: 56h 22h is 22050. Block lengths go
    // low byte first and are one less than the count.
    Bytes start; // DSP bytes of BLASTER_BeginBufferedPlayback after the mix-mode and rate set-up
    // D0h halts 8-bit transfers, D5h halts 16-bit ones, and D3h turns the speaker off.
    Bytes stop;  // DSP bytes of BLASTER_StopPlayback
    // A time constant c plays at 1000000 / (256 - c), so 165 gives 1000000 / 91 = 10989 for the
    // 11025 asked. The SB16 runs at the rate asked.
    unsigned actual;
};

Bytes played_after(const Bytes& log, std::size_t from) {
    return Bytes(log.begin() + static_cast<long>(from), log.end());
}

// Buffer of 4096 bytes in 4 divisions: L = 1024.
TEST(BlasterDsp, CommandSequencePerVersion) {
    // The Pro case is stereo, so a second constant for twice the rate follows: 1000000 / (256 -
    // 233) = 43478, or 21739 for each side. It plays in high-speed mode, which the DSP leaves by a
    // reset and not by a command, so its stop shows no halt byte. In the 16-bit case a division of
    // 1024 bytes is 512 samples, sent as 511, or FFh 01h; the 8-bit cases send 1023, or FFh 03h.
    const Version cases[] = {
        {"sb", "A220 I5 D1 T1", 11025, 0, {0x40, 165, 0xD1, 0x14, 0xFF, 0x03}, {0xD0, 0xD3}, 10989},
        {"sb20:dsp=2.01",
         "A220 I5 D1 T3",
         22050,
         0,
         {0x40, 210, 0xD1, 0x48, 0xFF, 0x03, 0x1C},
         {0xD0, 0xD3},
         21739},
        {"sbpro",
         "A220 I5 D1 T2",
         22050,
         1,
         {0x40, 210, 0x40, 233, 0xD1, 0x48, 0xFF, 0x03, 0x90},
         {0xD3},
         21739},
        {"sb16",
         "A220 I5 D1 H5 T6",
         22050,
         3,
         {0x41, 0x56, 0x22, 0x42, 0x56, 0x22, 0xD1, 0xB6, 0x30, 0xFF, 0x01},
         {0xD5, 0xD3},
         22050},
        {"sb16",
         "A220 I5 D1 H5 T6",
         44100,
         0,
         {0x41, 0xAC, 0x44, 0x42, 0xAC, 0x44, 0xD1, 0xC6, 0x00, 0xFF, 0x03},
         {0xD0, 0xD3},
         44100},
    };
    for (const Version& v : cases) {
        audio_test::start_machine(v.cards, v.blaster);
        BLASTER_CONFIG config;
        ASSERT_EQ(BLASTER_GetEnv(&config), 0);
        ASSERT_EQ(BLASTER_SetCardSettings(config), 0);
        ASSERT_EQ(BLASTER_Init(), 0) << v.cards << ": " << BLASTER_ErrorString(-1);
        auto& card = pc::machine().device<devices::SoundBlaster>();
        // E1h asks the DSP for its version, and it must be the first command the card sees.
        EXPECT_EQ(Bytes(card.dsp_log().begin(), card.dsp_log().begin() + 1), Bytes{0xE1});
        // The ring starts on a 64 KB boundary, so its 4096 bytes cannot cross a DMA page.
        std::uint8_t* ring = pc::machine().memory().at(0x30000, 4096);
        // The mode is set before the log's size is taken, so any bytes this sends stay out of the
        // comparison.
        BLASTER_SetMixMode(v.mode);
        std::size_t before = card.dsp_log().size();
        ASSERT_EQ(BLASTER_BeginBufferedPlayback(ring, 4096, 4, v.rate, v.mode, nullptr), 0);
        EXPECT_EQ(played_after(card.dsp_log(), before), v.start) << v.cards;
        EXPECT_EQ(BLASTER_GetPlaybackRate(), v.actual) << v.cards;
        before = card.dsp_log().size();
        BLASTER_StopPlayback();
        EXPECT_EQ(played_after(card.dsp_log(), before), v.stop) << v.cards;
        BLASTER_Shutdown();
    }
}

TEST(BlasterErrors, MissingOrMisconfiguredCard) {
    struct Case {
        const char* cards;
        const char* blaster;
        const char* text;
    };
    // A card at port 240h gives the same text as no card at all, since in both cases nothing
    // answers at the 220h that the variable names.
    for (Case c : {Case{"none", "A220 I5 D1 T6", "Sound Blaster not responding on selected port."},
                   {"sb16:port=240", "A220 I5 D1 T6", "Sound Blaster not responding on selected port."},
                   {"sb16", "A220 I9 D1 T6", "Invalid Sound Blaster Irq."},
                   {"sb16", "A220 I5 D2 T6", "Unsupported DMA channel."},
                   {"sb16", nullptr, "BLASTER environment variable not set."},
                   {"sb16", "A220 I5 D1 T5",
                    "Unsupported card selected in BLASTER environment variable T parameter."}}) {
        audio_test::start_machine(c.cards, c.blaster);
        FX_CARD_INFO info;
        EXPECT_EQ(FX_SetupCard(SoundBlaster, &info), FX_Error) << c.cards;
        EXPECT_STREQ(FX_ErrorString(FX_Error), c.text) << c.cards;
    }
}

// The card raises its IRQ on another line than BLASTER names: the DMA has moved by the samples
// played when the test looks, whatever the rate and format, so the failure named is the IRQ's.
TEST(BlasterErrors, PlaybackTestOnTheWrongIrqNamesTheIrq) {
    // Twelve combinations, each on a fresh machine, so no run inherits the state of a failed one.
    for (int rate : {11025, 22050, 44100})
        for (int bits : {8, 16})
            for (int channels : {1, 2}) {
                audio_test::start_machine("sb16:port=220,irq=7,dma=1,hdma=5", "A220 I5 D1 H5 T6");
                BLASTER_CONFIG config;
                ASSERT_EQ(FX_GetBlasterSettings(&config), FX_Ok);
                int voices = 0, most_bits = 0, most_channels = 0;
                // The set-up succeeds in spite of the wrong line; the mismatch shows only when
                // FX_Init tries playback.
                ASSERT_EQ(FX_SetupSoundBlaster(config, &voices, &most_bits, &most_channels), FX_Ok);
                EXPECT_EQ(FX_Init(SoundBlaster, 8, channels, bits, rate), FX_Error);
                EXPECT_STREQ(FX_ErrorString(FX_Error),
                             "Playback failed, possibly due to an invalid or conflicting IRQ.")
                    << rate << " Hz, " << bits << "-bit, " << channels << " channels";
            }
}

TEST(BlasterMixer, VolumesThroughTheCardsMixer) {
    audio_test::start_machine("sbpro", "A220 I5 D1 T2");
    // The fields are address, type, interrupt, then the 8-bit and 16-bit DMA channels; -1 marks a
    // setting that is absent.
    ASSERT_EQ(BLASTER_SetCardSettings({0x220, 2, 5, 1, -1, -1, -1}), 0);
    EXPECT_EQ(BLASTER_CardHasMixer(), 1);
    ASSERT_EQ(BLASTER_SetVoiceVolume(200), 0);
    // The register has four bits for each side: 200 >> 4 is 12, and 12 x 17 = 204 puts 12 in both
    // halves.
    EXPECT_EQ(pc::machine().device<devices::SoundBlaster>().mixer(0x04), (200 >> 4) * 17);
    // The low bits are lost on the way, so a volume of 200 reads back as 192.
    EXPECT_EQ(BLASTER_GetVoiceVolume(), (12 + 12) * 8);
    // The machine still has the same card; the type passed in is enough to make the driver treat
    // the mixer as absent.
    ASSERT_EQ(BLASTER_SetCardSettings({0x220, 1, 5, 1, -1, -1, -1}), 0);
    EXPECT_EQ(BLASTER_CardHasMixer(), 0);
    EXPECT_EQ(BLASTER_SetVoiceVolume(10), -1);
    EXPECT_STREQ(BLASTER_ErrorString(-1), "Mixer not available on selected Sound Blaster card.");
}

TEST(BlasterSetup, ReportsCardLimits) {
    audio_test::start_machine("sb16", "A220 I5 D1 H5 T6");
    FX_CARD_INFO info;
    ASSERT_EQ(FX_SetupCard(SoundBlaster, &info), 0);
    EXPECT_EQ(info.MaxVoices, 32);
    EXPECT_EQ(info.MaxSampleBits, 16);
    EXPECT_EQ(info.MaxChannels, 2);
    BLASTER_CONFIG config;
    ASSERT_EQ(FX_GetBlasterSettings(&config), 0);
    int voices, bits, channels;
    ASSERT_EQ(FX_SetupSoundBlaster(config, &voices, &bits, &channels), 0);
    // For the same card this call reports 8 voices, where FX_SetupCard reported 32 above.
    EXPECT_EQ(voices, 8);
    BLASTER_Shutdown();
}

} // namespace
