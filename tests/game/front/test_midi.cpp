// The game's songs: the timbre bank file's limits, and the song calls that a demo's playback turns
// into nothing.
#include "game/frame/config.h"
#include "game/frame/demo.h"
#include "game/frame/qxconfig.h"
#include "game/front/midi.h"

#include "audio/gmtimbre.h"
#include "platform/pc/machine.h"
#include "tests/support/temp_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

// Fills the file with one repeated byte, so that whichever entry of the bank is looked at later, a
// one-byte field in it holds that value if the file was taken.
void WriteBytes(const char* name, std::size_t size, std::uint8_t value) {
    std::vector<char> b(size, static_cast<char>(value));
    std::ofstream(name, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
}

// A format-0 song of one note.
void WriteSong(const char* name) {
    // The track length of 12 counts the three events after it, four bytes each: note 60 on at
    // once, off 96 ticks later, then the end of the track. A change to the events must change this
    // count too.
    const unsigned char song[] = {'M', 'T', 'h', 'd',  0,   0,   0, 6,    0,    0,  0, 1,
                                  0,   96,  'M', 'T',  'r', 'k', 0, 0,    0,    12, 0, 0x90,
                                  60,  100, 96,  0x80, 60,  0,   0, 0xFF, 0x2F, 0};
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(song), sizeof song);
}

// Sets up Adlib music with song playing allowed, so a case turns off just the one condition it is
// about.
class Songs : public testing::Test {
  protected:
    test_support::ScopedFolder folder_{"songs"};
    void SetUp() override {
        unsetenv("QX_CARDS");
        pc::reset_machine();
        MusicDevice = Adlib;
        FXDevice = NumSoundCards;
        MidiPort = 0x330;
        MusicVolume = 200;
        gs.MusicOn = 1;
        DemoMode = 0;
    }
    void TearDown() override {
        // Demo mode goes off first, because StopSong refuses to act while it is on and a song left
        // by a failed case would stay.
        DemoMode = 0;
        StopSong();
        MusicShutdown();
    }
};

TEST_F(Songs, TheBankIsReadUpTo8000BytesAndAShortOneIsRefused) {
    struct Case {
        std::size_t size;
        std::uint8_t fill;
        bool taken;
    };
    // 3328 is 256 times 13, just enough to reach entry 255, and 3327 falls one byte short of it.
    // The differing fill bytes tell the cases apart.
    const Case cases[] = {{3327, 0x11, false}, {3328, 0x22, true}, {9000, 0x33, true}, {0, 0x44, false}};
    for (const Case& c : cases) {
        // Zeroed before every load, so that entry 255 can hold the fill byte only if this case's
        // file was taken.
        std::memset(ADLIB_TimbreBank, 0, sizeof ADLIB_TimbreBank);
        WriteBytes("qxtimbr.tmb", c.size, c.fill);
        InitMusic();
        // Music starts even when the bank is refused; only the bank's contents show the
        // difference.
        ASSERT_EQ(MusicInitialized, 1) << c.size;
        EXPECT_EQ(ADLIB_TimbreBank[255].Velocity == static_cast<std::int8_t>(c.fill), c.taken) << c.size;
        MusicShutdown();
    }
}

TEST_F(Songs, DuringADemosPlaybackPlaySongAndStopSongDoNothing) {
    WriteSong("song.mid");
    InitMusic();
    ASSERT_EQ(PlaySong("song.mid"), 0);
    ASSERT_NE(SongPtr, nullptr);
    // Turned on with a song already loaded, so that both calls have something they could replace
    // or stop.
    DemoMode = 1;
    EXPECT_EQ(PlaySong("song.mid"), -1);
    EXPECT_EQ(StopSong(), -1);
    EXPECT_NE(SongPtr, nullptr) << "the song that played before keeps playing";
    DemoMode = 0;
    EXPECT_EQ(StopSong(), 0);
    EXPECT_EQ(SongPtr, nullptr);
    EXPECT_EQ(StopSong(), -1) << "no song";
    EXPECT_EQ(PlaySong("missing.mid"), -1);
    gs.MusicOn = 0;
    EXPECT_EQ(PlaySong("song.mid"), -1);
}

} // namespace
