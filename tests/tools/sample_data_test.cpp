// The generated sample data, read back through the engine as the game reads it.
#include "engine/build.h"
#include "game/frame/game.h"
#include "game/front/sounds.h"
#include "platform/pc/machine.h"
#include "tests/support/process_state.h"
#include "tools/lib/sample_data.h"
#include "tools/lib/state_pictures.h"
#include "utility/animlib.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// The build writes the sample data beside the tests' working folder.
const std::string sample_dir = "../sample";

// Gives an empty vector both for a name that does not open and for a short read, so the callers'
// size checks catch either.
std::vector<std::uint8_t> read_named(const char* name) {
    int h = kopen4load(name, 1);
    if (h < 0) return {};
    std::vector<std::uint8_t> b(static_cast<std::size_t>(kfilelength(h)));
    std::int32_t got = kread(h, b.data(), static_cast<std::int32_t>(b.size()));
    kclose(h);
    return got == static_cast<std::int32_t>(b.size()) ? b : std::vector<std::uint8_t>{};
}

class SampleGroup : public ::testing::Test {
  protected:
    void SetUp() override {
        // A copy of the sample folder is the game folder, drive C:, as the play command makes it.
        setenv("QX_DRIVE_C", test_support::sample_copy().c_str(), 1);
        pc::reset_machine();
        // A failed assertion here skips the case's body, but TearDown still runs.
        ASSERT_GE(initgroupfile("MIDI.GRP"), 0);
        ASSERT_GE(initgroupfile("qx.grp"), 0);
    }
    void TearDown() override { uninitgroupfile(); }
};

TEST_F(SampleGroup, EveryLevelOfTheLevelTableLoadsWithItsStartInsideTheMap) {
    // The table ends at the row whose LevelName is null.
    for (int i = 0; LevelInfo[i].LevelName; ++i) {
        SCOPED_TRACE(LevelInfo[i].LevelName);
        std::int32_t x, y, z;
        std::int16_t ang, sect;
        ASSERT_EQ(loadboard(LevelInfo[i].LevelName, &x, &y, &z, &ang, &sect), 0);
        ASSERT_GE(sect, 0);
        EXPECT_EQ(inside(x, y, sect), 1);
        // z grows downward, so the ceiling has the smaller value and a start inside the room lies
        // strictly between the two.
        EXPECT_GT(z, sector[sect].ceilingz);
        EXPECT_LT(z, sector[sect].floorz);
    }
}

TEST_F(SampleGroup, ShowcaseLevelJoinsRoomsAndCarriesTheMechanisms) {
    std::int32_t x, y, z;
    std::int16_t ang, sect;
    ASSERT_EQ(loadboard("$bullet.map", &x, &y, &z, &ang, &sect), 0);
    int portals = 0, mirrors = 0;
    for (int w = 0; w < numwalls; ++w) {
        if (wall[w].nextwall >= 0) {
            ++portals;
            // The two walls of an opening must name each other. Each opening is therefore counted
            // from both sides, and more than 10 portal walls means at least six openings.
            EXPECT_EQ(wall[wall[w].nextwall].nextwall, w);
        }
        mirrors += wall[w].overpicnum == 340 && (wall[w].cstat & 0x20);
    }
    EXPECT_GT(portals, 10);
    EXPECT_EQ(mirrors, 1);
    bool sky = false, slope = false, water = false, lava = false, secret = false;
    for (int s = 0; s < numsectors; ++s) {
        sky |= (sector[s].ceilingstat & 1) != 0;
        slope |= (sector[s].floorstat & 2) != 0;
        // Water and lava carry the same bit in extra; only the floor picture tells them apart.
        water |= (sector[s].extra & 1) && sector[s].floorpicnum == 300;
        lava |= (sector[s].extra & 1) && sector[s].floorpicnum == 175;
        secret |= sector[s].lotag == 217;
    }
    EXPECT_TRUE(sky && slope && water && lava && secret);
    int vators = 0, warps = 0, starts = 0, switches = 0, exits = 0;
    for (int i = 0; i < MAXSPRITES; ++i) {
        // A slot with statnum MAXSTATUS holds no sprite. The whole array is walked because used
        // slots need not be contiguous.
        if (sprite[i].statnum >= MAXSTATUS) continue;
        if (sprite[i].picnum == 2307) {
            vators += sprite[i].hitag == 92;
            warps += sprite[i].hitag == 84;
            starts += sprite[i].hitag == 42;
        }
        switches += sprite[i].picnum == 551 && sprite[i].lotag == 206;
        exits += sprite[i].lotag == 116;
    }
    // All counts but the starts are exact: a second exit added to the generated map fails here,
    // while a third start passes.
    EXPECT_EQ(vators, 2);
    EXPECT_EQ(warps, 2);
    EXPECT_GE(starts, 2);
    EXPECT_EQ(switches, 1);
    EXPECT_EQ(exits, 1);
}

// Every door, lift, swinging and sliding door, switch and trip of every level starts a sound: its
// match has a sound spot (an ST1 marker, hitag 134) whose first sound is a row of the sound table;
// a mechanism of match 0 has none.
TEST_F(SampleGroup, EveryMechanismsMatchHasASoundSpotWithASound) {
    auto is_switch = [](std::int16_t pic) {
        // Each number stands for a pair of pictures, itself and the next: 551 also accepts 552,
        // and 2470 accepts 2471.
        for (std::int16_t off : {551, 553, 561, 563, 565, 567, 569, 571, 573, 575, 577, 579, 581, 583, 2470})
            if (pic == off || pic == off + 1) return true;
        return false;
    };
    for (int level = 0; LevelInfo[level].LevelName; ++level) {
        SCOPED_TRACE(LevelInfo[level].LevelName);
        std::int32_t x, y, z;
        std::int16_t ang, sect;
        ASSERT_EQ(loadboard(LevelInfo[level].LevelName, &x, &y, &z, &ang, &sect), 0);
        // Both sets are filled from the whole map before they are compared, since a sound spot may
        // have a higher or a lower sprite number than its mechanism.
        std::set<std::int16_t> matches, sounding;
        for (int i = 0; i < MAXSPRITES; ++i) {
            const spritetype& sp = sprite[i];
            if (sp.statnum >= MAXSTATUS) continue;
            bool marker = sp.picnum == 2307;
            // A marker keeps its kind in hitag and its match in lotag. Switches, and the sectors
            // below, have it the other way round: kind in lotag, match in hitag.
            if (marker && (sp.hitag == 92 || sp.hitag == 143 || sp.hitag == 145)) matches.insert(sp.lotag);
            if (!marker && is_switch(sp.picnum) && (sp.lotag == 206 || sp.lotag == 211 || sp.lotag == 212))
                matches.insert(sp.hitag);
            // On this marker ang is a sound number, not a direction. The range tests must stay
            // ahead of the strcmp, as they keep the index inside voc; a row named NULL.VOC does
            // not count as a sound.
            if (marker && sp.hitag == 134 && sp.ang > 0 && sp.ang < DIGI_MAX &&
                std::strcmp(voc[sp.ang].name, "NULL.VOC") != 0)
                sounding.insert(sp.lotag);
        }
        for (int s = 0; s < numsectors; ++s)
            for (std::int16_t trip : {44, 206, 211, 212, 215, 216})
                if (sector[s].lotag == trip) matches.insert(sector[s].hitag);
        matches.erase(0); // match 0 is no match: nothing sounds through it
        for (std::int16_t match : matches)
            EXPECT_TRUE(sounding.count(match)) << "match " << match;
    }
}

TEST_F(SampleGroup, FontAndTexturePicturesHaveSizes) {
    ASSERT_EQ(loadpics("tiles000.art"), 0);
    std::vector<int> needed = {0,   1,    2,    3,    5,    8,    9,    20,   175,  300,  340,  551,
                               552, 2470, 2471, 2307, 1024, 4096, 2324, 2427, 2870, 2816, 2817, 5119};
    // These are the printable ASCII characters without the space. A glyph's picture is its font's
    // base plus the character code, so 'A' (65) is 4640 in the large font and 2962 in the small
    // one.
    for (int c = 33; c <= 126; ++c) {
        needed.push_back(4575 + c); // large font
        needed.push_back(2897 + c); // small font
    }
    for (int d = 0; d <= 9; ++d)
        needed.push_back(3636 + d);
    for (int t = 3600; t <= 3635; ++t)
        needed.push_back(t); // summary fonts
    for (int t : needed) {
        SCOPED_TRACE(t);
        EXPECT_GT(tilesizx[t], 0);
        EXPECT_GT(tilesizy[t], 0);
    }
    EXPECT_GE(tilesizy[1024], 60); // a player-sized sprite
    EXPECT_LE(tilesizy[1024], 72);
}

TEST_F(SampleGroup, EveryPictureOfTheGamesStateTablesHasASize) {
    ASSERT_EQ(loadpics("tiles000.art"), 0);
    std::map<int, sample::Shown> pics = sample::game_state_pictures();
    // An empty table would let the loop below pass without checking anything.
    ASSERT_FALSE(pics.empty());
    for (const auto& [pic, shown] : pics) {
        SCOPED_TRACE(pic);
        // Fatal, because the number indexes the size arrays next.
        ASSERT_LT(pic, MAXTILES);
        EXPECT_GT(tilesizx[pic], 0);
        EXPECT_GT(tilesizy[pic], 0);
    }
}

TEST_F(SampleGroup, EverySoundOfTheSoundTableIsAVoiceFileThatLoopsWhereTheRowLoops) {
    for (int n = 0; n < DIGI_MAX; ++n) {
        if (voc[n].name[0] == 0) continue;
        SCOPED_TRACE(voc[n].name);
        std::vector<std::uint8_t> b = read_named(voc[n].name);
        // The file head takes 26 bytes and the first block's head 4 more, so beyond this check the
        // fixed offsets read below lie inside the data.
        ASSERT_GT(b.size(), 30u);
        ASSERT_EQ(std::memcmp(b.data(), "Creative Voice File\x1A", 20), 0);
        // The offset of the first block is stored low byte first: 1Ah 00h gives 26, the end of the
        // file head.
        int first = b[20] | b[21] << 8;
        ASSERT_EQ(first, 26);
        // Block type 6 starts a repeat. The comparison works both ways: a looping row must begin
        // with one, and a row that does not loop must not.
        EXPECT_EQ(b[first] == 6, (voc[n].sound_flags & VF_LOOP) != 0);
        EXPECT_EQ(b.back(), 0); // terminator block
    }
}

TEST_F(SampleGroup, NamedFilesOpen) {
    EXPECT_EQ(read_named("palette.dat").size() > 768, true);
    EXPECT_EQ(read_named("vantheon.pal").size(), 768u);
    EXPECT_EQ(read_named("ten.pal").size(), 768u);
    EXPECT_EQ(read_named("QXREG.BIN").size(), 3840u);
    EXPECT_FALSE(read_named("qxvoxfil.txt").empty());
    EXPECT_FALSE(read_named("qxplock.txt").empty());
    std::vector<const char*> songs = {"theme.mid", "asfare.mid", "HROSHM42.MID", "E1L05.MID"};
    // This walk ends at the first null SongName, not at the end of the level names.
    for (int i = 0; LevelInfo[i].SongName; ++i)
        songs.push_back(LevelInfo[i].SongName);
    for (const char* s : songs) {
        SCOPED_TRACE(s);
        std::vector<std::uint8_t> b = read_named(s);
        // The MThd chunk is 8 bytes of head and 6 of data, so the first track starts at 14 and its
        // own head ends at 22; anything longer has at least one byte after that head.
        ASSERT_GT(b.size(), 22u);
        EXPECT_EQ(std::memcmp(b.data(), "MThd", 4), 0);
        EXPECT_EQ(std::memcmp(b.data() + 14, "MTrk", 4), 0);
    }
}

TEST_F(SampleGroup, TheCutScenesPlayPastTheirLastSoundCueAndTheScreensHaveTheirPictures) {
    struct Case {
        const char* file;
        std::int32_t frames; // the last cue's frame, shown before the last record
    };
    for (const Case& c :
         {Case{"qx.anm", 16}, Case{"qxend.anm", 65}, Case{"sumocinm.anm", 60}, Case{"zfcin.anm", 121}}) {
        SCOPED_TRACE(c.file);
        std::vector<std::uint8_t> b = read_named(c.file);
        ASSERT_EQ(ANIM_LoadAnim(b.data(), static_cast<std::int32_t>(b.size())), 0);
        EXPECT_GE(ANIM_NumFrames(), c.frames);
        // Frames are numbered from 1, so the count is also the last frame's number.
        EXPECT_NE(ANIM_DrawFrame(ANIM_NumFrames()), nullptr);
        ANIM_FreeAnim();
    }
    EXPECT_EQ(read_named("qxtimbr.tmb").size(), 3328u);
    ASSERT_EQ(loadpics("tiles000.art"), 0);
    for (int pic : {2324, 2325, 5109, 5111, 5114, 5118, 5120}) {
        EXPECT_EQ(tilesizx[pic], 320) << pic;
        EXPECT_EQ(tilesizy[pic], 200) << pic;
    }
    // The product is above zero only when neither size is zero.
    for (int pic = 5121; pic <= 5160; ++pic)
        EXPECT_GT(tilesizx[pic] * tilesizy[pic], 0) << pic;
}

// Reads the build's own file, not a case's copy, and needs no engine or group, hence no fixture.
TEST(SampleFolder, RemoteRidiculeFileHasTenSoundsAfterItsFirstLump) {
    std::FILE* f = std::fopen((sample_dir + "/QX.RTS").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<std::uint8_t> b(static_cast<std::size_t>(std::filesystem::file_size(sample_dir + "/QX.RTS")));
    ASSERT_EQ(std::fread(b.data(), 1, b.size(), f), b.size());
    std::fclose(f);
    // Joins four bytes, lowest first: 0B 00 00 00 gives 11. The top byte is widened before its
    // shift because in an int a value of 80h or more would reach the sign bit.
    auto u32 = [&](std::size_t at) {
        return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t{b[at + 3]} << 24;
    };
    ASSERT_EQ(std::memcmp(b.data(), "IWAD", 4), 0);
    ASSERT_EQ(u32(4), 11u);
    std::uint32_t dir = u32(8);
    // The directory has 16 bytes a lump, starting with the lump's offset and size, so eleven lumps
    // take 176 bytes. With this checked, the loop's directory reads stay inside the file.
    ASSERT_LE(dir + 11 * 16, b.size());
    for (int lump = 1; lump <= 10; ++lump) {
        std::uint32_t at = u32(dir + 16 * lump), size = u32(dir + 16 * lump + 4);
        // Every sound must end at or before the directory, which also keeps the reads of its first
        // bytes within the buffer.
        ASSERT_LE(at + size, dir);
        // 43h is 'C', the first letter of a Creative Voice File head; the other form accepted is a
        // RIFF file.
        EXPECT_TRUE(b[at] == 0x43 || std::memcmp(&b[at], "RIFF", 4) == 0);
    }
}

// Makes the data twice in one process, so state carried over from the first making, such as a
// random generator that is not reseeded, would show as a difference.
TEST(SampleData, SameBytesOnEveryRun) {
    sample::SampleData a = sample::make_sample_data(), b = sample::make_sample_data();
    EXPECT_EQ(sample::make_group(a.main_group), sample::make_group(b.main_group));
    EXPECT_EQ(sample::make_group(a.music_group), sample::make_group(b.music_group));
    // Fatal, because the loop uses one index for both lists.
    ASSERT_EQ(a.folder.size(), b.folder.size());
    for (std::size_t i = 0; i < a.folder.size(); ++i)
        EXPECT_EQ(a.folder[i].bytes, b.folder[i].bytes) << a.folder[i].name;
}

} // namespace
