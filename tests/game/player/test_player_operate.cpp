// Driving the lagoon's vehicles in the test process: getting in and out by the use latch, the
// turret's arc, the tank's crashes and crushing, remote control and the repair of the broken tank.
#include "game/actors/user.h"
#include "game/player/inv.h"
#include "game/player/player.h"
#include "game/world/rooms.h"
#include "game/world/track.h"
#include "tests/support/sample_level.h"

#include <gtest/gtest.h>

namespace {

using namespace test_support;

// These index SectorObject directly, so they hold only while the level load fills that array in
// this order.
constexpr int BOAT = 0, TANK = 1, CRUSHER = 2, TURRET = 3, WRECK = 4;

// Each test loads the map anew, advances player 0 one tic at a time through PlayTic and reads the
// result from the global Player, SectorObject and User arrays.
class Lagoon : public testing::Test {
  protected:
    PLAYER* pp = &Player[0];

    void SetUp() override {
        DebugOperate = 1; // as the program's start sets it
        ASSERT_TRUE(OpenSampleData());
        ASSERT_TRUE(LoadSampleLevel("$lagoon.map"));
    }
    void TearDown() override {
        EndSampleLevel();
        DebugOperate = 0;
    }
    static SECTOR_OBJECT& Object(int n) { return SectorObject[n]; }
    // The player stands on the object's deck, beside its pivot.
    void StandOn(int n) {
        const SECTOR_OBJECT& so = Object(n);
        // The 64 units off the pivot let a test tell whether getting in moved the driver, since he
        // is then put exactly on pivot_x.
        pp->posx = so.pivot_x + 64, pp->posy = so.pivot_y;
        pp->cursectnum = so.mid_sector;
        // z grows downward, so subtracting the height puts the eye above the deck. The deck's
        // sector is what gives that floor.
        pp->posz = sector[so.mid_sector].floorz - PLAYER_HEIGHT;
        UpdatePlayerSprite(pp);
        // A tic with no keys leaves the use key up, so the next SK_OPERATE counts as a fresh
        // press.
        PlayTic(pp, 0, 0);
    }
    // One press and its release. Without the second tic a following Use would count as the same
    // key still being held and would not get out.
    void Use() {
        PlayTic(pp, SK_OPERATE, 0);
        PlayTic(pp, 0, 0);
    }
    // Walks the linked list of one status number. A negative index ends it, so an empty list
    // counts 0.
    static int Count(std::int16_t stat) {
        int n = 0;
        for (std::int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i])
            ++n;
        return n;
    }
};

TEST_F(Lagoon, TheLevelMakesEveryVehicle) {
    EXPECT_EQ(Object(BOAT).track, 99);
    EXPECT_EQ(Object(TANK).track, 98);
    // The tank collides by its four clip points and has no clip distance, while the crusher uses a
    // rectangle. The crash and corner tests below depend on the first kind, the crushing test on
    // the second.
    EXPECT_EQ(Object(TANK).clip_point_count, 4);
    EXPECT_EQ(Object(TANK).clip_dist, 0);
    EXPECT_TRUE(Object(CRUSHER).flags & SOBJ_RECT_CLIP);
    EXPECT_EQ(Object(TURRET).limit_ang_center, 2000);
    EXPECT_EQ(Object(TURRET).limit_ang_delta, 256);
    EXPECT_LE(Object(WRECK).health, 0) << "broken";
}

TEST_F(Lagoon, TheUseLatchGetsInAndOutAndHoldingUseStaysIn) {
    StandOn(TANK);
    // PlayTic is used here rather than Use so that the key is still down when the holding loop
    // starts.
    PlayTic(pp, SK_OPERATE, 0);
    ASSERT_EQ(pp->sop, &Object(TANK));
    EXPECT_EQ(pp->sop_control, &Object(TANK));
    EXPECT_EQ(Object(TANK).controller, pp->SpriteP);
    EXPECT_EQ(pp->DoPlayerAction, DoPlayerOperateTank);
    EXPECT_EQ(pp->posx, Object(TANK).pivot_x) << "the driver stands at the pivot";
    for (int t = 0; t < 10; ++t)
        PlayTic(pp, SK_OPERATE, 0);
    EXPECT_EQ(pp->sop, &Object(TANK)) << "holding use after getting in does not get out";
    // This release readies the latch again. The press on the next tic then gets out.
    PlayTic(pp, 0, 0);
    PlayTic(pp, SK_OPERATE, 0);
    EXPECT_EQ(pp->sop, nullptr);
    EXPECT_EQ(Object(TANK).controller, nullptr);
    EXPECT_EQ(pp->DoPlayerAction, DoPlayerRun);
}

TEST_F(Lagoon, AnOperableObjectWithoutADrivingModeIsLeftAgainByTheUseKey) {
    // With this track number the object can still be entered, so sop and controller are set, but
    // no operate routine replaces DoPlayerRun.
    Object(TURRET).track = 92;
    StandOn(TURRET);
    Use();
    ASSERT_EQ(pp->sop, &Object(TURRET));
    EXPECT_EQ(Object(TURRET).controller, pp->SpriteP);
    EXPECT_EQ(pp->DoPlayerAction, DoPlayerRun) << "he keeps running";
    Use();
    EXPECT_EQ(pp->sop, nullptr);
    EXPECT_EQ(Object(TURRET).controller, nullptr) << "free for the next";
}

TEST_F(Lagoon, UseWhileAnotherPlayerDrivesDoesNothing) {
    // The index arithmetic yields centre_sprite itself. It serves as a controller that is neither
    // null nor the player's own sprite, which makes the tank count as taken.
    Object(TANK).controller = &sprite[Object(TANK).centre_sprite - sprite];
    StandOn(TANK);
    Use();
    EXPECT_EQ(pp->sop, nullptr);
    EXPECT_EQ(pp->DoPlayerAction, DoPlayerRun);
}

TEST_F(Lagoon, EachKindGetsItsRoutine) {
    struct Case {
        int object;
        PLAYER_ACTION action;
    } cases[] = {
        {BOAT, DoPlayerOperateBoat}, {CRUSHER, DoPlayerOperateTank}, {TURRET, DoPlayerOperateTurret}};
    // All cases share one loaded level, so each must end on foot before StandOn moves the player
    // to the next vehicle.
    for (const Case& c : cases) {
        StandOn(c.object);
        Use();
        EXPECT_EQ(pp->DoPlayerAction, c.action) << c.object;
        EXPECT_EQ(pp->floor_dist, 0x1C00);
        Use();
        EXPECT_EQ(pp->sop, nullptr) << c.object;
    }
    StandOn(TURRET);
    Use();
    EXPECT_TRUE(Object(TURRET).flags & SOBJ_HAS_WEAPON) << "its gun";
    EXPECT_TRUE(pp->Flags & PLF_WEAPON_DOWN);
}

TEST_F(Lagoon, TheTurretStaysInItsArcAboutAngle2000) {
    StandOn(TURRET);
    Use();
    ASSERT_EQ(pp->DoPlayerAction, DoPlayerOperateTurret);
    // The turning goes on past the limit, so the angle must be held at the end of the arc: 2000 +
    // 256 = 2256, less 2048 is 208. The way back crosses the arc's full width of 512 to 2000 - 256
    // = 1744, hence more tics.
    for (int t = 0; t < 40; ++t)
        PlayTic(pp, 0, 0, 0, 100);
    EXPECT_EQ(pp->pang, 208) << "2000 + 256, wrapped";
    EXPECT_EQ(Object(TURRET).ang_moving, 208);
    for (int t = 0; t < 80; ++t)
        PlayTic(pp, 0, 0, 0, -100);
    EXPECT_EQ(pp->pang, 1744);
}

TEST_F(Lagoon, ATankIntoAWallAboveThirteenThousandBouncesAndShakesBetweenTwelveAndThirteenItStops) {
    struct Case {
        std::int32_t speed;
        bool bounce;
    } cases[] = {{14000, true}, {12500, false}};
    for (const Case& c : cases) {
        // Every case needs an undamaged level and a driver on foot. Closing first and loading
        // again keeps the calls paired with the framework's own SetUp before the body and TearDown
        // after it.
        TearDown();
        SetUp();
        StandOn(TANK);
        Use();
        ASSERT_EQ(pp->DoPlayerAction, DoPlayerOperateTank);
        Object(TANK).drive_speed = c.speed << 8, Object(TANK).drive_smooth = 1;
        const int quakes = Count(STAT_QUAKE_ON);
        bool crashed = false;
        // The loop ends on the first tic that reports a hit, so the vectors below are read before
        // later tics can change them.
        for (int t = 0; t < 40 && !crashed; ++t) {
            PlayTic(pp, 0, 0, -64); // north, toward the yard's wall: yvect = -speed << 8
            crashed = User[Object(TANK).centre_sprite - sprite]->ret != 0;
        }
        ASSERT_TRUE(crashed) << c.speed;
        EXPECT_EQ(pp->yvect, 0) << "stopped";
        // For 14000 the slide is 2 * 3,584,000 = 7,168,000. It is positive, so it points south,
        // away from the wall; at 12500 the tank stops without any slide.
        EXPECT_EQ(pp->slide_yvect, c.bounce ? 2 * (c.speed << 8) : 0) << c.speed;
        EXPECT_EQ(Count(STAT_QUAKE_ON) > quakes, c.bounce) << c.speed;
        EXPECT_GE(pp->posy, 504) << "its front clip points, 504 ahead of the pivot, met the wall";
    }
}

// While the tank tests its move it is parked at 0x7FFFFFFF: turned, its corners wrapped round to the
// other end of the map, so the hole it leaves crossed the yard and the tank drove through the wall.
TEST_F(Lagoon, AClipPointTankDrivenIntoACornerAtAnAngleStaysInTheYard) {
    StandOn(TANK);
    Use();
    ASSERT_EQ(pp->DoPlayerAction, DoPlayerOperateTank);
    // North is 1536 and west is 1024, so 1473 leans 63 units to the west and the tank meets the
    // wall at a slant.
    pp->pang = 1473; // north by north-west
    for (int t = 0; t < 200; ++t) {
        PlayTic(pp, 0, -216, -1100);
        // Checking on every tic stops the test at the first one that lets the pivot out past the
        // yard's north or west side.
        ASSERT_GE(Object(TANK).pivot_x, 0) << t;
        ASSERT_GE(Object(TANK).pivot_y, 0) << t;
    }
    EXPECT_LT(Object(TANK).pivot_x, 1024) << "slid along the north wall into the corner";
}

TEST_F(Lagoon, ATankPushesSlowActorsAsideAndCrushesFastOnes) {
    struct Case {
        std::int32_t speed;
        bool crushed;
    } cases[] = {{8000, false}, {10000, true}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        StandOn(CRUSHER);
        Use();
        ASSERT_EQ(pp->DoPlayerAction, DoPlayerOperateTank);
        Object(CRUSHER).drive_speed = c.speed << 8, Object(CRUSHER).drive_smooth = 1;
        // The first ninja, moved into the yard just east of the tank's front edge.
        std::int16_t ninja = headspritestat[STAT_ENEMY];
        ASSERT_GE(ninja, 0);
        setsprite(ninja, Object(CRUSHER).pivot_x + 800, Object(CRUSHER).pivot_y, 0);
        for (int t = 0; t < 12; ++t) {
            PlayTic(pp, 0, 64); // east, into it
        }
        // A crushed ninja may have left the enemy list, lost its User record or lost its action
        // set. The record is tested before it is followed.
        bool alive = sprite[ninja].statnum == STAT_ENEMY && User[ninja] && User[ninja]->ActorActionSet;
        EXPECT_EQ(!alive, c.crushed) << c.speed;
        if (alive) {
            // The pivot is read after the drive, so a survivor must still be over 800 ahead of
            // where the tank is now, not of where it began.
            EXPECT_GT(sprite[ninja].x, Object(CRUSHER).pivot_x + 800) << "pushed ahead";
        }
    }
}

TEST_F(Lagoon, TheBrokenTankNeedsTheRepairKit) {
    StandOn(WRECK);
    Use();
    EXPECT_EQ(pp->sop, nullptr) << "no kit: sound 494 and no drive";
    EXPECT_EQ(Object(WRECK).controller, nullptr);
    // Slot 1 holds the repair kit. The refused attempt left the player on foot at the same spot,
    // so a second Use is enough to try again.
    pp->InvAmount[1] = 1;
    Use();
    EXPECT_EQ(pp->sop, &Object(WRECK));
    EXPECT_EQ(Object(WRECK).health, 100) << "the centre sprite's MaxHealth";
    EXPECT_EQ(pp->InvAmount[1], 0) << "the kit is used up";
    EXPECT_FALSE(Object(WRECK).flags & SOBJ_BROKEN);
}

TEST_F(Lagoon, ARemoteDriverStaysAtTheSpotAndMovesTheTank) {
    // He starts 64 east of the marker, so that being drawn back to -512 shows.
    pp->posx = -512 + 64, pp->posy = 2560;
    pp->cursectnum = 0;
    // Sector 0 is only where the search begins. The booth's floor can be read once updatesector
    // has found the real sector.
    updatesector(pp->posx, pp->posy, &pp->cursectnum);
    pp->posz = sector[pp->cursectnum].floorz - PLAYER_HEIGHT;
    UpdatePlayerSprite(pp);
    const std::int16_t booth = pp->cursectnum;
    PlayTic(pp, 0, 0);
    Use();
    ASSERT_EQ(pp->sop_remote, &Object(TANK));
    EXPECT_EQ(pp->posx, -512) << "back at the marker";
    const std::int32_t start_y = Object(TANK).pivot_y;
    for (int t = 0; t < 20; ++t)
        PlayTic(pp, 0, 0, 40);
    EXPECT_GT(Object(TANK).pivot_y, start_y) << "driven south from the booth";
    EXPECT_EQ(pp->cursectnum, booth);
    Use();
    EXPECT_EQ(pp->sop_remote, nullptr);
    EXPECT_EQ(pp->pang, getangle(Object(TANK).pivot_x - pp->posx, Object(TANK).pivot_y - pp->posy))
        << "facing the tank";
}

TEST_F(Lagoon, ARefusedRemoteDriveLeavesNoLink) {
    SECTOR_OBJECT& wreck = Object(WRECK);
    pp->remote_sprite = &sprite[headspritestat[STAT_REMOTE_CONTROL]];
    // Called directly, with no kit in the inventory, so the broken tank refuses. A controller left
    // behind would keep the wreck taken for everybody else.
    DoPlayerBeginRemoteOperate(pp, &wreck);
    EXPECT_EQ(wreck.controller, nullptr);
    EXPECT_EQ(pp->sop_control, nullptr);
    EXPECT_EQ(pp->sop_remote, nullptr);
}

} // namespace
