// The boss levels and the forge on the sample data: a boss's death opens the door its lotag names and
// only the episode's last level's boss ends the episode, the boss song is heard from the first sight
// of the boss and the level song again from its death, the forge sets up its civilians, machines,
// lamps, hive, eels and mines, a machine's play runs the same with sound on and off, and a recorded
// run on each of these levels plays back in sync.
#include "audio/sndcards.h"
#include "engine/build.h"
#include "game/actors/miscactr.h"
#include "game/actors/serp.h"
#include "game/actors/sprite.h"
#include "game/actors/sumo.h"
#include "game/actors/user.h"
#include "game/frame/config.h"
#include "game/frame/demo.h"
#include "game/frame/game.h"
#include "game/frame/player.h"
#include "game/frame/qxconfig.h"
#include "game/frame/sync.h"
#include "game/front/midi.h"
#include "game/player/player.h"
#include "game/weapons/weapon.h"
#include "game/world/sector.h"
#include "platform/pc/interrupts.h"
#include "tests/game/single_player.h"
#include "tests/support/capture.h"
#include "tests/support/programs.h"
#include "tests/support/sample_level.h"
#include "tests/support/temp_path.h"
#include "utility/task_man.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::int16_t FirstOfKind(std::int16_t id) {
    for (std::int16_t i = 0; i < MAXSPRITES; ++i)
        if (sprite[i].statnum < MAXSTATUS && User[i] && User[i]->ID == id) return i;
    return -1;
}

class BossLevel : public testing::Test {
  protected:
    void SetUp() override { fx_on_ = gs.FxOn; }
    void TearDown() override {
        gs.FxOn = fx_on_;
        uninitgroupfile();
        RestoreSinglePlayer();
    }
    static void Tics(int n) {
        for (int t = 0; t < n; ++t)
            test_support::PlayTic(&Player[0], 0, 0);
    }
    std::uint8_t fx_on_ = 0;
};

TEST_F(BossLevel, TheBridgesSerpentsDeathOpensTheGateItsLotagNames) {
    ASSERT_TRUE(test_support::OpenSampleData());
    ASSERT_TRUE(test_support::LoadSampleLevel("$bridge.map"));
    std::int16_t serp = FirstOfKind(1300);
    ASSERT_GE(serp, 0);
    EXPECT_EQ(sprite[serp].lotag, 40);
    std::int16_t door = -1;
    updatesector(8256, 1024, &door);
    ASSERT_GE(door, 0);
    const std::int32_t closed = sector[door].ceilingz;
    DoDeathSpecial(serp);
    EXPECT_EQ(BossSpriteNum[0], -2);
    Tics(80);
    EXPECT_LT(sector[door].ceilingz, closed) << "the door opens";
}

// The bridge's serpent waits behind its pillar, out of sight of the cliff: the player at the start
// and at the cliff's far corners does not wake it.
TEST_F(BossLevel, TheBridgesSerpentIsOutOfTheCliffsSight) {
    ASSERT_TRUE(test_support::OpenSampleData());
    ASSERT_TRUE(test_support::LoadSampleLevel("$bridge.map"));
    const std::int16_t serp = FirstOfKind(1300);
    ASSERT_GE(serp, 0);
    Tics(30); // settles against the walls
    const std::int32_t x = sprite[serp].x, y = sprite[serp].y;
    PLAYER* pp = &Player[0];
    for (const auto& [px, py] : {std::pair{512, 1024}, {100, 100}, {500, 1984}, {200, 1024}}) {
        pp->posx = px, pp->posy = py;
        updatesector(pp->posx, pp->posy, &pp->cursectnum);
        ASSERT_GE(pp->cursectnum, 0);
        pp->posz = sector[pp->cursectnum].floorz - 0x3a00;
        Tics(60);
        EXPECT_EQ(sprite[serp].x, x) << px << "," << py;
        EXPECT_EQ(sprite[serp].y, y) << px << "," << py;
    }
}

// Every boss of an episode level killed: only the last level's ends the episode; the others leave the
// level to its exit switch, which names the next level of the episode (a boss that ended a level
// with a chapter's end would send the game to the level after it in the table).
TEST_F(BossLevel, OnlyTheLastLevelsBossEndsTheEpisode) {
    struct Case {
        std::int16_t level;
        std::uint8_t anim;
    };
    const Case cases[] = {{5, 0}, {10, 0}, {11, 0}, {20, 3}};
    const std::int16_t kept = Level;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ASSERT_TRUE(test_support::OpenSampleData());
        Level = c.level;
        ASSERT_TRUE(test_support::LoadSampleLevel(LevelInfo[c.level].LevelName));
        FinishTimer = 0, FinishAnim = 0, ExitLevel = 0;
        for (std::int16_t i = 0; i < MAXSPRITES; ++i) {
            USER* u = sprite[i].statnum < MAXSTATUS ? User[i] : nullptr;
            if (u && (u->ID == 1210 || u->ID == 1300 || u->ID == 5426))
                ActorHealth(i, static_cast<std::int16_t>(-u->Health));
        }
        EXPECT_EQ(FinishAnim, c.anim);
        EXPECT_EQ(FinishTimer != 0, c.anim != 0);
        EXPECT_EQ(ExitLevel, 0);
        uninitgroupfile();
    }
    Level = kept;
    FinishTimer = 0, FinishAnim = 0;
}

// The songs through the FM chip into the headless capture: a fresh machine with the sample data and
// the music started; `Heard` closes the capture and reads its left channel.
class BossSongs : public BossLevel {
  protected:
    void TearDown() override {
        unsetenv("QX_AUDIO_CAPTURE");
        MusicDevice = saved_[0], FXDevice = saved_[1], MidiPort = saved_[2], MusicVolume = saved_[3];
        Level = saved_level_;
        BossLevel::TearDown();
    }
    void Start() {
        path_ = test_support::unique_temp_path("boss_song", ".wav");
        setenv("QX_AUDIO_CAPTURE", path_.c_str(), 1);
        unsetenv("QX_CARDS");
        ASSERT_TRUE(test_support::OpenSampleData());
        MusicDevice = Adlib, FXDevice = NumSoundCards, MidiPort = 0x330, MusicVolume = 255;
        gs.MusicOn = gs.BossMusic = 1;
        DemoMode = 0;
        InitMusic();
        ASSERT_EQ(MusicInitialized, 1);
        opened_ = pc::machine().clock().now(); // the capture starts as the card opens
    }
    std::vector<std::int16_t> Heard() {
        StopSong();
        MusicShutdown();
        TS_Shutdown();
        uninitgroupfile();
        pc::reset_machine();
        unsetenv("QX_AUDIO_CAPTURE");
        std::vector<std::int16_t> s = test_support::read_capture_left(path_);
        std::remove(path_.c_str());
        return s;
    }
    // The sample of the capture at this moment of the machine's clock.
    std::size_t Now() const {
        return static_cast<std::size_t>((pc::machine().clock().now() - opened_) * 44'100 /
                                        pc::nanos_per_second);
    }
    // Two seconds, in samples and of the machine's time.
    static constexpr std::size_t Listen = 2 * 44'100;
    static void Wait() { pc::wait_for(2 * pc::nanos_per_second); }
    // What a song sounds like from its start, played alone.
    std::vector<double> Alone(const char* song) {
        Start();
        EXPECT_EQ(PlaySong(song), 0) << song;
        std::size_t from = Now();
        Wait();
        return test_support::note_profile(Heard(), from + 4410, from + Listen);
    }
    std::string path_;
    pc::Nanos opened_ = 0;
    const std::int32_t saved_[4] = {MusicDevice, FXDevice, MidiPort, MusicVolume};
    const std::int16_t saved_level_ = Level;
};

TEST_F(BossSongs, TheBossSongSoundsFromItsSightingAndTheLevelSongFromItsDeath) {
    const char* level_song = LevelInfo[11].SongName;
    std::vector<double> boss = Alone("E1L05.MID"), level = Alone(level_song);
    Start();
    Level = 11;
    NoMeters = 0;
    ASSERT_TRUE(test_support::LoadSampleLevel("$bridge.map"));
    std::snprintf(LevelSong, sizeof LevelSong, "%s", level_song);
    ASSERT_EQ(PlaySong(LevelSong), 0);
    Wait();
    std::int16_t serp = FirstOfKind(1300);
    ASSERT_GE(serp, 0);
    // The player steps off the bridge onto the ledge, where the serpent waits.
    PLAYER* pp = &Player[0];
    pp->posx = 6400, pp->posy = 1024;
    updatesector(pp->posx, pp->posy, &pp->cursectnum);
    ASSERT_GE(pp->cursectnum, 0);
    pp->posz = sector[pp->cursectnum].floorz - 0x3a00;
    BossHealthMeter();
    ASSERT_TRUE(serpwasseen);
    EXPECT_STREQ(LevelSong, "E1L05.MID");
    std::size_t seen = Now();
    Wait();
    DoDeathSpecial(serp);
    EXPECT_STREQ(LevelSong, level_song);
    std::size_t died = Now();
    Wait();
    std::vector<std::int16_t> heard = Heard();
    std::vector<double> after_sight = test_support::note_profile(heard, seen + 4410, seen + Listen);
    std::vector<double> after_death = test_support::note_profile(heard, died + 4410, died + Listen);
    // A tenth of a second on, each stretch sounds as its song alone does from its start.
    struct Stretch {
        const char* after;
        const std::vector<double>& heard;
        const std::vector<double>& song;
        const std::vector<double>& other;
    };
    for (const Stretch& st : {Stretch{"the sighting", after_sight, boss, level},
                              Stretch{"the death", after_death, level, boss}}) {
        double match = test_support::profile_match(st.heard, st.song);
        double other = test_support::profile_match(st.heard, st.other);
        EXPECT_GT(match, 0.9) << "after " << st.after;
        EXPECT_GT(match, other + 0.2) << "after " << st.after << ": the other song " << other;
    }
}

// The canal's serpent opens the door to its exit, the bridge's the lodge's gate; in the temple the
// serpent and the sumo each open one of the two doors before the exit (the zilla's death ends the
// episode), and use opens none of them.
TEST_F(BossLevel, EachBossDeathOpensItsDoorOnTheWayToTheExit) {
    struct Case {
        const char* map;
        std::int16_t boss;
        std::int32_t door_x, door_y;
        int (*death)(std::int16_t);
    };
    const Case cases[] = {{"$canal.map", 1300, 11328, 1024, DoDeathSpecial},
                          {"$bridge.map", 1300, 8256, 1024, DoDeathSpecial},
                          {"$volcano.map", 1300, 9024, -3600, DoDeathSpecial},
                          {"$volcano.map", 1210, 9152, -3600, DoSumoDeathMelt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.map) + " " + std::to_string(c.boss));
        DebugOperate = 1;
        ASSERT_TRUE(test_support::OpenSampleData());
        ASSERT_TRUE(test_support::LoadSampleLevel(c.map));
        std::int16_t boss = FirstOfKind(c.boss), door = -1;
        ASSERT_GE(boss, 0);
        updatesector(c.door_x, c.door_y, &door);
        ASSERT_GE(door, 0);
        const std::int32_t closed = sector[door].ceilingz;
        PLAYER* pp = &Player[0];
        pp->posx = c.door_x - 256, pp->posy = c.door_y, pp->pang = 0;
        updatesector(pp->posx, pp->posy, &pp->cursectnum);
        pp->posz = sector[pp->cursectnum].floorz - PLAYER_HEIGHT;
        UpdatePlayerSprite(pp);
        for (int t = 0; t < 20; ++t)
            test_support::PlayTic(pp, t % 2 ? SK_OPERATE : 0, 0);
        Tics(80);
        EXPECT_EQ(sector[door].ceilingz, closed) << "use leaves it shut";
        c.death(boss);
        Tics(80);
        EXPECT_LT(sector[door].ceilingz, closed) << "the death opens it";
        for (const Case& o : cases) {
            std::int16_t other = -1;
            updatesector(o.door_x, o.door_y, &other);
            if (o.map == c.map && other != door) {
                EXPECT_EQ(sector[other].ceilingz, sector[other].floorz) << "another boss's door stays shut";
            }
        }
        // Ended as between levels: the next map's sprites find none of this one's actors' records.
        test_support::EndSampleLevel();
    }
}

TEST_F(BossLevel, TheForgeHoldsEveryHarmlessKindAndTheFlyersSwimmersAndMines) {
    ASSERT_TRUE(test_support::OpenSampleData());
    ASSERT_TRUE(test_support::LoadSampleLevel("$forge.map"));
    std::map<std::int16_t, int> kinds;
    for (std::int16_t i = 0; i < MAXSPRITES; ++i)
        if (sprite[i].statnum < MAXSTATUS && User[i]) ++kinds[User[i]->ID];
    for (std::int16_t id : {5023, 5032, 4594, 4590, 4600, 4604, 2540, 4768, 4792, 4816, 4840})
        EXPECT_EQ(kinds[id], 1) << id;
    EXPECT_EQ(kinds[623], 8) << "two lamps a machine";
    EXPECT_EQ(kinds[800], 4) << "a hive and its swarm";
    EXPECT_EQ(kinds[3780], 2);
    EXPECT_EQ(kinds[820], 5);
    EXPECT_EQ(kinds[817], 1);
    for (std::int16_t i = headspritestat[STAT_ENEMY]; i >= 0; i = nextspritestat[i])
        if (User[i]->ID == 623) {
            EXPECT_EQ(sprite[i].lotag, 9997);
        }
}

// The state after each tic: every sprite in use, the records' waits and health, the sync bytes.
std::vector<std::uint8_t> Snapshot() {
    std::vector<std::uint8_t> v;
    for (const spritetype& sp : sprite)
        if (sp.statnum != MAXSTATUS)
            v.insert(v.end(), reinterpret_cast<const std::uint8_t*>(&sp),
                     reinterpret_cast<const std::uint8_t*>(&sp + 1));
    for (std::int16_t i = 0; i < MAXSPRITES; ++i)
        if (const USER* u = User[i])
            for (std::int32_t f : {u->Flags, u->Tics, std::int32_t{u->WaitTics}, std::int32_t{u->Health},
                                   std::int32_t{u->aux_value}, u->action_tics})
                for (int b = 0; b < 4; ++b)
                    v.push_back(static_cast<std::uint8_t>(f >> (8 * b)));
    for (int k = 0; SyncFunc[k]; ++k) {
        std::uint16_t s = SyncFunc[k]();
        v.push_back(static_cast<std::uint8_t>(s));
        v.push_back(static_cast<std::uint8_t>(s >> 8));
    }
    return v;
}

// Every machine played, every civilian spoken to, then a walk along the street.
std::vector<std::vector<std::uint8_t>> ForgeRun(bool sound) {
    gs.FxOn = sound;
    // The last run's records go, as at a level end: the items its machines threw still had theirs.
    for (std::int16_t i = 0; i < MAXSPRITES; ++i)
        FreeUser(i);
    EXPECT_TRUE(test_support::OpenSampleData());
    EXPECT_TRUE(test_support::LoadSampleLevel("$forge.map"));
    Pachinko_Win_Cheat = 1;
    for (std::int16_t i = 0; i < MAXSPRITES; ++i)
        if (sprite[i].statnum < MAXSTATUS && User[i] && sprite[i].lotag == User[i]->ID)
            OperateSprite(i, false);
    std::vector<std::vector<std::uint8_t>> states;
    for (int tic = 0; tic < 500; ++tic) {
        test_support::PlayTic(&Player[0], 0, tic % 90 < 40 ? 40 : 0, 0, tic % 120 < 10 ? 16 : 0);
        states.push_back(Snapshot());
    }
    Pachinko_Win_Cheat = 0;
    uninitgroupfile();
    return states;
}

TEST_F(BossLevel, TheForgesPlaysAndRemarksRunTheSameWithSoundOnAndOff) {
    auto first = ForgeRun(true);
    auto silent = ForgeRun(false);
    ASSERT_EQ(first.size(), silent.size());
    for (std::size_t t = 0; t < first.size(); ++t)
        ASSERT_TRUE(first[t] == silent[t]) << "tic " << t << " without sound";
    EXPECT_TRUE(first[10] != first.back()) << "the forge acts";
}

class BossDemo : public testing::TestWithParam<int> {};

// The game program records a walk with use presses and plays it back in sync.
TEST_P(BossDemo, ARecordedRunPlaysBackInSync) {
    ::unsetenv("QX_DRIVE_C");
    const std::string level = std::to_string(GetParam());
    fs::path dir = fs::temp_directory_path() / ("qx_boss_" + level + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    ASSERT_TRUE(test_support::make_game_folder(dir));
    std::ofstream(dir / "walk.txt")
        << "500 key up down\n1500 press space\n2500 key left down\n2900 key left up\n"
           "3500 press space\n4000 key up up\n4500 key right down\n5200 key right up\n"
           "5400 key up down\n7000 key up up\n8000 quit\n";
    std::ofstream(dir / "play.txt") << "60000 quit\n";
    auto run = [&](const std::string& args, const char* script) {
        std::string cmd = "cd " + dir.string() +
                          " && QX_HOST=headless QX_CARDS=none QX_POLL_STEP_NS=100000 QX_INPUT=" + script +
                          " timeout 90 " + (test_support::build_dir() / "game" / "qxmd").string() + " " +
                          args + " > out.txt 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    ASSERT_EQ(run("-level" + level + " -dr", "walk.txt"), 0) << test_support::read_file(dir / "out.txt");
    ASSERT_EQ(run("-level" + level + " -dp -demosyncrecord", "play.txt"), 0)
        << test_support::read_file(dir / "out.txt");
    EXPECT_EQ(run("-level" + level + " -dp -demosynctest", "play.txt"), 0)
        << test_support::read_file(dir / "out.txt");
    EXPECT_EQ(test_support::read_file(dir / "out.txt").find("out of sync"), std::string::npos);
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Levels, BossDemo, testing::Values(5, 11, 15, 20));

// Two programs in a cooperative game on the forge: the first player plays the machine he faces at the
// start, again and again, and walks on; neither reports the game out of sync.
TEST(ForgeNet, TwoProgramsPlayAMachineInSync) {
    ::unsetenv("QX_DRIVE_C");
    fs::path dir = fs::temp_directory_path() / ("qx_forgenet_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string args = " -autonet 2,1,0,0,0,0,0,1,0,0 -short -allsync -level15";
    std::array<test_support::GameRun, 2> runs;
    ASSERT_TRUE(
        test_support::run_two_games(dir,
                                    {"3000 press space\n6000 press space\n9000 press space\n"
                                     "12000 press space\n15000 key up down\n17000 key up up\n30000 quit\n",
                                     "40000 quit\n"},
                                    {args, args}, 200, &runs));
    for (const test_support::GameRun& run : runs) {
        EXPECT_EQ(run.rc, "0\n") << run.out;
        EXPECT_EQ(run.out.find("OUT OF SYNC"), std::string::npos) << run.out;
    }
    if (!testing::Test::HasFailure()) fs::remove_all(dir);
}

// Two programs in a deathmatch on the forge: both players fire the rail guns they start beside at the
// mini sumo penned in front of them, and space brings a fallen one back on a start and its gun. Neither
// reports the game out of sync, both record the same tics, and the recorded packets, replayed here,
// kill the sumo: its death routine runs and its match opens the prize room.
TEST(ForgeNet, TwoProgramsKillTheMiniSumoInSync) {
#ifdef QX_SANITIZED
    GTEST_SKIP() << "whether the sumo dies turns on the two programs' lag, which the sanitized programs' "
                    "slowness shifts";
#endif
    ::unsetenv("QX_DRIVE_C");
    fs::path dir = fs::temp_directory_path() / ("qx_forgesumo_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::array<std::string, 2> scripts;
    for (int i = 0; i < 2; i++) {
        // A pick-up does not take the rail back once its rods ran out, so it is chosen again every
        // two seconds. Fire is held for minutes: a player on a start out of line with the pen may
        // stand there long before the sumo's attacks kill him and he comes back on another. The last
        // minute leaves the death sequence and the door their time.
        std::string& s = scripts[i];
        auto at = [&s](int ms, const std::string& what) { s += std::to_string(ms) + " " + what + "\n"; };
        at(2500, "key lctrl down");
        for (int ms = 4000; ms < 400000; ms += 2000) {
            at(ms, "press space");
            at(ms + 1000, "press 8");
        }
        at(400000, "key lctrl up");
        at(i == 0 ? 460000 : 480000, "quit");
    }
    const std::string args = " -autonet 0,14,1,0,0,0,0,0,0,0 -allsync -level15 -dr";
    std::array<test_support::GameRun, 2> runs;
    ASSERT_TRUE(test_support::run_two_games(dir, scripts, {args, args}, 300, &runs));
    for (const test_support::GameRun& run : runs) {
        EXPECT_EQ(run.rc, "0\n") << run.out;
        EXPECT_EQ(run.out.find("OUT OF SYNC"), std::string::npos) << run.out;
    }
    EXPECT_TRUE(test_support::same_common_tics(runs)) << "the same tics on both sides";
    const std::string& demo = runs[0].demo;
    DEMO_HEADER header;
    DEMO_START_POS starts[MAX_QX_PLAYERS];
    std::int16_t skill = 0;
    DEMO_NET net;
    ASSERT_TRUE(DemoParseHeader(reinterpret_cast<const std::uint8_t*>(demo.data()), demo.size(), &header,
                                starts, &skill, &net));
    ASSERT_EQ(header.numplayers, 2);
    const std::size_t head = DEMO_HEADER_SIZE + 2 * DEMO_START_PT_SIZE + DEMO_SKILL_SIZE + DEMO_NET_SIZE;
    const std::size_t tics = test_support::demo_tics(demo, 2);

    ASSERT_TRUE(test_support::OpenSampleData());
    numplayers = 2;
    connectpoint2[0] = 1;
    connectpoint2[1] = -1;
    Skill = skill;
    gNet = {net.KillLimit,    net.TimeLimit,    net.TimeLimitClock, net.MultiGameType, net.TeamPlay,
            net.HurtTeammate, net.SpawnMarkers, net.AutoAim,        net.NoRespawn,     net.NetNuke};
    Level = 15;
    ASSERT_EQ(loadpics("tiles000.art"), 0) << "items are taken and shots hit by the pictures' sizes";
    ASSERT_TRUE(test_support::LoadSampleLevel("$forge.map"));
    for (int i = 0; i < 2; i++) {
        const std::int32_t x = starts[i].x, y = starts[i].y; // the record is packed
        EXPECT_EQ(Player[i].posx, x) << i;
        EXPECT_EQ(Player[i].posy, y) << i;
    }
    const std::int16_t sumo = FirstOfKind(1210);
    ASSERT_GE(sumo, 0);
    std::int16_t door = -1;
    updatesector(2048, 8320, &door);
    ASSERT_GE(door, 0);
    const std::int32_t closed = sector[door].ceilingz;
    // The first side's tics replayed here, both players' packets each tic.
    int died = -1;
    for (std::size_t t = 0; t < tics; ++t) {
        INPUT_PACKET p[2];
        std::memcpy(&p, demo.data() + head + 20 * t, 20);
        for (int i = 0; i < 2; i++)
            Player[i].InputRing[movefifoplc & (MOVEFIFOSIZE - 1)] = p[i];
        domovethings();
        if (died < 0 && BossSpriteNum[1] == -2) died = static_cast<int>(t);
    }
    EXPECT_GE(died, 0) << "the sumo's death routine ran in " << tics << " tics; its health "
                       << (User[sumo] ? User[sumo]->Health : 0);
    EXPECT_LT(sector[door].ceilingz, closed) << "its match opens the prize room";
    uninitgroupfile();
    RestoreSinglePlayer();
    if (!testing::Test::HasFailure()) fs::remove_all(dir);
}

} // namespace
