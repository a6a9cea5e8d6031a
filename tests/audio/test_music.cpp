// The music interface: device choice and its errors, the volume and the timed fade.
#include "audio_fixture.h"
#include "test_midi_file.h"

#include "audio/music.h"
#include "audio/user.h"
#include "platform/devices/mpu401.h"
#include "utility/task_man.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Calls the music interface as a game would and checks results, error texts, volume, fades and
// pauses. The library's state is global, so TearDown puts back the volume, channel routes and
// device number that the next test would otherwise inherit. A fade is watched by routing one
// channel through note_volume, and a pause by what reaches the recording MIDI port.
class MusicInterface : public ::testing::Test {
  protected:
    void SetUp() override {
        audio_test::start_machine("adlib", nullptr);
        USER_SetArguments(0, nullptr);
        pc::machine().device<devices::Mpu401>().record_only();
    }
    void TearDown() override {
        MUSIC_SetVolume(255); // the library keeps the volume and the routes for the next back end
        for (int channel = 1; channel <= 16; ++channel)
            MUSIC_RerouteMidiChannel(channel, nullptr);
        MUSIC_Shutdown();
        TS_Shutdown();
        MUSIC_SoundDevice = -1;
    }
};

std::vector<int> fade_volumes;

// Channel 1's volume passes here whenever the player sends it; it notes the master volume.
int note_volume(int, int, int) {
    fade_volumes.push_back(MIDI_GetVolume());
    return 0;
}

TEST_F(MusicInterface, InvalidDevices) {
    MUSIC_SoundDevice = -1;
    std::uint8_t song[16] = {};
    EXPECT_EQ(MUSIC_PlaySong(song, 0, sizeof song), MUSIC_Warning);
    EXPECT_STREQ(MUSIC_ErrorString(MUSIC_Warning), "Invalid Music device.");
    EXPECT_EQ(MUSIC_Init(10, 0), MUSIC_Error);
    EXPECT_STREQ(MUSIC_ErrorString(MUSIC_Error), "Invalid Music device.");
    // A failed MUSIC_Init still stores the number it was given, which is why TearDown sets the
    // device to -1.
    EXPECT_EQ(MUSIC_SoundDevice, 10);

    char program[] = "QX", version[] = "-QVXVER";
    char* argv[] = {program, version};
    USER_SetArguments(2, argv);
    EXPECT_EQ(MUSIC_Init(Adlib, 0), MUSIC_Error);
    // Compares just the 32 characters of the expected text, so more may follow it.
    EXPECT_EQ(std::strncmp(MUSIC_ErrorString(MUSIC_Error), "Zenoth Sound System Version 1.09", 32), 0);
    USER_SetArguments(0, nullptr);
}

TEST_F(MusicInterface, BadSongIsAWarning) {
    ASSERT_EQ(MUSIC_Init(Adlib, 0), MUSIC_Ok);
    std::uint8_t song[16] = {'R', 'I', 'F', 'F'};
    EXPECT_EQ(MUSIC_PlaySong(song, 0, sizeof song), MUSIC_Warning);
    EXPECT_STREQ(MUSIC_ErrorString(MUSIC_Warning), "Error playing MIDI file.");
}

TEST_F(MusicInterface, VolumeIsClamped) {
    ASSERT_EQ(MUSIC_Init(GenMidi, 0x330), MUSIC_Ok);
    MUSIC_SetVolume(300);
    EXPECT_EQ(MUSIC_GetVolume(), 255);
    MUSIC_SetVolume(-5);
    EXPECT_EQ(MUSIC_GetVolume(), 0);
}

TEST_F(MusicInterface, FadeStepsThenTheTarget) {
    ASSERT_EQ(MUSIC_Init(Adlib, 0), MUSIC_Ok);
    MUSIC_SetVolume(0);
    fade_volumes.clear();
    // Channels count from 1 here, so 2 is the channel numbered 1 in MIDI messages.
    MUSIC_RerouteMidiChannel(2, note_volume);
    ASSERT_EQ(MUSIC_FadeVolume(255, 100), MUSIC_Ok);
    EXPECT_EQ(MUSIC_FadeActive(), 1);
    pc::wait_for(500'000'000);
    // Four equal steps of 255 / 4, truncated to 63, 127 and 191, then the target, which is set
    // once more when the fade finishes.
    EXPECT_EQ(fade_volumes, (std::vector<int>{63, 127, 191, 255, 255}));
    EXPECT_EQ(MUSIC_FadeActive(), 0);
    MUSIC_RerouteMidiChannel(2, nullptr);
}

TEST_F(MusicInterface, NoFadeOnGeneralMidi) {
    ASSERT_EQ(MUSIC_Init(GenMidi, 0x330), MUSIC_Ok);
    MUSIC_SetVolume(200);
    EXPECT_EQ(MUSIC_FadeVolume(40, 1000), MUSIC_Ok);
    // On this device the volume jumps straight to the target and no fade is left running.
    EXPECT_EQ(MUSIC_FadeActive(), 0);
    EXPECT_EQ(MUSIC_GetVolume(), 40);
}

TEST_F(MusicInterface, PauseSilencesAndContinueResumes) {
    ASSERT_EQ(MUSIC_Init(GenMidi, 0x330), MUSIC_Ok);
    midi_test::Track t;
    // 192 ticks at 96 to a beat and 120 beats a minute put the second note one second in, well
    // after the pause at 200 ms.
    t.event(0, {0x90, 60, 100}).event(192, {0x90, 62, 100}).end(10);
    std::vector<std::uint8_t> song = midi_test::smf({t});
    ASSERT_EQ(MUSIC_PlaySong(song.data(), 0, static_cast<std::uint32_t>(song.size())), MUSIC_Ok);
    pc::wait_for(200'000'000);
    MUSIC_Pause();
    auto& mpu = pc::machine().device<devices::Mpu401>();
    // Cleared after pausing, so anything sent before or by the pause itself is not counted.
    mpu.clear_recorded();
    // Longer than the 0.8 seconds left before the second note, so a song that kept running would
    // be caught.
    pc::wait_for(2'000'000'000);
    EXPECT_TRUE(mpu.recorded().empty());
    MUSIC_Continue();
    pc::wait_for(1'000'000'000);
    // Song time goes on from 0.2 to about 1.2 seconds, past the second note and the track's end,
    // and the first note is not sent again.
    EXPECT_EQ(mpu.recorded(), (std::vector<std::uint8_t>{0x90, 62, 100}));
}

} // namespace
