// The PC-speaker effect player on the 8254's channel 2 and port 0x61, stepped by its 140 Hz task.
#include "audio_fixture.h"

#include "audio/pcfx.h"
#include "platform/pc/interrupts.h"
#include "platform/pc/pit.h"
#include "utility/task_man.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds an effect as the player reads it: a six-byte header, then the samples. The header starts
// with the sample count in bytes, low byte first, and the rest is zero, so four samples give 4, 0,
// 0, 0, 0, 0. Two count bytes limit a record to 65,535 samples.
Bytes record(const Bytes& samples) {
    auto n = static_cast<std::uint32_t>(samples.size());
    Bytes r{static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8), 0, 0, 0, 0};
    for (std::uint8_t b : samples)
        r.push_back(b);
    return r;
}

constexpr pc::Nanos tick = pc::nanos_per_second / 140;

// Collects the values given to PCFX_Play as their effects end, in order; SetUp empties it for each
// case.
std::vector<std::uint32_t> ended;
void on_end(std::uint32_t value) {
    ended.push_back(value);
}

struct PcfxTest : ::testing::Test {
    void SetUp() override {
        // Tasks left by an earlier case go before the machine they ran on is replaced. PCFX_Init
        // comes after the new machine, whose timer steps the player.
        TS_Shutdown();
        audio_test::start_machine(nullptr, nullptr);
        ended.clear();
        ASSERT_EQ(PCFX_Init(), PCFX_Ok);
        PCFX_SetCallBack(on_end);
        PCFX_UseLookup(1, 60); // the library keeps these over a shutdown; a case may have changed them
        PCFX_SetTotalVolume(255);
    }
    void TearDown() override {
        // The player stops while the task manager it depends on is still running.
        PCFX_Shutdown();
        TS_Shutdown();
    }
    pc::Pit& pit() { return pc::machine().device<pc::Pit>(); }
};

TEST_F(PcfxTest, SampleByteProgramsTheLookedUpDivisor) {
    Bytes fx = record({10, 10, 0, 200});
    int handle = PCFX_Play(fx.data(), 5, 77);
    ASSERT_GT(handle, 0);
    // The half tick puts each check midway between two task runs: the checks fall at ticks 1.5,
    // 3.5, 4.5 and 6.5, after bytes 1, 3 and 4 and after the end.
    pc::wait_for(tick + tick / 2);
    // The lookup set up in SetUp multiplies the byte by 60, so 10 gives 600 and 200 gives 12000.
    EXPECT_EQ(pit().divisor(2), 600u);
    EXPECT_TRUE(pit().speaker_gate() && pit().speaker_data());
    pc::wait_for(2 * tick);
    EXPECT_FALSE(pit().speaker_data()) << "byte 0 is silence";
    pc::wait_for(tick);
    EXPECT_EQ(pit().divisor(2), 12000u);
    pc::wait_for(2 * tick);
    EXPECT_EQ(PCFX_SoundPlaying(handle), 0);
    EXPECT_EQ(ended, (std::vector<std::uint32_t>{77}));
    EXPECT_FALSE(pit().speaker_gate() || pit().speaker_data());
}

TEST_F(PcfxTest, WithoutTheLookupTwoBytesAreOneTick) {
    PCFX_UseLookup(0, 0);
    Bytes fx = record({0x34, 0x12});
    int handle = PCFX_Play(fx.data(), 1, 5);
    pc::wait_for(tick + tick / 2);
    // The low byte comes first, and the effect is already over after the tick that played its
    // single value.
    EXPECT_EQ(pit().divisor(2), 0x1234u);
    EXPECT_EQ(PCFX_SoundPlaying(handle), 0);
    EXPECT_EQ(ended.size(), 1u);
}

TEST_F(PcfxTest, PrioritiesHandlesAndVolume) {
    // Parentheses make this 100 bytes of value 20, long enough to be still playing at each check
    // below.
    Bytes fx = record(Bytes(100, 20));
    int first = PCFX_Play(fx.data(), 5, 1);
    // An equal priority takes the one voice over; the lower priority 4 further down is turned away
    // and leaves this effect playing.
    int second = PCFX_Play(fx.data(), 5, 2);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(ended, (std::vector<std::uint32_t>{1})) << "the replaced effect's callback runs";
    EXPECT_EQ(PCFX_Play(fx.data(), 4, 3), PCFX_Warning);
    EXPECT_STREQ(PCFX_ErrorString(PCFX_Error), "No free voices available to PC FX.");
    // A replaced effect's handle is dead: it cannot stop the effect that took its voice.
    EXPECT_EQ(PCFX_Stop(first), PCFX_Warning);
    EXPECT_STREQ(PCFX_ErrorString(PCFX_Error), "No voice with matching handle found.");
    EXPECT_EQ(PCFX_SoundPlaying(second), 1);
    PCFX_SetTotalVolume(0);
    pc::wait_for(4 * tick);
    EXPECT_FALSE(pit().speaker_data()) << "volume 0 sounds nothing";
    EXPECT_EQ(PCFX_SoundPlaying(second), 1) << "but the effect runs on";
    EXPECT_EQ(PCFX_Stop(second), PCFX_Ok);
    EXPECT_EQ(PCFX_VoiceAvailable(0), 1);
}

TEST_F(PcfxTest, EmptyRecordPlaysNothing) {
    Bytes playing = record(Bytes(100, 20));
    int handle = PCFX_Play(playing.data(), 1, 1);
    Bytes empty = record({});
    // Priority 9 would win the voice, so the refusal is due to the record's length alone.
    EXPECT_EQ(PCFX_Play(empty.data(), 9, 2), PCFX_Warning);
    PCFX_UseLookup(0, 0);
    // Started again after the switch to two-byte samples, in which the single byte of the next
    // record is half a sample and counts as nothing to play.
    handle = PCFX_Play(playing.data(), 1, 3);
    Bytes odd = record({7});
    EXPECT_EQ(PCFX_Play(odd.data(), 9, 4), PCFX_Warning);
    EXPECT_EQ(PCFX_SoundPlaying(handle), 1) << "the playing effect is left alone";
}

} // namespace
