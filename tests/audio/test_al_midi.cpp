// The FM synthesizer's register writes, caught at the chip's ports after the chip was found.
#include "audio_fixture.h"
#include "test_midi_file.h"

#include "audio/al_midi.h"
#include "audio/music.h"
#include "audio/user.h"
#include "platform/pc/machine.h"
#include "utility/task_man.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <utility>

namespace {

// Claims the chip's ports over the chip and keeps every register write.
struct RegisterLog {
    std::vector<std::pair<int, int>> writes; // (register, value) of the first register array
    std::map<int, int> last;
    int address = 0;
    pc::PortClaim claim;

    RegisterLog() {
        pc::PortHandlers h;
        h.read = [](pc::Port, pc::Width) -> std::uint32_t { return 0; };
        h.write = [this](pc::Port port, std::uint32_t value, pc::Width) {
            if (port == 0x388) {
                address = static_cast<int>(value);
            } else if (port == 0x389) {
                writes.emplace_back(address, static_cast<int>(value));
                last[address] = static_cast<int>(value);
            }
        };
        claim = pc::PortClaim(pc::machine().ports(), 0x388, 4, std::move(h));
    }
};

class FmSynth : public ::testing::Test {
  protected:
    void SetUp() override {
        audio_test::start_machine("adlib", nullptr);
        USER_SetArguments(0, nullptr);
        AL_SetMaxMidiChannel(16);
        ASSERT_EQ(AL_DetectFM(), 1);
        AL_Init(Adlib);
    }
    void TearDown() override { AL_Shutdown(); }
};

TEST_F(FmSynth, NoteOnProgramsTimbreVolumeAndPitch) {
    RegisterLog log;
    AL_NoteOn(0, 60, 100);
    // Program 0 on voice 0: modulator slot offset 0, carrier slot offset 3.
    const std::vector<std::pair<int, int>> expected = {
        {0xA0, 0},    {0xB0, 0},    {0x80, 0xFF}, {0x60, 0xF2}, {0x80, 0x45}, {0x20, 0x21},
        {0xE0, 0x00}, {0x40, 0x8F}, {0xC0, 0x08}, {0x43, 0x3F}, {0x83, 0xFF}, {0x63, 0xF2},
        {0x83, 0x76}, {0x23, 0x21}, {0xE3, 0x00}, {0x43, 0x1C}, {0xA0, 0x57}, {0xB0, 0x31}};
    EXPECT_EQ(log.writes, expected);

    log.writes.clear();
    AL_NoteOff(0, 60, 0);
    EXPECT_EQ(log.writes, (std::vector<std::pair<int, int>>{{0xB0, 0x11}}));
    log.writes.clear();
    AL_NoteOn(0, 62, 100); // the same timbre on the next voice of the pool is programmed there
    EXPECT_EQ(log.last[0xB1] & 0x20, 0x20);
}

TEST_F(FmSynth, PitchBendAndTransposition) {
    RegisterLog log;
    struct Case {
        int lsb, msb;
        int a0, b0;
    };
    const Case cases[] = {
        {0, 64, 0x57, 0x31},   // centre: block 4, 343
        {0, 0, 0x63, 0x2E},    // two semitones down: note 46, block 3, 611
        {127, 127, 0x7F, 0x31} // 1 31/32 semitones up: note 49, row 31: 383
    };
    AL_NoteOn(0, 60, 100);
    for (const Case& c : cases) {
        AL_SetPitchBend(0, c.lsb, c.msb);
        EXPECT_EQ(log.last[0xA0], c.a0) << c.msb;
        EXPECT_EQ(log.last[0xB0], c.b0) << c.msb;
    }
    AL_SetPitchBend(0, 0, 64);
    AL_NoteOn(1, 127, 100); // beyond eight octaves: clamped to note 95
    EXPECT_EQ((log.last[0xB1] >> 2) & 7, 7);
}

TEST_F(FmSynth, ChannelVolumeAndLimits) {
    RegisterLog log;
    AL_NoteOn(0, 60, 100);
    AL_ControlChange(0, 7, 200); // taken as 127
    EXPECT_EQ(log.last[0x43], (57 * 228 * 127 >> 15) ^ 0x3F);
    AL_SetMaxMidiChannel(10);
    log.writes.clear();
    AL_NoteOn(12, 60, 100);
    EXPECT_TRUE(log.writes.empty());
    AL_NoteOn(9, 36, 100); // drums still play
    EXPECT_FALSE(log.writes.empty());
}

TEST_F(FmSynth, TenthNoteStealsTheOldestDrum) {
    RegisterLog log;
    AL_NoteOn(9, 35, 100); // voice 0
    for (int key = 0; key < 8; key++)
        AL_NoteOn(0, 50 + key, 100);
    log.writes.clear();
    AL_NoteOn(0, 70, 100); // voice 0 again: the drum is released, then reprogrammed
    ASSERT_FALSE(log.writes.empty());
    EXPECT_EQ(log.writes.front(), (std::pair<int, int>{0xB0, log.writes.front().second}));
    EXPECT_EQ(log.writes.front().second & 0x20, 0);
    log.writes.clear();
    AL_NoteOn(0, 71, 100); // no drum left: dropped
    EXPECT_TRUE(log.writes.empty());
}

TEST(FmDetect, NoalHidesTheChip) {
    audio_test::start_machine("adlib", nullptr);
    char program[] = "QX", noal[] = "-NOAL";
    char* argv[] = {program, noal};
    USER_SetArguments(2, argv);
    EXPECT_EQ(AL_DetectFM(), 0);
    USER_SetArguments(0, nullptr);
    EXPECT_EQ(AL_DetectFM(), 1);
}

// The detection waits out the chip's 80 us timer with 100 port reads: it finds the chip only if each
// read costs the bus time it did on the PC, in virtual time and on the host's clock alike.
TEST(FmDetect, DelayLoopOfPortReadsOutlastsTheTimer) {
    for (pc::TimeMode mode : {pc::TimeMode::virtual_time, pc::TimeMode::real_time}) {
        setenv("QX_CARDS", "adlib", 1);
        USER_SetArguments(0, nullptr);
        pc::MachineConfig config;
        config.time_mode = mode;
        pc::reset_machine(config);
        pc::Nanos start = pc::machine().clock().now();
        EXPECT_EQ(AL_DetectFM(), 1) << (mode == pc::TimeMode::real_time ? "real time" : "virtual time");
        EXPECT_GE(pc::machine().clock().now() - start, 100'000);
    }
    pc::reset_machine();
}

TEST(FmSong, SongThroughTheMusicInterface) {
    audio_test::start_machine("adlib", nullptr);
    USER_SetArguments(0, nullptr);
    ASSERT_EQ(MUSIC_Init(Adlib, 0), MUSIC_Ok);
    midi_test::Track t;
    t.event(0, {0xC0, 0}).event(10, {0x90, 60, 100}).event(96, {0x80, 60, 0}).end();
    std::vector<std::uint8_t> song = midi_test::smf({t});
    RegisterLog log;
    ASSERT_EQ(MUSIC_PlaySong(song.data(), 0, static_cast<std::uint32_t>(song.size())), MUSIC_Ok);
    pc::wait_for(300'000'000);
    EXPECT_EQ(log.last[0xA0], 0x57);
    EXPECT_EQ(log.last[0xB0], 0x31); // sounding
    pc::wait_for(500'000'000);
    EXPECT_EQ(log.last[0xB0], 0x11); // released
    EXPECT_EQ(MUSIC_SongPlaying(), 0);
    MUSIC_Shutdown();
    TS_Shutdown();
}

} // namespace
