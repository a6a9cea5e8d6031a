// The salt mines on the sample data: scripted runs that climb the ladder, wade against the current,
// dive through the pair and surface, drown, swim in lava, wade into the sky pit and use each item;
// and a recorded climb that plays back in sync.
#include "game/player/inv.h"
#include "game/player/player.h"
#include "tests/support/programs.h"
#include "tests/support/sample_level.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using test_support::PlayTic;

constexpr std::uint32_t SK_INV_USE = 1u << 29;

// Loads the sample level and finds its places by sector flags and heights instead of fixed
// numbers, so the tests hold even if the sectors are numbered differently.
class Mines : public testing::Test {
  protected:
    PLAYER* pp = &Player[0];

    void SetUp() override {
        ASSERT_TRUE(test_support::OpenSampleData());
        ASSERT_EQ(loadpics("tiles000.art"), 0);
        ASSERT_TRUE(test_support::LoadSampleLevel("$mines.map"));
        // The tests are separate, not a chain, so one sector may fill several roles, and where
        // several sectors fit a role the last one wins. A role with no sector stays -1, which
        // TheLevelHoldsEachPlace reports.
        for (std::int16_t s = 0; s < numsectors; ++s) {
            if (sector[s].floorstat & 0x1) pit = s;
            if (sector[s].extra & 0x80) dive = s;
            // z grows downward, so a floor above 0 in number lies below the zero level. That tells
            // the underwater gallery from other sectors that have the same flag.
            if ((sector[s].extra & 0x100) && sector[s].floorz > 0) gallery = s;
            if (sector[s].extra & 0x400) lava = s;
            if (sector[s].extra & 0x8) wade = s;
            if (sector[s].floorz < -0x2000) ledge = s;
        }
        PlayTic(pp, 0, 0);
        PlayTic(pp, 0, 0);
    }
    void TearDown() override { test_support::EndSampleLevel(); }
    // Puts the player at (x, y) in sect and lets him settle there.
    void Put(std::int16_t sect, std::int32_t x, std::int32_t y) {
        // The old position is set along with the new one, so that the jump across the map isn't
        // taken for a movement.
        pp->posx = pp->oposx = x;
        pp->posy = pp->oposy = y;
        pp->posz = pp->oposz = sector[sect].floorz - PLAYER_HEIGHT;
        pp->cursectnum = sect;
        // The floor and ceiling heights around the player still belong to the old place until this
        // call, which is why it follows the sector change and precedes the first tic.
        DoPlayerZrange(pp);
        for (int i = 0; i < 60; ++i)
            PlayTic(pp, 0, 0);
    }
    std::int16_t Health() const { return User[pp->PlayerSprite]->Health; }
    std::int16_t pit = -1, dive = -1, gallery = -1, lava = -1, wade = -1, ledge = -1;
};

TEST_F(Mines, TheLevelHoldsEachPlace) {
    EXPECT_GE(pit, 0);
    EXPECT_GE(dive, 0);
    EXPECT_GE(gallery, 0);
    EXPECT_GE(lava, 0);
    EXPECT_GE(wade, 0);
    EXPECT_GE(ledge, 0);
    EXPECT_GE(headspritestat[53], 0) << "the ladder marker";
    // The water above and the gallery below are a pair because their sector data carry the same
    // number.
    EXPECT_EQ(SectUser[dive]->number, SectUser[gallery]->number);
}

TEST_F(Mines, WalkingNorthClimbsTheLadderOntoTheLedge) {
    bool climbed = false;
    for (int i = 0; i < 400 && pp->cursectnum != ledge; ++i) {
        PlayTic(pp, 0, 0, -1120); // north: the packet holds world axes
        // The flag is gone again once he stands on the ledge, so the loop has to remember that it
        // was ever set.
        climbed |= (pp->Flags & PLF_CLIMBING) != 0;
    }
    EXPECT_TRUE(climbed);
    // Walking on after the arrival shows that he stays on the ledge and doesn't drop back or take
    // hold of the ladder again.
    for (int i = 0; i < 60; ++i)
        PlayTic(pp, 0, 0, -1120); // north: the packet holds world axes
    EXPECT_EQ(pp->cursectnum, ledge);
    EXPECT_FALSE(pp->Flags & PLF_CLIMBING);
}

TEST_F(Mines, TheCurrentPushesAWaderEast) {
    Put(wade, 512, 5120);
    ASSERT_EQ(pp->DoPlayerAction, DoPlayerWade);
    std::int32_t x = pp->posx;
    // No key is pressed in these tics, so any gain in x comes from the current.
    for (int i = 0; i < 30; ++i)
        PlayTic(pp, 0, 0);
    EXPECT_GT(pp->posx, x);
}

TEST_F(Mines, CrouchingDivesIntoTheGalleryAndJumpSurfaces) {
    Put(dive, 3072, 5120);
    ASSERT_EQ(pp->DoPlayerAction, DoPlayerWade);
    // Both loops end as soon as the flag changes. Stopping at once matters: holding the key for
    // longer could carry him on past the state that is to be checked.
    for (int i = 0; i < 5 && !(pp->Flags & PLF_UNDER_WATER); ++i)
        PlayTic(pp, SK_CRAWL, 0);
    ASSERT_TRUE(pp->Flags & PLF_UNDER_WATER);
    EXPECT_EQ(pp->cursectnum, gallery);
    for (int i = 0; i < 200 && (pp->Flags & PLF_UNDER_WATER); ++i)
        PlayTic(pp, SK_JUMP, 0);
    EXPECT_FALSE(pp->Flags & PLF_UNDER_WATER);
    EXPECT_EQ(pp->cursectnum, dive);
}

TEST_F(Mines, StayingUnderDrowns) {
    Put(dive, 3072, 5120);
    for (int i = 0; i < 5 && !(pp->Flags & PLF_UNDER_WATER); ++i)
        PlayTic(pp, SK_CRAWL, 0);
    ASSERT_TRUE(pp->Flags & PLF_UNDER_WATER);
    // The limit is only an upper bound; the loop ends on the tic he dies.
    for (int i = 0; i < 3000 && !(pp->Flags & PLF_DEAD); ++i)
        PlayTic(pp, 0, 0);
    EXPECT_TRUE(pp->Flags & PLF_DEAD);
    EXPECT_EQ(pp->DeathType, PLAYER_DEATH_DROWN);
}

TEST_F(Mines, SwimmingInLavaBurns) {
    // Put itself runs 60 tics, so the burning has already happened when it returns. He may even be
    // dead by then, hence the choice of two flags.
    Put(lava, 5120, 5120);
    EXPECT_TRUE(pp->Flags & (PLF_IN_LAVA | PLF_DEAD));
    EXPECT_LT(Health(), 100);
}

TEST_F(Mines, WadingIntoTheSkyPitKills) {
    Put(pit, 7168, 5120);
    EXPECT_TRUE(pp->Flags & PLF_DEAD);
}

// Items 2 and 3 stay in the inventory and active after use, and the others are spent at once. The
// cases share one level, so the 90 at the end is the health left after the whole row, 50 plus 40.
TEST_F(Mines, EachItemIsUsed) {
    const struct {
        std::int16_t item;
        std::uint8_t amount_after;
        bool active;
    } cases[] = {{0, 0, false}, {2, 1, true}, {3, 1, true}, {4, 0, false}, {5, 0, false}, {6, 0, false}};
    User[pp->PlayerSprite]->Health = 50;
    for (const auto& c : cases) {
        pp->InvAmount[c.item] = 1;
        pp->InvPercent[c.item] = 40;
        pp->InvCurrent = c.item;
        PlayTic(pp, SK_INV_USE, 0);
        // A tic without the key lets the next case count as a new press.
        PlayTic(pp, 0, 0);
        EXPECT_EQ(pp->InvAmount[c.item], c.amount_after) << c.item;
        EXPECT_EQ(pp->InvActive[c.item] != 0, c.active) << c.item;
    }
    EXPECT_EQ(Health(), 90);
}

// Runs the built game as a child process in a folder of its own, driven by a key script and judged
// by its exit status, its output and its picture.
class MinesRun : public testing::Test {
  protected:
    void SetUp() override {
        // The process number keeps test runs going on at the same time apart. A folder left over
        // under the same number is removed before the new one is made.
        dir_ = fs::temp_directory_path() / ("qx_minesrun_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        ASSERT_TRUE(test_support::make_game_folder(dir_));
        // Opened for appending, so settings already in the file are kept.
        std::ofstream(dir_ / "QX.CFG", std::ios::app) << "\n[Options]\nBorderNum = 2\n";
    }
    void TearDown() override {
        // After a failure the folder stays, with the output and the picture there to look at.
        if (!HasFailure()) fs::remove_all(dir_);
    }
    // The command first changes to the test folder, so script and picture names are relative to
    // it. Each run overwrites out.txt, so that file tells only of the latest one. A run that
    // exceeds 120 seconds is ended by timeout, whose nonzero status makes the test fail.
    int Run(const std::string& args, const char* script) {
        std::string cmd = "cd " + dir_.string() +
                          " && QX_HOST=headless QX_CARDS=none QX_POLL_STEP_NS=100000 QX_INPUT=" + script +
                          " timeout 120 " + (test_support::build_dir() / "game" / "qxmd").string() + " " +
                          args + " > out.txt 2>&1";
        return std::system(cmd.c_str());
    }
    fs::path dir_;
};

TEST_F(MinesRun, AClimbUpTheLadderPlaysBackInSync) {
    std::ofstream(dir_ / "record.txt") << "500 key up down\n9000 screenshot ladder.png\n9500 key up up\n"
                                          "10000 quit\n";
    std::ofstream(dir_ / "play.txt") << "60000 quit\n";
    ASSERT_EQ(Run("-level12 -dr", "record.txt"), 0) << test_support::read_file(dir_ / "out.txt");
    ASSERT_TRUE(fs::exists(dir_ / "ladder.png"));
    // TearDown deletes the folder after a pass, so the picture is copied out to be kept.
    // Overwriting lets the test run again over an older copy.
    fs::copy_file(dir_ / "ladder.png", test_support::build_dir() / "mines_ladder.png",
                  fs::copy_options::overwrite_existing);
    // The order of the three runs matters: the climb is recorded first, then played back, and the
    // last run plays the same recording in the checking mode.
    ASSERT_EQ(Run("-level12 -dp -demosyncrecord", "play.txt"), 0);
    EXPECT_EQ(Run("-level12 -dp -demosynctest", "play.txt"), 0);
    EXPECT_EQ(test_support::read_file(dir_ / "out.txt").find("out of sync"), std::string::npos)
        << test_support::read_file(dir_ / "out.txt");
}

} // namespace
