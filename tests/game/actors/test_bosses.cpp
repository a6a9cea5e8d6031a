// The bosses: health by difficulty, the bars of the bosses seen and their rows, the small ones that
// get none, the serpent's skull ring, the ends of the boss levels and the level music back at a death,
// from the song or from the CD.
#include "game/actors/actors_fixture.h"

#include "engine/render.h"
#include "game/actors/serp.h"
#include "game/actors/sumo.h"
#include "game/actors/zilla.h"
#include "game/frame/player.h"
#include "game/frame/qxconfig.h"
#include "game/front/border.h"
#include "game/front/cd.h"
#include "game/weapons/weapon.h"
#include "platform/kits/mscdex.h"
#include "tests/support/temp_path.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace actors_test {
namespace {

// The same 256 colours in each of 32 shades: whatever shade a tile is drawn with, the pixel on the
// screen keeps the tile's own colour. The table is static because palookup keeps pointing at it
// after the call.
std::uint8_t* Identity() {
    static std::array<std::uint8_t, 32 * 256> t = [] {
        std::array<std::uint8_t, 32 * 256> a{};
        for (int s = 0; s < 32; ++s)
            for (int c = 0; c < 256; ++c)
                a[s * 256 + c] = static_cast<std::uint8_t>(c);
        return a;
    }();
    return t.data();
}

// A tile of one colour, 4 x 4, drawn centred on its point.
void Solid(std::int16_t pic, std::uint8_t colour) {
    std::uint8_t* p = allocatepermanenttile(pic, 4, 4);
    std::memset(p, colour, 16);
}

// Each bar picture is a flat tile whose colour is its own number, so a test reads the bar's length
// back from one pixel of the frame instead of comparing pictures.
class Bosses : public Actors {
  protected:
    void SetUp() override {
        Actors::SetUp();
        // Level and the options are globals that the tests overwrite, so they are kept here before
        // the first change and put back in TearDown.
        saved_level_ = Level;
        saved_gs_ = gs;
        room_ = add_box(0, 0, 16384, 16384, -98304, 0);
        PlacePlayer(room_, 8192, 12000);
        NoMeters = 0;
        gs.BossMusic = gs.MusicOn = gs.PlayCD = 0;
        // -1 is a boss not met yet. A death leaves -2, which the tests tell apart from it.
        BossSpriteNum[0] = BossSpriteNum[1] = BossSpriteNum[2] = -1;
        serpwasseen = sumowasseen = zillawasseen = 0;
        FinishTimer = 0;
        FinishAnim = ExitLevel = FinishedLevel = 0;
        // The size matters to Bar, which finds its pixel as row * 320 + column.
        engine::reset_screen(320, 200);
        // All five palettes share the one table, so a bar's colour survives whichever of them it
        // is drawn with.
        for (int pal : {0, 1, 20, 22, 25})
            palookup[pal] = Identity();
        numpalookups = 32;
        // Bar picture 5406 - n shows n of 30: its colour is n; the frame is colour 200.
        for (int n = 1; n <= 30; ++n)
            Solid(static_cast<std::int16_t>(5406 - n), static_cast<std::uint8_t>(n));
        Solid(5407, 200);
    }
    void TearDown() override {
        Level = saved_level_;
        gs = saved_gs_;
        FinishTimer = 0;
        FinishAnim = ExitLevel = FinishedLevel = 0;
        Actors::TearDown();
    }
    // Only the three boss pictures get a setup, and with it a User record; any other picture would
    // stay a bare sprite.
    std::int16_t Boss(std::int16_t pic, std::int32_t x, std::uint8_t pal = 0) {
        std::int16_t i = add_sprite(room_, x, 4096, 0, pic, 0, 0);
        // The palette goes in before the setup runs, as the health depends on it: a sumo of
        // palette 16 gets 500 whatever the skill.
        sprite[i].pal = pal;
        if (pic == 1300) SetupSerp(i);
        if (pic == 1210) SetupSumo(i);
        if (pic == 5426) SetupZilla(i);
        return i;
    }
    // The bar shown in a row: n of 30, 0 for none.
    int Bar(int row) {
        // Cleared first, so that a row without a bar reads 0 and not what the last call drew
        // there.
        clearview(0);
        // Reset so that a test can tell whether this very call asked for a redraw.
        RedrawScreen = 0;
        BossHealthMeter();
        // Column 147 falls inside the bar picture; column 85 of the same row falls on the frame.
        return engine::screen_frame()[row * 320 + 147];
    }
    std::int16_t room_ = 0, saved_level_ = 0;
    GAME_OPTIONS saved_gs_{};
};

TEST_F(Bosses, HealthFollowsTheSkillAndTheSmallKindsTheirOwn) {
    struct Case {
        std::int16_t pic;
        std::uint8_t pal;
        std::int16_t health[3];
    };
    for (const Case& c : {Case{1300, 0, {1100, 2200, 3800}}, Case{1210, 0, {2000, 4000, 6000}},
                          Case{5426, 0, {2000, 4000, 6000}}, Case{1300, 16, {1000, 1000, 1000}},
                          Case{1210, 16, {500, 500, 500}}})
        for (std::int16_t skill = 0; skill < 3; ++skill) {
            // Set before the boss is made, since its health is fixed during setup.
            Skill = skill;
            std::int16_t i = Boss(c.pic, 4096, c.pal);
            EXPECT_EQ(User[i]->Health, c.health[skill])
                << c.pic << " pal " << int(c.pal) << " skill " << skill;
            KillSprite(i);
        }
}

TEST_F(Bosses, TheBarShowsThirtyAtFullHealthOneAtOneAndNothingAtNone) {
    Level = 5;
    std::int16_t s = Boss(1300, 8192);
    EXPECT_EQ(Bar(10), 30);
    EXPECT_TRUE(serpwasseen);
    EXPECT_EQ(engine::screen_frame()[10 * 320 + 85], 200) << "the frame";
    User[s]->Health = 1;
    EXPECT_EQ(Bar(10), 1);
    // The division is a whole one: 3800 / 30 is 126, times 7 is 882, which must show as picture 7,
    // that is tile 5399.
    User[s]->Health = 3800 / 30 * 7;
    EXPECT_EQ(Bar(10), 7);
    User[s]->Health = 0;
    EXPECT_EQ(Bar(10), 0);
    EXPECT_TRUE(RedrawScreen) << "the bar's place is drawn over";
    // The bar has to stop at 30: the pictures made in SetUp go down to tile 5376 and no further.
    User[s]->Health = 9000;
    EXPECT_EQ(Bar(10), 30) << "a boss above its full health still shows a full bar";
}

TEST_F(Bosses, OnLevelTwentyTheBarsShareARowAloneAndStackWithMorePlayers) {
    Level = 20;
    Boss(1300, 4096);
    Boss(1210, 8192);
    Boss(5426, 12288);
    // This call is for the sighting alone and its pixel is ignored; the next one draws with all
    // three bosses already seen.
    Bar(10);
    EXPECT_TRUE(serpwasseen && sumowasseen && zillawasseen);
    EXPECT_EQ(Bar(10), 30);
    // With a second player the shared row 10 empties and each boss has its own row, ten lines
    // apart.
    numplayers = 2;
    EXPECT_EQ(Bar(20), 30);
    EXPECT_EQ(Bar(30), 30);
    EXPECT_EQ(Bar(40), 30);
    EXPECT_EQ(Bar(10), 0);
    // Put back by hand, as neither SetUp nor TearDown of this class touches it. The checks above
    // don't stop the test, so this line is reached even when one fails.
    numplayers = 1;
}

TEST_F(Bosses, SmallKindsGetNoBarNorBossMusic) {
    Level = 11;
    gs.BossMusic = 1;
    // The level's own song is named first, so that a change to the boss song can be seen by name;
    // MusicOn is still 0 from SetUp.
    std::snprintf(LevelSong, sizeof LevelSong, "%s", LevelInfo[11].SongName);
    Boss(1210, 8192, 16);
    EXPECT_EQ(Bar(10), 0);
    EXPECT_EQ(BossSpriteNum[1], -1);
    EXPECT_FALSE(sumowasseen);
    EXPECT_STREQ(LevelSong, LevelInfo[11].SongName);
    Boss(1210, 8192);
    EXPECT_EQ(Bar(10), 30);
    EXPECT_STREQ(LevelSong, "E1L05.MID") << "the first sight starts the boss song";
}

TEST_F(Bosses, ADeathBringsTheLevelSongBackWheneverItDiffers) {
    Level = 5;
    gs.MusicOn = 1;
    std::int16_t s = Boss(1300, 8192, 16);
    // On the second pass BossSpriteNum[0] is already -2, so the song's return can't hang on this
    // being the first death.
    for (int k = 0; k < 2; ++k) {
        std::snprintf(LevelSong, sizeof LevelSong, "%s", "E1L05.MID");
        DoDeathSpecial(s);
        EXPECT_STREQ(LevelSong, LevelInfo[5].SongName) << k;
        EXPECT_EQ(BossSpriteNum[0], -2);
    }
}

TEST_F(Bosses, TheSerpentCastsItsRingWhenFirstHurtAndWhenItsSkullsAreGone) {
    for (std::uint8_t pal : {0, 16}) {
        std::int16_t s = Boss(1300, 8192, pal);
        USER* u = User[s];
        // With no action function left to pick another state group, Rot shows what DoSerpMove
        // itself chose.
        u->ActorActionFunc = nullptr;
        DoSerpMove(s);
        EXPECT_EQ(u->Rot, &sg_SerpRun) << "unhurt";
        u->Health = static_cast<std::int16_t>(u->MaxHealth - 1);
        // The small serpent has 1000 health, so 999 is a single point of hurt; it must still never
        // cast the ring.
        if (pal == 16) u->Health = 999;
        DoSerpMove(s);
        EXPECT_EQ(u->Rot == &sg_SerpSkullSpell, pal == 0) << int(pal);
        // Back to running, so that a spell seen below comes from the skull count in Counter and
        // not from the earlier cast.
        NewStateGroup(s, &sg_SerpRun);
        u->Counter = 3;
        DoSerpMove(s);
        EXPECT_EQ(u->Rot, &sg_SerpRun) << "skulls left";
        u->Counter = 0;
        DoSerpMove(s);
        EXPECT_EQ(u->Rot == &sg_SerpSkullSpell, pal == 0) << "no skull left";
        KillSprite(s);
    }
}

TEST_F(Bosses, TheBossLevelsEndAtTheirBossesDeaths) {
    Level = 11;
    std::int16_t sumo = Boss(1210, 8192);
    ActorHealth(sumo, static_cast<std::int16_t>(-User[sumo]->Health));
    EXPECT_EQ(FinishTimer, 840);
    EXPECT_EQ(FinishAnim, 2);
    // FinishTimer and FinishAnim still hold the sumo's 840 and 2, so the values checked next must
    // come from the zilla.
    Level = 20;
    std::int16_t zilla = Boss(5426, 4096);
    ActorHealth(zilla, static_cast<std::int16_t>(-User[zilla]->Health));
    EXPECT_EQ(FinishTimer, 1800);
    EXPECT_EQ(FinishAnim, 3);
    Level = 4;
    std::int16_t serp = Boss(1300, 12288);
    // Of 3800 health this leaves 1900, exactly half, which is not enough. The one point taken next
    // makes it 1899 and the level ends with the serpent still alive.
    ActorHealth(serp, static_cast<std::int16_t>(-User[serp]->MaxHealth / 2));
    EXPECT_FALSE(ExitLevel) << "at half health";
    ActorHealth(serp, -1);
    EXPECT_TRUE(ExitLevel && FinishedLevel);
}

// A disc whose last track is the boss track, 13: a second of a 16-bit mono square wave; the tracks
// below it are silence.
class BossCd : public Bosses {
  protected:
    void SetUp() override {
        // Written by a relative path but given to the drive through folder_.path(), so the scoped
        // folder has to be the current directory.
        std::filesystem::create_directory("tracks");
        std::vector<std::int16_t> samples(8000);
        // The sign turns every 20 samples, so a full wave takes 40, or 200 waves in the second
        // that 8000 samples last.
        for (std::size_t i = 0; i < samples.size(); i++)
            samples[i] = (i / 20) % 2 ? 8000 : -8000;
        // The bytes go out in the host's order, which fits the WAV format on a little-endian
        // machine.
        auto u32 = [](std::ofstream& o, std::uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [](std::ofstream& o, std::uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
        std::ofstream o("tracks/track13.wav", std::ios::binary);
        const std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
        // The RIFF size counts what follows it: 36 bytes of headers and 16000 of samples make
        // 16036.
        o.write("RIFF", 4), u32(o, 36 + data), o.write("WAVEfmt ", 8), u32(o, 16);
        u16(o, 1), u16(o, 1), u32(o, 8000), u32(o, 16000), u16(o, 2), u16(o, 16);
        o.write("data", 4), u32(o, data);
        o.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(data));
        // Closed before the drive is started, so that the whole track is on disk when it is read.
        o.close();
        setenv("QX_CDAUDIO", (folder_.path() + "/tracks").c_str(), 1);
        Bosses::SetUp();
        ASSERT_TRUE(Drive().installed());
        ASSERT_EQ(CDAudio_Init(), 0);
        serp_cd_switched = sumo_cd_switched = zilla_cd_switched = meter_music_kept = 0;
        // These come after Bosses::SetUp, which turns music, CD and boss music off.
        gs.MusicOn = gs.PlayCD = gs.BossMusic = 1;
        gs.FxOn = 0;
    }
    void TearDown() override {
        CDAudio_Stop();
        unsetenv("QX_CDAUDIO");
        serp_cd_switched = sumo_cd_switched = zilla_cd_switched = meter_music_kept = 0;
        Bosses::TearDown();
    }
    static kits::Mscdex& Drive() { return pc::machine().device<kits::Mscdex>(); }
    test_support::ScopedFolder folder_{"boss_cd"};
};

// The flags of the run outlast the level: a kind's second death, on any level, leaves the boss track.
TEST_F(BossCd, TheLevelTrackReturnsOnlyAtEachKindsFirstDeath) {
    Level = 5;
    std::int16_t serp = Boss(1300, 8192);
    Bar(10);
    EXPECT_EQ(Drive().playing_track(), 13) << "the boss track at the first sight";
    DoDeathSpecial(serp);
    EXPECT_EQ(Drive().playing_track(), RedBookSong[5]);
    struct Case {
        std::int16_t level, pic;
        int (*death)(std::int16_t);
    };
    // The serpent has already died once above, so its loop starts at 0 and tests only the repeat;
    // the other two run a first death and then a second.
    for (const Case& c :
         {Case{5, 1300, DoDeathSpecial}, Case{11, 1210, DoSumoDeathMelt}, Case{20, 5426, DoZillaDeathMelt}})
        for (int first = c.pic != 1300; first >= 0; --first) {
            Level = c.level;
            InitLevelGlobals();
            // The boss track is started afresh each time, so a death that switches nothing is seen
            // as track 13 still playing.
            CDAudio_Play(13, 1);
            c.death(Boss(c.pic, 4096));
            EXPECT_EQ(Drive().playing_track(), first ? RedBookSong[c.level] : 13)
                << c.pic << (first ? " first death" : " again");
        }
    EXPECT_TRUE(serp_cd_switched && sumo_cd_switched && zilla_cd_switched);
}

} // namespace
} // namespace actors_test
