// The UltraSound digital voices and MIDI over the toolkit stand-in.
#include "audio_fixture.h"

#include "audio/gus.h"
#include "audio/gusmidi.h"
#include "audio/guswave.h"
#include "audio/music.h"
#include "platform/kits/ultrasound.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

kits::UltraSound& card() {
    return pc::machine().device<kits::UltraSound>();
}

class Ultrasound : public ::testing::Test {
  protected:
    void SetUp() override {
        audio_test::start_machine("none", nullptr);
        ::setenv("ULTRASND", "240,1,1,5,7", 1);
        ::unsetenv("ULTRADIR");
    }
    // GUS_Installed is a count, and some tests call GUS_Init themselves, so the shutdown repeats
    // until it is 0; otherwise the card would stay installed for the next test.
    void TearDown() override {
        GUSWAVE_Shutdown();
        while (GUS_Installed > 0)
            GUS_Shutdown();
        ::unsetenv("ULTRASND");
    }
};

// At 40,000 bytes the block is larger than the 32,768 the voice plays at a time, so it goes out as
// 32,768 + 7,232. The value 0x80 is silence in unsigned 8-bit sound.
std::vector<std::uint8_t> block(40'000, 0x80);
int feeds = 0;

// Hands over the block on the first call only; the null pointer and zero length after that make
// the voice go on in silence. The test must reset feeds before it starts a voice.
void feed_block(char** ptr, std::uint32_t* length) {
    feeds++;
    *ptr = feeds == 1 ? reinterpret_cast<char*>(block.data()) : nullptr;
    *length = feeds == 1 ? static_cast<std::uint32_t>(block.size()) : 0;
}

TEST_F(Ultrasound, FedBlockInPiecesThenSilence) {
    ASSERT_EQ(GUSWAVE_Init(8), GUSWAVE_Ok);
    EXPECT_EQ(GUSWAVE_MaxVoices, 2);
    feeds = 0;
    int handle = GUSWAVE_StartDemandFeedPlayback(feed_block, 1, 8, 44'100, 0, 0, 255, 0xFFFF, 0);
    ASSERT_GT(handle, 0);
    std::vector<std::uint32_t> lengths;
    // Polls each millisecond and notes only changes of length. The shortest piece, 256 bytes at
    // 44,100 Hz, lasts 5.8 ms, so it does not slip between polls, and the block's 0.9 s fits well
    // within the two seconds allowed.
    for (int i = 0; i < 2000 && lengths.size() < 4; i++) {
        pc::wait_for(1'000'000);
        std::uint32_t now = card().voices[0].length;
        if (lengths.empty() || lengths.back() != now) lengths.push_back(now);
    }
    // The start is 256 bytes of silence; the feed's block follows in two pieces, then silence again.
    EXPECT_EQ(lengths, (std::vector<std::uint32_t>{256, 32'768, 7'232, 256}));
    EXPECT_EQ(GUSWAVE_Kill(handle), GUSWAVE_Ok);
    EXPECT_FALSE(card().voices[0].playing);
    EXPECT_EQ(GUSWAVE_Kill(handle), GUSWAVE_Warning);
    EXPECT_STREQ(GUSWAVE_ErrorString(GUSWAVE_Warning), "No voice with matching handle found.");
}

TEST_F(Ultrasound, PriorityDecidesTheThirdVoice) {
    ASSERT_EQ(GUSWAVE_Init(2), GUSWAVE_Ok);
    int a = GUSWAVE_StartDemandFeedPlayback(nullptr, 1, 8, 11'025, 0, 0, 255, 100, 0);
    int b = GUSWAVE_StartDemandFeedPlayback(nullptr, 1, 8, 11'025, 0, 0, 255, 100, 0);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_EQ(GUSWAVE_StartDemandFeedPlayback(nullptr, 1, 8, 11'025, 0, 0, 255, 50, 0), GUSWAVE_Warning);
    EXPECT_STREQ(GUSWAVE_ErrorString(GUSWAVE_Warning), "No free voices available to GUSWAVE.");
    // Both voices are held at priority 100, so 50 was refused while 0xFFFF takes one over. Handles
    // grow, which puts the new one above b.
    int c = GUSWAVE_StartDemandFeedPlayback(nullptr, 1, 8, 11'025, 0, 0, 255, 0xFFFF, 0);
    EXPECT_GT(c, b);
    EXPECT_EQ(GUSWAVE_Kill(a), GUSWAVE_Warning); // the oldest went
    EXPECT_EQ(GUSWAVE_Kill(b), GUSWAVE_Ok);
}

TEST_F(Ultrasound, CardMemoryForOneVoiceOrNone) {
    ASSERT_EQ(GUS_Init(), GUS_Ok);
    std::uint32_t left = gf1_mem_avail(0);
    // Leaves about 1,000 bytes, enough for one voice but not for two. Taking the rest as well,
    // further down, makes the second start fail.
    ASSERT_NE(gf1_malloc(left - 1000), 0u);
    ASSERT_EQ(GUSWAVE_Init(2), GUSWAVE_Ok);
    EXPECT_EQ(GUSWAVE_MaxVoices, 1);
    GUSWAVE_Shutdown();
    ASSERT_NE(gf1_malloc(gf1_mem_avail(0)), 0u);
    EXPECT_EQ(GUSWAVE_Init(2), GUSWAVE_Error);
    EXPECT_STREQ(GUSWAVE_ErrorString(GUSWAVE_Error), "Not enough Ultrasound memory available for GUSWAVE.");
}

TEST_F(Ultrasound, SettingsAndMapErrors) {
    ::setenv("ULTRASND", "240,1,1,11,7", 1);
    EXPECT_EQ(GUSWAVE_Init(2), GUSWAVE_Error);
    EXPECT_STREQ(GUSWAVE_ErrorString(GUSWAVE_Error), "Ultrasound IRQ must be 7 or less.");
    ::setenv("ULTRASND", "240,1,1,5,7", 1);
    // The IRQ is valid again, so what stops this start is the ULTRADIR that SetUp removed.
    EXPECT_EQ(MUSIC_Init(UltraSound, 0), MUSIC_Error);
    EXPECT_STREQ(MUSIC_ErrorString(MUSIC_Error), "ULTRADIR environment variable not set.");
    EXPECT_EQ(GUS_Installed, 0);
}

TEST_F(Ultrasound, SynthesizerVolume) {
    card().record_only();
    ASSERT_EQ(GUS_Init(), GUS_Ok);
    struct Case {
        int volume, stored;
        const char* sent;
    };
    // The level sent is half the stored volume: 255 / 2 = 127 and 100 / 2 = 50. Volume 0 is stored
    // as 2, so even that is sent as 1.
    const Case cases[] = {{255, 255, "SYNTHVOLUME 127"},
                          {0, 2, "SYNTHVOLUME 1"},
                          {254, 254, "SYNTHVOLUME 127"},
                          {100, 100, "SYNTHVOLUME 50"}};
    for (const Case& c : cases) {
        GUSMIDI_SetVolume(c.volume);
        EXPECT_EQ(GUSMIDI_GetVolume(), c.stored);
        EXPECT_EQ(card().calls().back(), c.sent);
    }
}

} // namespace
