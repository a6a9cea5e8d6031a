// The remote-ridicule file: its directory, the sounds played from it and their locks, numbers it has
// no sound for, and damaged files.
#include "game/frame/config.h"
#include "game/frame/qxconfig.h"
#include "game/front/sounds.h"

#include "audio/fx_man.h"
#include "platform/pc/interrupts.h"
#include "platform/pc/machine.h"
#include "tests/support/temp_path.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first. The shift works on the unsigned value, so a negative number keeps its bit
// pattern: -4 becomes FC FF FF FF.
void Put32(Bytes& b, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; i++)
        b[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

// Builds a sound of 2277 bytes: a 26-byte header, a block header of 4, the rate and format bytes,
// 2244 samples and the closing zero. The block's length, 0x0008C6 = 2246, counts the samples and
// the two bytes before them, so it must change with the loop's bound.
Bytes Voc() {
    Bytes v = {'C',
               'r',
               'e',
               'a',
               't',
               'i',
               'v',
               'e',
               ' ',
               'V',
               'o',
               'i',
               'c',
               'e',
               ' ',
               'F',
               'i',
               'l',
               'e',
               0x1A,
               26,
               0,
               0x0A,
               0x01,
               0x29,
               0x11,
               1,
               0xC6,
               0x08,
               0,
               256 - 1000000 / 11025,
               0};
    // The level changes every 25 samples. At about 11,025 samples a second the whole sound lasts
    // some 0.2 seconds, which the waits in the cases rely on.
    for (int i = 0; i < 2244; i++)
        v.push_back((i / 25) % 2 ? 0x40 : 0xC0);
    v.push_back(0);
    return v;
}

// "IWAD", the lumps' data, then the directory.
Bytes MakeRts(const std::vector<std::pair<std::string, Bytes>>& lumps) {
    // Room for the id, the lump count and the directory's place; the last two are filled in once
    // the lumps have been appended.
    Bytes f(12, 0);
    std::memcpy(f.data(), "IWAD", 4);
    std::vector<std::pair<std::int32_t, std::int32_t>> where;
    for (const auto& [name, data] : lumps) {
        where.push_back({static_cast<std::int32_t>(f.size()), static_cast<std::int32_t>(data.size())});
        f.insert(f.end(), data.begin(), data.end());
    }
    Put32(f, 4, static_cast<std::int32_t>(lumps.size()));
    // Must come before the directory is appended: the file's size at this moment is where the
    // directory starts.
    Put32(f, 8, static_cast<std::int32_t>(f.size()));
    for (std::size_t i = 0; i < lumps.size(); i++) {
        std::size_t at = f.size();
        // The new entry is zeroed, so a name shorter than eight letters ends in zeros. A name of
        // eight fills its field and has no terminator.
        f.resize(at + 16, 0);
        Put32(f, at, where[i].first);
        Put32(f, at + 4, where[i].second);
        std::memcpy(&f[at + 8], lumps[i].first.data(), std::min<std::size_t>(8, lumps[i].first.size()));
    }
    return f;
}

// The lowest free file descriptor: the same before and after a run that closed what it opened.
int FreeDescriptor() {
    // dup picks the lowest free number, so a file left open by the code under test would push the
    // result up.
    int fd = ::dup(0);
    ::close(fd);
    return fd;
}

void Write(const char* name, const Bytes& b) {
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

class Rts : public testing::Test {
  protected:
    // The case writes its sound files in a folder of its own: cases run side by side.
    test_support::ScopedFolder folder_{"rts"};
    void SetUp() override {
        unsetenv("QX_CARDS");
        setenv("BLASTER", "A220 I5 D1 H5 T6", 1);
        pc::reset_machine();
        gs.FxOn = 1;
        // The locks are global and the cases check exact values such as 199 and 201, so what an
        // earlier case left must go.
        std::memset(lumplockbyte, 0, sizeof lumplockbyte);
        // Three lumps but two sounds: the first lump is not counted, and sound 0 is lump 1.
        Write("TEST.RTS", MakeRts({{"TEXT", Bytes(5, 'x')}, {"EIGHTCHR", Voc()}, {"TWO", Voc()}}));
    }
    // Runs after the cases that never started a device as well, so both calls have to cope with
    // nothing being set up.
    void TearDown() override {
        RTS_Shutdown();
        UnInitSound();
        pc::reset_machine();
    }
    // Called only by the cases that play something; the directory and damage cases work on the
    // file alone.
    void StartDevice() {
        FXDevice = SoundBlaster;
        ASSERT_EQ(FX_GetBlasterSettings(&BlasterConfig), FX_Ok);
        NumVoices = 8;
        NumChannels = 2;
        NumBits = 16;
        MixRate = 22050;
        FXVolume = 255;
        InitFX();
        ASSERT_EQ(FxInitialized, 1);
    }
};

TEST_F(Rts, DirectoryNamesAndLengths) {
    RTS_Init("TEST.RTS");
    EXPECT_EQ(RTS_NumSounds(), 2);
    EXPECT_EQ(RTS_SoundLength(0), static_cast<std::int32_t>(Voc().size()));
    // The length is given because an eight-letter name need not be followed by a zero.
    EXPECT_EQ(std::string(RTS_GetSoundName(0), 8), "EIGHTCHR") << "all eight kept";
    EXPECT_EQ(std::string(RTS_GetSoundName(1), 8), std::string("TWO\0\0\0\0\0", 8)) << "zero-padded";
    const auto* s = static_cast<const std::uint8_t*>(RTS_GetSound(1));
    EXPECT_EQ(std::memcmp(s, Voc().data(), Voc().size()), 0);
    // RTS_GetSound counts from 0 and the locks go by lump, so sound 1 locks entry 2. Fetching a
    // sound once leaves its lock at 200.
    EXPECT_EQ(lumplockbyte[2], 200);
}

// Two overlapping plays hold the lump at 201; the callbacks at each voice's end bring it to 199.
TEST_F(Rts, OverlappingPlaysLockAndTheCallbacksRelease) {
    StartDevice();
    RTS_Init("TEST.RTS");
    // PlaySoundRTS counts from 1, unlike RTS_GetSound, so this number is also the index of the
    // lump's lock.
    PlaySoundRTS(1);
    PlaySoundRTS(1);
    EXPECT_EQ(FX_SoundsPlaying(), 2);
    EXPECT_EQ(lumplockbyte[1], 201);
    // Half a second is well beyond the 0.2 seconds of the sound, so both voices have ended and
    // their callbacks have run.
    pc::wait_for(pc::nanos_per_second / 2);
    EXPECT_EQ(FX_SoundsPlaying(), 0);
    EXPECT_EQ(lumplockbyte[1], 199);
    PlaySoundRTS(2);
    // No time passes between the start and this call, so the lock comes down here without the
    // voice having ended.
    ClearSoundLocks();
    EXPECT_EQ(lumplockbyte[2], 199);
}

// A number from another player that the file has no sound for is ignored.
TEST_F(Rts, NumbersWithoutASoundAreIgnored) {
    StartDevice();
    RTS_Init("TEST.RTS");
    // The file's sounds are 1 and 2, so 0 and 3 lie just outside. The two extremes catch
    // arithmetic on the number before its range is checked.
    for (std::int32_t n : {0, -1, 3, 10, 11, 99, -2147483647 - 1, 2147483647}) {
        PlaySoundRTS(n);
        EXPECT_EQ(FX_SoundsPlaying(), 0) << n;
    }
    for (std::uint8_t lock : lumplockbyte)
        EXPECT_EQ(lock, 0);
    // A file with just the uncounted first lump is accepted and has no sounds, so even number 1
    // must be ignored.
    Write("ONE.RTS", MakeRts({{"TEXT", Bytes(5, 'x')}}));
    RTS_Shutdown();
    RTS_Init("ONE.RTS");
    EXPECT_EQ(RTS_NumSounds(), 0);
    PlaySoundRTS(1);
    EXPECT_EQ(FX_SoundsPlaying(), 0);
}

TEST_F(Rts, DamagedFilesAreRefused) {
    Bytes good = MakeRts({{"TEXT", Bytes(5, 'x')}, {"ONE", Voc()}});
    // A copy of the good file with one 32-bit field replaced, so that each such case has a single
    // thing wrong.
    auto with = [&](std::size_t at, std::int32_t v) {
        Bytes b = good;
        Put32(b, at, v);
        return b;
    };
    Bytes badid = good;
    badid[0] = 'P';
    // Two entries of 16 bytes end the file. The second entry starts at dir + 16 with its lump's
    // offset, and the lump's length follows 4 bytes later.
    const std::int32_t dir = static_cast<std::int32_t>(good.size()) - 32;
    struct Case {
        const char* what;
        Bytes file;
        const char* message;
    };
    // Offset 4 holds the lump count and offset 8 the directory's place. A directory placed at the
    // file's size begins exactly at the end, with no room for even one entry.
    const Case cases[] = {
        {"too short", Bytes(8, 0), "too short"},
        {"wrong id", badid, "doesn't have IWAD id"},
        {"no lumps", with(4, 0), "RTS_Init: no files found"},
        {"negative count", with(4, -1), "damaged directory"},
        {"huge count", with(4, 0x7FFFFFFF), "damaged directory"},
        {"directory past the end", with(8, static_cast<std::int32_t>(good.size())), "damaged directory"},
        {"lump past the end", with(static_cast<std::size_t>(dir) + 16 + 4, 1 << 20), "outside the file"},
        {"lump at a negative offset", with(static_cast<std::size_t>(dir) + 16, -4), "outside the file"},
    };
    // Taken before the first load, so that a single file left open by any case shows in the
    // comparison.
    const int fd = FreeDescriptor();
    for (const Case& c : cases) {
        Write("BAD.RTS", c.file);
        testing::internal::CaptureStdout();
        EXPECT_THROW(RTS_Init("BAD.RTS"), pc::ProgramExit) << c.what;
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.message), std::string::npos) << c.what << ": " << out;
        // Called after a refused load too, and the descriptor is checked once it has run.
        RTS_Shutdown();
        EXPECT_EQ(FreeDescriptor(), fd) << c.what << ": the refused file is closed";
    }
}

// More loads than a process has file handles; a load over one not shut down starts afresh.
TEST_F(Rts, RepeatedLoadsCloseTheirFiles) {
    const int fd = FreeDescriptor();
    for (int i = 0; i < 2000; i++) {
        RTS_Init("TEST.RTS");
        // The odd rounds leave the file loaded, so the next RTS_Init has to close it. The last
        // round, 1999, is odd, which is why the two sounds can still be counted below.
        if (i % 2 == 0) RTS_Shutdown();
    }
    EXPECT_EQ(RTS_NumSounds(), 2);
    RTS_Shutdown();
    EXPECT_EQ(FreeDescriptor(), fd);
}

} // namespace
