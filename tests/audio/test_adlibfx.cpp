// The AdLib effect player: its instrument and levels on the OPL chip, a frequency byte a tick.
#include "audio_fixture.h"

#include "audio/adlibfx.h"
#include "platform/devices/opl.h"
#include "utility/task_man.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// One effect tick is 1/140 second, about 7.14 ms.
constexpr pc::Nanos tick = pc::nanos_per_second / 140;

// Operator bytes 20h..E3h in record order; the carrier level byte (43h) is 0x85: key scale 2, level 5.
Bytes record(const Bytes& freq, int block) {
    // The count is stored in a single byte, so freq must hold fewer than 256 entries. The header
    // is 23 bytes with the block last, and the frequency bytes follow it.
    auto n = static_cast<std::uint32_t>(freq.size());
    Bytes r{static_cast<std::uint8_t>(n),
            0,
            0,
            0,
            0,
            0,
            0x21,
            0x31,
            0x10,
            0x85,
            0xF1,
            0xF2,
            0x53,
            0x74,
            0x01,
            0x02,
            0,
            0,
            0,
            0,
            0,
            0,
            static_cast<std::uint8_t>(block)};
    for (std::uint8_t b : freq)
        r.push_back(b);
    return r;
}

// Callback values in the order they arrive; the list is shared by the cases, so SetUp empties it.
std::vector<std::uint32_t> ended;
void on_end(std::uint32_t value) {
    ended.push_back(value);
}

struct AdlibfxTest : ::testing::Test {
    void SetUp() override {
        // The scheduler stops before the machine is replaced, so that no task of an earlier case
        // carries over to the new one.
        TS_Shutdown();
        audio_test::start_machine("adlib", nullptr);
        ended.clear();
        ASSERT_EQ(ADLIBFX_Init(), ADLIBFX_Ok);
        ADLIBFX_SetCallBack(on_end);
        ADLIBFX_SetTotalVolume(255); // the library keeps it over a shutdown; a case may have lowered it
    }
    void TearDown() override {
        ADLIBFX_Shutdown();
        TS_Shutdown();
    }
    devices::Opl& opl() { return pc::machine().device<devices::Opl>(); }
};

TEST_F(AdlibfxTest, InstrumentLevelAndFrequencyBytes) {
    Bytes fx = record({0x81, 0, 0x90}, 5);
    int handle = ADLIBFX_Play(fx.data(), 200, 3, 9);
    ASSERT_GT(handle, 0);
    // Register 43h is missing here because the volume rescales its level; it is checked by itself
    // below.
    const int regs[] = {0x20, 0x23, 0x40, 0x60, 0x63, 0x80, 0x83, 0xE0, 0xE3};
    const int bytes[] = {0x21, 0x31, 0x10, 0xF1, 0xF2, 0x53, 0x74, 0x01, 0x02};
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(opl().reg(0, regs[i]), bytes[i]) << std::hex << regs[i];
    // ((63 - 5) x ((200 x 255 / 255) / 2 + 128)) / 255 = 51; 51 XOR 3Fh = 0Ch, over key scale 80h.
    EXPECT_EQ(opl().reg(0, 0x43), 0x8C);
    EXPECT_EQ(opl().reg(0, 0xC0), 0);
    // Stopping halfway between two ticks keeps this check and the whole-tick waits after it clear
    // of the moment the registers change.
    pc::wait_for(tick + tick / 2);
    EXPECT_EQ(opl().reg(0, 0xA0), 0x81);
    // 20h is the key-on bit and the block sits in bits 2 to 4, so block 5 gives 34h.
    EXPECT_EQ(opl().reg(0, 0xB0), 0x20 | 5 << 2);
    pc::wait_for(tick);
    EXPECT_EQ(opl().reg(0, 0xB0), 0) << "a zero byte keys off";
    pc::wait_for(tick);
    EXPECT_EQ(opl().reg(0, 0xA0), 0x90);
    // The last byte's tick is also the one that ends the effect: its frequency is still in A0h,
    // but the voice is keyed off and the callback has run.
    EXPECT_EQ(ended, (std::vector<std::uint32_t>{9}));
    EXPECT_EQ(opl().reg(0, 0xB0), 0);
    // The total volume scales the level: T = 0 leaves ((58 x 128) / 255) = 29, 29 XOR 3Fh = 22h.
    fx = record(Bytes(50, 0x40), 1);
    handle = ADLIBFX_Play(fx.data(), 200, 3, 10);
    ADLIBFX_SetTotalVolume(0);
    EXPECT_EQ(opl().reg(0, 0x43), 0x80 | 0x22);
    // No voice has the next handle, so the volume change is refused.
    EXPECT_EQ(ADLIBFX_SetVolume(handle + 1, 10), ADLIBFX_Warning);
}

TEST_F(AdlibfxTest, LengthOnePlaysOneTickAndHandlesAreChecked) {
    Bytes one = record({0x50}, 2);
    int handle = ADLIBFX_Play(one.data(), 255, 1, 4);
    EXPECT_EQ(ADLIBFX_SoundPlaying(handle), 1);
    pc::wait_for(tick + tick / 2);
    EXPECT_EQ(ADLIBFX_SoundPlaying(handle), 0);
    EXPECT_EQ(ended, (std::vector<std::uint32_t>{4}));

    Bytes longer = record(Bytes(100, 0x60), 2);
    int a = ADLIBFX_Play(longer.data(), 255, 5, 1);
    // Priority 4 loses to the 5 of the effect being played, which keeps the voice.
    EXPECT_EQ(ADLIBFX_Play(longer.data(), 4, 4, 2), ADLIBFX_Warning);
    EXPECT_STREQ(ADLIBFX_ErrorString(ADLIBFX_Warning), "No free voices available in Adlib FX.");
    EXPECT_EQ(ADLIBFX_Stop(a - 1), ADLIBFX_Warning);
    // The failed stop has replaced the text left by the refused play.
    EXPECT_STREQ(ADLIBFX_ErrorString(ADLIBFX_Error), "No voice with matching handle found.");
    EXPECT_EQ(ADLIBFX_SoundPlaying(a), 1);
    Bytes empty = record({}, 2);
    // Priority 9 would win the voice, so the refusal can only come from the zero length.
    EXPECT_EQ(ADLIBFX_Play(empty.data(), 255, 9, 3), ADLIBFX_Warning);
    EXPECT_EQ(ADLIBFX_SoundPlaying(a), 1) << "an empty effect plays nothing and stops nothing";
    int b = ADLIBFX_Play(longer.data(), 255, 5, 5);
    // An equal priority does take the voice. The handle is just one higher, so neither refused
    // play used one up.
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(ended.back(), 1u) << "the replaced effect's callback runs";
}

} // namespace
