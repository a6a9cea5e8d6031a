// Vators and spikes: floors and ceilings moved by use, by match and by themselves, read tic by tic.
#include "game/world/spike.h"
#include "game/world/tags.h"
#include "game/world/vator.h"
#include "tests/game/world/movers.h"

using namespace world_test;

namespace {

// Builds a few box sectors with a marker sprite, lets LevelSetup turn the marker into a mover,
// then steps the world with Tic and compares heights, targets and speeds. Door lays out the
// ceiling door that many of the tests share, and it leaves the marker's number in the fixture for
// u() and RunToRest. A marker must get its fields before LevelSetup runs, because the setup
// derives the mover's state from them. Heights grow downward, so a ceiling opens toward negative
// values. The last two tests build their own room and move a floor instead.
class Vator : public Movers {
  protected:
    std::int16_t room = -1, door = -1, marker = -1;

    // A door sector between two rooms whose ceiling opens to -16384; speed 64, step 4.
    void Door(std::int16_t lotag, std::int16_t extra, std::int16_t wait_units_of_15 = 0) {
        room = add_box(0, 0, 1024, 1024, -16384, 0);
        door = add_box(1024, 0, 1152, 1024, 0, 0);
        add_box(1152, 0, 2048, 1024, -16384, 0);
        marker = add_marker(door, 1088, 512, -16384, MOVER_VATOR, lotag);
        // This bit picks the ceiling; the floor movers further down are set up without it.
        sprite[marker].cstat = 0x8;
        sprite[marker].ang = 64;
        sprite[marker].xvel = 4;
        sprite[marker].extra = extra;
        // The wait sits in the high byte, in units of 15 clock units: 2 is stored as 0x200 and
        // comes out of LevelSetup as WaitTics 30.
        sprite[marker].owner = static_cast<std::int16_t>(wait_units_of_15 << 8);
        sprite[marker].clipdist = 0;
        LevelSetup();
    }
    USER* u() { return User[marker]; }
    // Runs until the ceiling stops; the tics it moved.
    int RunToRest() {
        int n = 0;
        // The cap of 500 tics keeps a mover that never rests from hanging the test; the height
        // checks that follow then fail instead.
        while ((u()->Flags & UF_ACTIVE) && n < 500)
            Tic(), ++n;
        return n;
    }
};

TEST_F(Vator, SetUpTakesTheMarkersFields) {
    // The ceiling starts at 0, so 0 becomes the start height, and the marker's own height becomes
    // the target.
    Door(0, 0, 2);
    EXPECT_EQ(sector[door].lotag, 206);
    EXPECT_TRUE(sector[door].extra & SECTFX_VATOR);
    EXPECT_EQ(u()->sz, 0);
    EXPECT_EQ(u()->z_tgt, -16384);
    EXPECT_EQ(u()->oz, 0);
    EXPECT_EQ(u()->WaitTics, 30);
    EXPECT_EQ(u()->ActorActionFunc, DoVator);
    EXPECT_TRUE(wall[sector[door].wallptr].extra & WALLFX_DONT_STICK);
    EXPECT_EQ(sector[door].ceilingz, 0) << "the ceiling mover leaves the floor alone";
}

// Opening runs 3 x speed per tic with the speed growing by 3 x step; the door waits WaitTics clock
// units at the open end, closes by itself and does not wait at its start.
TEST_F(Vator, OpensWaitsClosesAndRestsAtItsStart) {
    Door(0, 0, 2);
    ASSERT_EQ(DoVatorOperate(nullptr, door), marker);
    // A second model of the movement, kept beside the game's. The step uses the speed from before
    // it grows, so the first heights are 0 - 3 x 64 = -192 and then -192 - 3 x 76 = -420.
    std::int32_t h = 0, speed = 64;
    while (h != -16384) {
        // The last step is cut short at the open end, which is why the loop can wait for exact
        // equality.
        h = std::max(h - 3 * speed, -16384);
        speed += 12;
        Tic();
        ASSERT_EQ(sector[door].ceilingz, h);
    }
    // On arrival the mover goes inactive, loads its wait and already aims at the closed height, so
    // waking it is all that closing needs.
    EXPECT_FALSE(u()->Flags & UF_ACTIVE);
    EXPECT_EQ(u()->Tics, 30);
    EXPECT_EQ(u()->z_tgt, 0);
    EXPECT_LT(u()->vel_rate, 0) << "it slows down on the way back";
    // One tic takes 3 clock units off the wait, so 30 units last ten tics: nine leave the door
    // still, the tenth moves it.
    Tic(9);
    EXPECT_EQ(sector[door].ceilingz, -16384) << "still waiting";
    Tic();
    EXPECT_GT(sector[door].ceilingz, -16384) << "woken and moved in the same tic";
    RunToRest();
    EXPECT_EQ(sector[door].ceilingz, 0);
    EXPECT_EQ(u()->Tics, 0) << "no wait at the start";
    // Speed and rate are back at their setup values, so the next opening runs like the first.
    EXPECT_EQ(u()->jump_speed, 64);
    EXPECT_EQ(u()->vel_rate, 4);
}

TEST_F(Vator, ReversingWhileClosingReopensButWhileOpeningKeepsTheTarget) {
    Door(0, 0);
    DoVatorOperate(nullptr, door);
    Tic(2);
    ReverseVator(marker);
    EXPECT_EQ(u()->z_tgt, -16384) << "started from the map height toward the marker: the target stays";
    EXPECT_EQ(u()->vel_rate, -4);
    // The reversal turned the rate negative although the target stayed. Setting it back by hand
    // makes the door gain speed toward the open end instead of losing 12 per tic.
    u()->vel_rate = 4;
    RunToRest();
    // With a wait of 0 the open door does not close by itself; this second use sends it back.
    DoVatorOperate(nullptr, door);
    Tic(3);
    // Reversal is tested in mid-travel, so the door must not have reached its start yet; the check
    // of closing_at below proves the same from the height.
    ASSERT_TRUE(u()->Flags & UF_ACTIVE);
    std::int32_t closing_at = sector[door].ceilingz;
    ReverseVator(marker);
    EXPECT_EQ(u()->z_tgt, -16384);
    RunToRest();
    EXPECT_LT(closing_at, 0);
    EXPECT_EQ(sector[door].ceilingz, -16384);
}

// Returning with bit 0x100: an enemy that no longer fits is crushed; a blocking sprite or a player
// under the door sends it back up.
TEST_F(Vator, BlockedOnTheWayBack) {
    struct Case {
        const char* what;
        bool enemy, blocker, player;
        bool reverses;
    } cases[] = {
        {"nothing in the way", false, false, false, false},
        {"an enemy is crushed", true, false, false, false},
        {"a blocking sprite", false, true, false, true},
        {"a player", false, false, true, true},
    };
    for (const Case& c : cases) {
        // The test framework calls SetUp once per test, so the loop calls it again to give each
        // row a fresh world.
        SetUp();
        Door(0, SPRX_BLOCKED_REVERSE, 0);
        DoVatorOperate(nullptr, door);
        RunToRest();
        std::int16_t s = -1;
        if (c.enemy || c.blocker) {
            s = add_sprite(door, 1088, 300, 0, 0, 0, 0);
            SpawnUser(s, 0, nullptr);
            // With the tile height below this gives 32 x 64 x 4 = 8192, half of the 16384 opening,
            // so the ceiling meets the sprite about halfway down.
            sprite[s].yrepeat = 64;
            tilesizy[0] = 32; // 8192 high
            // Status list 2 makes the sprite count as an enemy; the other kind blocks through its
            // own bits.
            if (c.enemy)
                changespritestat(s, 2);
            else
                sprite[s].cstat = 0x1, sprite[s].extra = SPRX_BLOCKS_MOVERS;
        }
        PlayerOn(c.player ? door : -1);
        DoVatorOperate(nullptr, door);
        // Ends when the door rests or when its target leaves 0, which is the moment it turns back.
        // RunToRest then finishes whichever way it is going.
        for (int n = 0; n < 200 && (u()->Flags & UF_ACTIVE) && u()->z_tgt == 0; ++n)
            Tic();
        RunToRest();
        EXPECT_EQ(sector[door].ceilingz, c.reverses ? -16384 : 0) << c.what;
        if (c.enemy) {
            // Its number may already serve one of the pieces it was torn into.
            EXPECT_NE(sprite[s].statnum, 2) << c.what;
            // The enemy was spawned with ID 0. A crushed one has lost its user data, has given its
            // number to something with another ID, or lies on the free list.
            EXPECT_TRUE(!User[s] || User[s]->ID != 0 || sprite[s].statnum == MAXSTATUS) << c.what;
        }
        if (c.blocker) {
            EXPECT_TRUE(sprite[marker].extra & SPRX_REVERSED) << c.what;
        }
        // The tile table is global and would carry this height into later rows and tests.
        tilesizy[0] = 0;
        PlayerOn(-1);
    }
}

TEST_F(Vator, RefusedByGameTypeOrKeyLock) {
    // A key of 0 means no lock. Game types 1 and 4 refuse the marked door, while 0 and 3 let it
    // move.
    struct Case {
        std::int16_t game_type, extra, key;
        bool moves;
    } cases[] = {
        {0, SPRX_DEATHMATCH_REFUSED, 0, true},
        {1, SPRX_DEATHMATCH_REFUSED, 0, false},
        {4, SPRX_DEATHMATCH_REFUSED | SPRX_SINGLE_PLAY_MESSAGE, 0, false},
        {3, SPRX_DEATHMATCH_REFUSED, 0, true},
        {0, 0, 2, false},
    };
    for (const Case& c : cases) {
        SetUp();
        Door(0, c.extra);
        gNet.MultiGameType = c.game_type;
        if (c.key) {
            SECT_USER* su = GetSectUser(door);
            su->stag = SECT_LOCK_DOOR;
            su->number = c.key;
        }
        DoVatorOperate(&Player[0], door);
        Tic();
        // One tic is enough to tell, since a door that was let go has already moved by 192.
        EXPECT_EQ(sector[door].ceilingz != 0, c.moves) << c.game_type << " " << c.extra << " " << c.key;
    }
}

TEST_F(Vator, AnActorIsNotStoppedByTheKeyLockButTheBroadcastStopsAtTheFirstLockedOne) {
    Door(5, 0);
    std::int16_t second = add_box(3000, 0, 3128, 1024, 0, 0);
    std::int16_t m2 = add_marker(second, 3064, 512, -16384, MOVER_VATOR, 5);
    sprite[m2].cstat = 0x8;
    sprite[m2].clipdist = 0;
    LevelSetup(); // again, with the second door
    // The broadcast walks this list from its head, so the lock must go on whichever door stands
    // first. Its sector is then read from the sprite, not taken from the order of building.
    marker = headspritestat[STAT_VATOR];
    SECT_USER* su = GetSectUser(sprite[marker].sectnum);
    su->stag = SECT_LOCK_DOOR;
    su->number = 1;
    // The second door has no lock and still stays shut, because the walk ends at the locked one.
    // With no player the same lock is passed over.
    EXPECT_EQ(DoVatorMatch(&Player[0], 5), -1);
    EXPECT_FALSE(TestVatorMatchActive(5));
    EXPECT_EQ(DoVatorMatch(nullptr, 5), marker);
    EXPECT_TRUE(TestVatorMatchActive(5));
}

TEST_F(Vator, SpeedsWrapAtSixteenBits) {
    Door(0, 0);
    u()->jump_speed = 32000;
    u()->vel_rate = 1000;
    // A target far beyond one step keeps the move from being cut short.
    u()->z_tgt = -2000000;
    std::int32_t h = 0;
    // The distance is worked out in 32 bits, 3 x 32000 = 96000, but the speed is stored in 16:
    // 32000 + 3 x 1000 = 35000 becomes -30536.
    EXPECT_EQ(DoVatorMove(marker, &h), -96000);
    EXPECT_EQ(u()->jump_speed, static_cast<std::int16_t>(35000));
}

// The automatic kind runs back and forth for ever, waiting at both ends.
TEST_F(Vator, AutomaticRunsForEverAndWaitsAtBothEnds) {
    room = add_box(0, 0, 1024, 1024, -32768, 0);
    marker = add_marker(room, 512, 512, -4096, MOVER_VATOR, 0);
    // Type 2 gets DoVatorAuto as its action and starts without an operate call; the doors above
    // use type 0.
    sprite[marker].clipdist = 2;
    sprite[marker].ang = 256;
    sprite[marker].owner = 1 << 8;
    LevelSetup();
    ASSERT_EQ(u()->ActorActionFunc, DoVatorAuto);
    int arrivals = 0;
    std::int32_t last = sector[room].floorz;
    for (int n = 0; n < 200; ++n) {
        Tic();
        // The wait reads 15 in the same tic as a height change only on arrival. In the tics after
        // that the floor is still and the wait counts down, so no arrival is counted twice.
        if (u()->Tics == 15 && sector[room].floorz != last) ++arrivals;
        last = sector[room].floorz;
    }
    EXPECT_GE(arrivals, 4);
    EXPECT_TRUE(u()->Flags & UF_ACTIVE);
}

// A spike tilts its floor so that it passes through the marker's point at the moving height.
TEST_F(Vator, SpikeTiltsTheFloorThroughItsPoint) {
    room = add_box(0, 0, 1024, 1024, -32768, 0);
    marker = add_marker(room, 900, 512, -4096, MOVER_SPIKE, 0);
    // 0x8000 does not fit a signed 16-bit field as a positive number; the cast keeps the bit
    // pattern.
    sprite[marker].zvel = static_cast<std::int16_t>(0x8000);
    sprite[marker].ang = 32;
    LevelSetup();
    std::int16_t rider = add_sprite(room, 700, 512, 0, 0, 0, 0);
    ASSERT_EQ(DoSpikeOperate(nullptr, room), marker);
    while (User[marker]->Flags & UF_ACTIVE) {
        // Read before the tic, since the rider is placed by the old slope and so trails the floor
        // by one tic.
        std::int32_t before = getflorzofslope(room, 700, 512);
        Tic();
        EXPECT_EQ(getflorzofslope(room, 900, 512), User[marker]->zclip);
        EXPECT_EQ(sprite[rider].z, before) << "plain sprites are put on the floor before it tilts";
    }
    EXPECT_EQ(User[marker]->zclip, -4096);
    EXPECT_TRUE(sector[room].floorstat & FLOOR_STAT_SLOPE);
}

} // namespace
