// CD audio against the CD-ROM extensions' stand-in, on a folder of generated tracks: the playing
// track kept, the fall-back to track 2, the remap table, the looping restart, the start-up's texts
// and every sub-command of "cd".
#include "game/frame/game.h"
#include "game/frame/input.h"
#include "game/frame/qxconfig.h"
#include "game/front/cd.h"
#include "game/front/console.h"
#include "game/front/text.h"

#include "engine/build.h"
#include "platform/kits/mscdex.h"
#include "platform/pc/machine.h"
#include "tests/game/single_player.h"
#include "tests/support/temp_path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A mono 16-bit wave at 8,000 Hz of `ms` milliseconds: a square wave.
void WriteTrack(const std::string& name, int ms) {
    // 8,000 samples a second are 8 a millisecond, so a 400 ms track has 3,200 samples and 6,400
    // bytes of data.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(8 * ms));
    // The sign changes every 20 samples, so a full wave is 40 samples long, or 200 Hz.
    for (std::size_t i = 0; i < samples.size(); i++)
        samples[i] = (i / 20) % 2 ? 8000 : -8000;
    // A wave file stores its numbers low byte first. These helpers write them as they lie in
    // memory, so they rely on a little-endian host.
    auto u32 = [](std::ofstream& o, std::uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, std::uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream o(name, std::ios::binary);
    std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36, plus the samples.
    o.write("RIFF", 4), u32(o, 36 + data), o.write("WAVEfmt ", 8), u32(o, 16);
    // In order: plain PCM, one channel, the rate, 8000 * 2 = 16,000 bytes a second, 2 bytes a
    // sample frame and 16 bits a sample.
    u16(o, 1), u16(o, 1), u32(o, 8000), u32(o, 16000), u16(o, 2), u16(o, 16);
    o.write("data", 4), u32(o, data);
    o.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(data));
}

kits::Mscdex& Drive() {
    return pc::machine().device<kits::Mscdex>();
}

void Command(const char* line) {
    // CD_f takes its words from the typed line in MessageInputString, so the text includes the
    // leading "cd".
    std::snprintf(MessageInputString, sizeof MessageInputString, "%s", line);
    CD_f();
}

std::string LastMessage() {
    // The newest message is at index 0 and older ones move up, so after two messages the earlier
    // one is at 1.
    return user_quote[0];
}

// Machine time passes in steps of a quarter tic's clock, with the CD update between them.
void PlayFor(int clock_units) {
    for (int i = 0; i < clock_units; i++) {
        // One unit is 1/120 s on both clocks. The drive plays by machine time and the game counts
        // totalclock, so the two have to advance together.
        pc::wait_for(pc::nanos_per_second / 120);
        totalclock = totalclock + 1;
        CDAudio_Update();
    }
}

class Cd : public testing::Test {
  protected:
    // The relative paths in SetUp land in this folder, and QX_CDAUDIO names the same place by its
    // full path.
    test_support::ScopedFolder folder_{"cd"};
    void SetUp() override {
        std::filesystem::create_directory("tracks");
        // Track 2 is short, so a looping test sees it end soon. The others last 1.5 s and play on
        // through the brief checks.
        WriteTrack("tracks/track02.wav", 400);
        for (int n = 3; n <= 7; n++)
            WriteTrack("tracks/track0" + std::to_string(n) + ".wav", 1500);
        setenv("QX_CDAUDIO", (folder_.path() + "/tracks").c_str(), 1);
        // The machine is reset after QX_CDAUDIO is set, because the drive is installed or not
        // according to that variable.
        pc::reset_machine();
        // Drops options such as -nocd that an earlier test stored.
        con_argnum = 0;
        gs.PlayCD = 1;
        gs.MusicVolume = 200;
        InGame = 0;
        totalclock = 0;
        lastUpdate = 0;
        std::memset(user_quote, 0, sizeof user_quote);
        Command("cd on");
        ASSERT_TRUE(Drive().installed());
    }
    void TearDown() override {
        CDAudio_Stop();
        unsetenv("QX_CDAUDIO");
    }
};

TEST_F(Cd, TheTrackThatPlaysIsKeptAndAFinishedLoopingTrackRestarts) {
    CDAudio_Play(4, 0);
    ASSERT_EQ(Drive().playing_track(), 4);
    // The drive's count of starts tells a track that plays on from one started again, which the
    // track number alone cannot show.
    int plays = Drive().plays();
    PlayFor(12);
    CDAudio_Play(4, 1);
    EXPECT_EQ(Drive().plays(), plays) << "asked again, the track plays on unrestarted";
    EXPECT_EQ(Drive().playing_track(), 4);
    CDAudio_Play(2, 1);
    EXPECT_EQ(Drive().playing_track(), 2);
    PlayFor(100); // track 2 lasts 0.4 s: it ends and is played again
    // The change to track 2 is one start and its restart at least one more. PlayFor(100) is about
    // 0.83 s, twice the track's length.
    EXPECT_GE(Drive().plays(), plays + 2);
}

TEST_F(Cd, WithMediaChecksAFinishedLoopingTrackRestartsWithinHalfASecond) {
    char arg[] = "-cdmediacheck";
    CON_StoreArg(arg);
    // The start-up has to run again after the option is stored, since SetUp ran it without.
    Command("cd on");
    CDAudio_Play(2, 1);
    int plays = Drive().plays();
    bool silent = false;
    int silent_for = 0, longest = 0;
    // 240 units are 2 s, enough for several ends of the 0.4 s track. The longest unbroken silence
    // is kept, and its limit of 60 units is the half second.
    for (int i = 0; i < 240; i++) {
        PlayFor(1);
        silent = !Drive().playing();
        silent_for = silent ? silent_for + 1 : 0;
        longest = std::max(longest, silent_for);
    }
    EXPECT_GT(Drive().plays(), plays);
    EXPECT_LE(longest, 60) << "clock units without the track";
}

TEST_F(Cd, ATrackPastTheLastPlaysTrackTwoLooped) {
    // The tracks end at 7, so 20 falls back to 2. No looping was asked for here, yet the
    // replacement loops.
    CDAudio_Play(20, 0);
    EXPECT_EQ(LastMessage(), "CDAudio_Play: Bad track number 20.  Defaulting to track 2.");
    EXPECT_EQ(Drive().playing_track(), 2);
    int plays = Drive().plays();
    PlayFor(100);
    EXPECT_GT(Drive().plays(), plays) << "looped";
}

TEST_F(Cd, ARemappedTrackPlaysItsTargetAndIsListed) {
    Command("cd remap 5 7");
    EXPECT_EQ(LastMessage(), "Remapped track 5 to track 7");
    Command("cd play 5");
    EXPECT_EQ(Drive().playing_track(), 7);
    // The message names the track that was asked for, not the one the table led to.
    EXPECT_EQ(LastMessage(), "Playing track 5 once");
    // Track 9 is not in the folder and still gets an entry: the table is checked against its
    // number ranges, not against the disc.
    Command("cd remap 9 3");
    Command("cd remap");
    EXPECT_EQ(std::string(user_quote[1]), "  5 -> 7");
    EXPECT_EQ(LastMessage(), "  9 -> 3");
    // 300 is over the limit of 255 for the track to remap, and 40 is over the limit of 31 for its
    // target.
    for (const char* refused : {"cd remap 300 2", "cd remap 5 40"}) {
        Command(refused);
        // Index 9 is the first character after "cd remap ", so it tells the two lines apart.
        EXPECT_EQ(LastMessage(), std::string("Remap ") + (refused[9] == '3' ? "300 to 2" : "5 to 40") +
                                     ": tracks are 1 to 255 and 0 to 31");
    }
    Command("cd play 5");
    EXPECT_EQ(Drive().playing_track(), 7) << "the refused entries changed nothing";
}

TEST_F(Cd, EverySubCommandAnswers) {
    struct Case {
        const char* line;
        const char* answer;
        int track; // playing afterwards, 0 none
    };
    // The rows run in order on one drive, each starting from what the one before left. "resume"
    // brings back track 3 because "stop" had halted it, "play 4" fails after "eject" until
    // "reset", and "on" after "off" starts no track by itself.
    const Case cases[] = {
        {"cd loop 3", "Looping track 3", 3},
        {"cd info", "Status 0300", 3},
        {"cd stop", "Current audio track stopped", 0},
        {"cd resume", "Current audio track resumed", 3},
        {"cd play 1", "Could not play track 1", 0},
        {"cd PLAY 6", "Playing track 6 once", 6},
        {"cd eject", "CD ejected!", 0},
        {"cd play 4", "No CD in player", 0},
        {"cd reset", "CD AUDIO has been reset", 0},
        {"cd play 4", "Playing track 4 once", 4},
        {"cd off", "CD AUDIO is now OFF", 0},
        {"cd stop", "CD is not enabled!", 0},
        {"cd play 4", "Could not play track 4", 0},
        {"cd on", "CD AUDIO is now ON", 0},
        {"cd play 4", "Playing track 4 once", 4},
    };
    for (const Case& c : cases) {
        Command(c.line);
        EXPECT_NE(LastMessage().find(c.answer), std::string::npos) << c.line << ": " << LastMessage();
        EXPECT_EQ(Drive().playing_track(), c.track) << c.line;
    }
    // Cleared so that the last row's answer is not taken for one to the bare "cd".
    std::memset(user_quote, 0, sizeof user_quote);
    Command("cd");
    EXPECT_EQ(LastMessage(), "") << "one word does nothing";
}

TEST_F(Cd, NoCdStaysSilentAndAMissingDriverIsReportedInALevel) {
    std::memset(user_quote, 0, sizeof user_quote);
    char arg[] = "-nocd";
    CON_StoreArg(arg);
    EXPECT_EQ(CDAudio_Init(), -1);
    EXPECT_EQ(LastMessage(), "");
    // The stored -nocd has to go first, or it would keep the start-up silent and hide the missing
    // driver.
    con_argnum = 0;
    unsetenv("QX_CDAUDIO");
    pc::reset_machine();
    EXPECT_FALSE(Drive().installed());
    InGame = 1;
    Command("cd on");
    // The start-up's complaint comes first and the command's own answer second, so the complaint
    // has moved to index 1. "cd on" answers ON even without a driver.
    EXPECT_EQ(std::string(user_quote[1]), "MSCDEX not loaded, music is disabled!");
    EXPECT_EQ(LastMessage(), "CD AUDIO is now ON");
    InGame = 0;
}

} // namespace
