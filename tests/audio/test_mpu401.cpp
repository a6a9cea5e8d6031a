// The MPU-401 back end's byte stream, caught by the port's recording twin.
#include "audio_fixture.h"
#include "test_midi_file.h"

#include "audio/mpu401.h"
#include "audio/music.h"
#include "audio/user.h"
#include "platform/devices/mpu401.h"
#include "utility/task_man.h"

#include <gtest/gtest.h>

namespace {

// Runs the MPU-401 back end against a virtual port that records what it receives, and compares the
// bytes with streams written out by hand. SetUp puts the port in recording mode before a test
// opens the driver, and reset_block spells out the long reset sequence expected at a song's stop.
// TearDown closes the music before the task manager.
devices::Mpu401& port() {
    return pc::machine().device<devices::Mpu401>();
}

class MpuBackEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        audio_test::start_machine("none", nullptr);
        USER_SetArguments(0, nullptr);
        // This global outlives a test, and MpuDelaySwitch leaves it at 100, so it is set again
        // each time.
        MPU_Delay = 0x5000;
        port().record_only();
    }
    void TearDown() override {
        MUSIC_Shutdown();
        TS_Shutdown();
    }
};

// The bytes of MIDI_Reset: all notes off, then the controller reset and channel volume of 90.
std::vector<std::uint8_t> reset_block() {
    std::vector<std::uint8_t> b;
    // Each stage covers all 16 channels before the next begins. This one sends sustain off, all
    // notes off and all sound off.
    for (int c = 0; c < 16; c++)
        b.insert(b.end(), {std::uint8_t(0xB0 | c), 64, 0, std::uint8_t(0xB0 | c), 123, 0,
                           std::uint8_t(0xB0 | c), 120, 0});
    // After the controller reset, controllers 100 and 101 select the pitch bend range, and 6 and
    // 38 set it to two semitones and no cents.
    for (int c = 0; c < 16; c++)
        b.insert(b.end(),
                 {std::uint8_t(0xB0 | c), 121, 0, std::uint8_t(0xB0 | c), 100, 0, std::uint8_t(0xB0 | c), 101,
                  0, std::uint8_t(0xB0 | c), 6, 2, std::uint8_t(0xB0 | c), 38, 0});
    for (int c = 0; c < 16; c++)
        b.insert(b.end(), {std::uint8_t(0xB0 | c), 7, 90});
    return b;
}

TEST_F(MpuBackEnd, SongByteStream) {
    ASSERT_EQ(MUSIC_Init(GenMidi, 0x330), MUSIC_Ok);
    EXPECT_TRUE(port().uart());
    // 0xFF resets the port and 0x3F switches it to UART mode.
    EXPECT_EQ(port().commands(), (std::vector<std::uint8_t>{0xFF, 0x3F}));
    midi_test::Track t;
    // The third event leaves out its status byte; the back end is expected to send the 0x91 again.
    t.event(0, {0xC1, 5}).event(0, {0x91, 60, 100}).event(0, {64, 90}); // running status
    t.event(10, {0xE1, 0, 64}).event(0, {0xA1, 60, 3}).event(0, {0xD1, 7}).event(10, {0x81, 60, 0}).end();
    std::vector<std::uint8_t> song = midi_test::smf({t});
    ASSERT_EQ(MUSIC_PlaySong(song.data(), 0, static_cast<std::uint32_t>(song.size())), MUSIC_Ok);
    // The song's 20 ticks, at 96 to a beat and the default 120 beats a minute, last about 104 ms,
    // well within this half second.
    pc::wait_for(500'000'000);
    // A song starts with the device reset unless the last stop reset it already.
    const std::vector<std::uint8_t> events = {0xC1, 5,    0x91, 60, 100,  0x91, 64,   90, 0xE1, 0,
                                              64,   0xA1, 60,   3,  0xD1, 7,    0x81, 60, 0};
    std::vector<std::uint8_t> with_reset = reset_block();
    with_reset.insert(with_reset.end(), events.begin(), events.end());
    EXPECT_TRUE(port().recorded() == events || port().recorded() == with_reset);

    port().clear_recorded();
    MUSIC_StopSong();
    EXPECT_EQ(port().recorded(), reset_block());
}

TEST_F(MpuBackEnd, ResetAndUartAcknowledges) {
    struct Case {
        int ignored_resets;
        bool ignore_uart;
        int result;
    };
    // Two unanswered resets are made up for by further tries, while four make the port count as
    // absent. A missing UART acknowledge only gives a warning.
    const Case cases[] = {
        {0, false, MPU_Ok}, {2, false, MPU_Ok}, {4, false, MPU_Error}, {0, true, MPU_Warning}};
    for (const Case& c : cases) {
        pc::reset_machine();
        port().ignore_resets(c.ignored_resets);
        port().ignore_uart(c.ignore_uart);
        EXPECT_EQ(MPU_Init(0x330), c.result) << c.ignored_resets << c.ignore_uart;
    }
    pc::reset_machine();
    port().ignore_resets(4);
    EXPECT_EQ(MUSIC_Init(GenMidi, 0x330), MUSIC_Error);
    EXPECT_STREQ(MUSIC_ErrorString(MUSIC_Error), "Could not detect MPU-401.");
}

TEST_F(MpuBackEnd, MpuDelaySwitch) {
    char program[] = "QX", name[] = "/MPUDELAY", value[] = "100";
    char* argv[] = {program, name, value};
    USER_SetArguments(3, argv);
    ASSERT_EQ(MPU_Init(0x330), MPU_Ok);
    EXPECT_EQ(MPU_Delay, 100);
    // Withdraws the arguments before the local array behind them goes out of scope.
    USER_SetArguments(0, nullptr);
}

} // namespace
