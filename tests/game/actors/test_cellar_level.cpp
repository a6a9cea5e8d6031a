// The beasts' level on the sample data: every kind set up as the level start makes them, each dying
// of the player's rocket, runs of one script that come out the same every tic with sound on and off,
// and a recorded run killing every kind with every weapon that plays back in sync.
#include "engine/build.h"
#include "game/actors/bunny.h"
#include "game/actors/coolg.h"
#include "game/actors/coolie.h"
#include "game/actors/girlninj.h"
#include "game/actors/goro.h"
#include "game/actors/lava.h"
#include "game/actors/ripper.h"
#include "game/actors/ripper2.h"
#include "game/actors/skel.h"
#include "game/actors/sprite.h"
#include "game/frame/demo.h"
#include "game/frame/game.h"
#include "game/frame/qxconfig.h"
#include "game/frame/sync.h"
#include "game/player/player.h"
#include "game/weapons/weapon.h"
#include "tests/game/single_player.h"
#include "tests/support/programs.h"
#include "tests/support/sample_level.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace {

class CellarLevel : public testing::Test {
  protected:
    void SetUp() override {
        fx_on_ = gs.FxOn;
        ASSERT_TRUE(test_support::OpenSampleData());
        ASSERT_TRUE(test_support::LoadSampleLevel("$cellar.map"));
    }
    void TearDown() override {
        gs.FxOn = fx_on_;
        test_support::EndSampleLevel();
        RestoreSinglePlayer();
    }
    // The actor placed at (x, y).
    static std::int16_t ActorAt(std::int32_t x, std::int32_t y) {
        for (std::int16_t i = 0; i < MAXSPRITES; ++i)
            if (sprite[i].statnum == STAT_ENEMY && User[i] && Distance(sprite[i].x, sprite[i].y, x, y) < 64)
                return i;
        return -1;
    }
    std::uint8_t fx_on_ = 0;
};

struct Placed {
    std::int32_t x, y;
    std::int16_t id;
    ACTOR_ACTION_SET* set;
    ATTRIBUTE* attrib;
    std::int16_t health;
};
const Placed placed[] = {
    {3584, 512, 1469, &GoroActionSet, &GoroAttrib, 200},
    {8192, 1024, 1580, &RipperActionSet, &RipperAttrib, 35},
    {10240, 3072, 1580, &RipperBrownActionSet, &RipperAttrib, 500},
    {9216, 0, 4320, &Ripper2ActionSet, &Ripper2Attrib, 200},
    {11264, 1024, 4320, &Ripper2BrownActionSet, &Ripper2Attrib, 500},
    {7168, 5120, 4550, &BunnyWhiteActionSet, &WhiteBunnyAttrib, 60},
    {6144, 5120, 4550, &BunnyActionSet, &BunnyAttrib, 20},
    {6656, 5632, 4550, &BunnyActionSet, &BunnyAttrib, 20},
    {7680, 5632, 4550, &BunnyActionSet, &BunnyAttrib, 10},
    {8192, 5120, 4550, &BunnyActionSet, &BunnyAttrib, 10},
    {1024, 6144, 1367, &SkelActionSet, &SkelAttrib, 90},
    {2048, 7168, 1400, &CoolieActionSet, &CoolieAttrib, 120},
    {3072, 6144, 4277, &CoolgActionSet, &CoolgAttrib, 65},
    {3584, 7680, 5162, &GirlNinjaActionSet, &GirlNinjaAttrib, 100},
    {1024, 9216, 2355, &LavaActionSet, &LavaAttrib, 100},
};

TEST_F(CellarLevel, EveryKindIsSetUpAsTheLevelStartMakesIt) {
    for (const Placed& c : placed) {
        std::int16_t i = ActorAt(c.x, c.y);
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        ASSERT_GE(i, 0);
        EXPECT_EQ(User[i]->ID, c.id);
        EXPECT_EQ(User[i]->ActorActionSet, c.set);
        EXPECT_EQ(User[i]->Attrib, c.attrib);
        EXPECT_EQ(User[i]->Health, c.health);
    }
    EXPECT_EQ(TotalKillable, 10) << "bunnies are not counted";
    EXPECT_EQ(Bunny_Count, 5);
}

// Each weapon of the player's, by the identity its missile, bullet or blow carries.
TEST_F(CellarLevel, EachKindDiesOfEveryWeapon) {
    for (std::int16_t weapon : {2018, 2017, 2146, 2147, 2010, 2049, 3121, 3122, 2106}) {
        SCOPED_TRACE(weapon);
        test_support::EndSampleLevel();
        ASSERT_TRUE(test_support::OpenSampleData());
        ASSERT_TRUE(test_support::LoadSampleLevel("$cellar.map"));
        for (const Placed& c : placed) {
            std::int16_t i = ActorAt(c.x, c.y);
            ASSERT_GE(i, 0);
            const std::int16_t id = User[i]->ID;
            SCOPED_TRACE(id);
            // Alive while it is this kind's enemy record; a death clears the identity or the list.
            auto alive = [&] {
                return sprite[i].statnum == STAT_ENEMY && User[i] && User[i]->ID == id &&
                       User[i]->Health > 0 && !(User[i]->Flags & UF_SUICIDE);
            };
            for (int hit = 0; hit < 300 && alive(); ++hit) {
                std::int16_t w = SpawnSprite(STAT_MISSILE, weapon, nullptr, sprite[i].sectnum, sprite[i].x,
                                             sprite[i].y, sprite[i].z, 0, 0);
                sprite[w].owner = Player[0].PlayerSprite;
                DoDamage(i, w);
                if (User[w] && !(User[w]->Flags & UF_SUICIDE)) KillSprite(w);
            }
            EXPECT_FALSE(alive());
        }
        for (int t = 0; t < 400; ++t)
            test_support::PlayTic(&Player[0], 0, 0);
        for (const Placed& c : placed)
            EXPECT_LT(ActorAt(c.x, c.y), 0) << "nothing at " << c.x << "," << c.y << " lives on";
    }
}

// The state after each tic: every sprite in use (a freed slot keeps the last run's pattern), the
// records' movement and decision fields, the sync bytes.
std::vector<std::uint8_t> Snapshot() {
    std::vector<std::uint8_t> v;
    for (const spritetype& sp : sprite)
        if (sp.statnum != MAXSTATUS)
            v.insert(v.end(), reinterpret_cast<const std::uint8_t*>(&sp),
                     reinterpret_cast<const std::uint8_t*>(&sp + 1));
    for (std::int16_t i = 0; i < MAXSPRITES; ++i)
        if (const USER* u = User[i])
            for (std::int32_t f :
                 {u->Flags, u->Tics, u->hiz, u->loz, u->ret, std::int32_t{u->WaitTics}, std::int32_t{u->Dist},
                  std::int32_t{u->Health}, std::int32_t{u->jump_speed}, std::int32_t{u->PauseTics}})
                for (int b = 0; b < 4; ++b)
                    v.push_back(static_cast<std::uint8_t>(f >> (8 * b)));
    for (int k = 0; SyncFunc[k]; ++k) {
        std::uint16_t s = SyncFunc[k]();
        v.push_back(static_cast<std::uint8_t>(s));
        v.push_back(static_cast<std::uint8_t>(s >> 8));
    }
    return v;
}

// Walking east over the trigger onto the lawn among the rippers and bunnies, turning and back.
std::vector<std::vector<std::uint8_t>> RunScript(bool sound) {
    gs.FxOn = sound;
    EXPECT_TRUE(test_support::OpenSampleData());
    EXPECT_TRUE(test_support::LoadSampleLevel("$cellar.map"));
    std::vector<std::vector<std::uint8_t>> states;
    for (int tic = 0; tic < 400; ++tic) {
        std::int8_t turn = tic % 100 < 15 ? 12 : 0;
        test_support::PlayTic(&Player[0], 0, tic % 80 < 50 ? 60 : 0, 0, turn);
        states.push_back(Snapshot());
    }
    test_support::EndSampleLevel();
    return states;
}

TEST_F(CellarLevel, TwoRunsOfOneScriptMatchEveryTicWithSoundOnAndOff) {
    test_support::EndSampleLevel();
    auto first = RunScript(true);
    auto again = RunScript(true);
    auto silent = RunScript(false);
    ASSERT_EQ(first.size(), again.size());
    for (std::size_t t = 0; t < first.size(); ++t) {
        ASSERT_TRUE(first[t] == again[t]) << "tic " << t;
        ASSERT_TRUE(first[t] == silent[t]) << "tic " << t << " without sound";
    }
    EXPECT_TRUE(first[10] != first.back()) << "the beasts act";
}

// Plays the recorded packets in this process from the level start the game program makes, each tic's
// checksums against the program's side file: every kind placed on the level, the coolie's ghost and the
// zombie the heart raises die, and the player lives.
void ReplayInProcess(const std::string& demo, const std::string& sync) {
    struct Restore {
        std::int16_t sync_bytes = NumSyncBytes, level = Level;
        ~Restore() { NumSyncBytes = sync_bytes, Level = level; }
    } restore;
    ASSERT_TRUE(test_support::OpenSampleData());
    ASSERT_EQ(loadpics("tiles000.art"), 0);
    initmultiplayers(0, 0, 0); // the checksums' table
    NumSyncBytes = 8;          // as the side file's recording has it
    Level = 14;
    NewGame = 1;
    InitLevel();
    InitRunLevel();
    constexpr std::size_t start = DEMO_HEADER_SIZE + DEMO_START_PT_SIZE + DEMO_SKILL_SIZE + DEMO_NET_SIZE;
    std::set<std::int16_t> died;
    std::int16_t id[MAXSPRITES];
    for (std::size_t tic = 0; (tic + 1) * SYNC_TEST_MAX <= sync.size(); ++tic) {
        ASSERT_LE(start + (tic + 1) * sizeof(INPUT_PACKET), demo.size());
        INPUT_PACKET& in = Player[0].InputRing[movefifoplc & (MOVEFIFOSIZE - 1)];
        std::memcpy(&in, demo.data() + start + tic * sizeof(INPUT_PACKET), sizeof in);
        for (std::int16_t i = 0; i < MAXSPRITES; ++i)
            id[i] = sprite[i].statnum == STAT_ENEMY && User[i] ? User[i]->ID : 0;
        domovethings();
        for (std::int16_t i = 0; i < MAXSPRITES; ++i)
            if (id[i] && !(sprite[i].statnum == STAT_ENEMY && User[i] && User[i]->ID == id[i]))
                died.insert(id[i]);
        std::string want, got;
        for (int k = 0; k < SYNC_TEST_MAX; ++k) {
            want += std::to_string(static_cast<std::uint8_t>(sync[tic * SYNC_TEST_MAX + k])) + " ";
            got += std::to_string(static_cast<std::uint8_t>(SyncFunc[k]())) + " ";
        }
        ASSERT_EQ(got, want) << "tic " << tic;
    }
    for (std::int16_t kind : {1469, 1580, 4320, 4550, 1367, 1400, 4277, 5162, 2355, 1095})
        EXPECT_TRUE(died.count(kind)) << kind << " dies";
    EXPECT_GT(User[Player[0].PlayerSprite]->Health, 0);
    test_support::EndSampleLevel();
}

// The game program records the run of tests/game/traces/cellar_weapons.in, where the player takes every
// weapon and fires each at the beasts until every kind is dead; it plays back in sync, its sync bytes
// are the same with sound on and off, and this process plays it to the same checksums.
TEST(CellarDemo, ARunKillingEveryKindWithEveryWeaponPlaysBackInSyncWithSoundOnAndOff) {
    // The programs' drive C: is the game folder, not the sample folder this process reads its levels from.
    ::unsetenv("QX_DRIVE_C");
    fs::path dir = fs::temp_directory_path() / ("qx_cellar_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    ASSERT_TRUE(test_support::make_game_folder(dir));
    std::ofstream(dir / "fight.txt") << test_support::read_file(fs::path(QX_SOURCE_DIR) / "tests" / "game" /
                                                                "traces" / "cellar_weapons.in");
    std::ofstream(dir / "play.txt") << "90000 quit\n";
    auto run = [&](const std::string& args, const char* script, const char* cards = "none") {
        std::string cmd = "cd " + dir.string() + " && QX_HOST=headless QX_CARDS=" + cards +
                          " QX_POLL_STEP_NS=100000 QX_INPUT=" + script + " timeout 120 " +
                          (test_support::build_dir() / "game" / "qxmd").string() + " " + args +
                          " > out.txt 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    ASSERT_EQ(run("-level14 -dr", "fight.txt"), 0) << test_support::read_file(dir / "out.txt");
    std::string taken = test_support::read_file(dir / "out.txt");
    for (const char* weapon :
         {"Shurikens", "UZI Submachine Gun", "Riot Gun", "Missile Launcher", "Grenade Launcher",
          "Sticky Bombs", "Rail Gun", "Guardian Head", "Ripper Heart"})
        EXPECT_NE(taken.find(weapon), std::string::npos) << weapon << " is taken";
    ASSERT_EQ(run("-level14 -dp -demosyncrecord", "play.txt"), 0) << test_support::read_file(dir / "out.txt");
    std::string quiet = test_support::read_file(dir / "demo.dms");
    EXPECT_GT(quiet.size(), 9u * 40 * 20) << "twenty seconds of play at least";
    ASSERT_EQ(run("-level14 -dp -demosyncrecord", "play.txt", "sb16:port=220,irq=5,dma=1,hdma=5"), 0);
    EXPECT_EQ(test_support::read_file(dir / "demo.dms"), quiet)
        << "the same sync bytes with sound on and off";
    EXPECT_EQ(run("-level14 -dp -demosynctest", "play.txt"), 0) << test_support::read_file(dir / "out.txt");
    EXPECT_EQ(test_support::read_file(dir / "out.txt").find("out of sync"), std::string::npos);
    ReplayInProcess(test_support::read_file(dir / "demo.dmo"), quiet);
    if (!testing::Test::HasFailure()) fs::remove_all(dir);
}

} // namespace
