// Player movement driven tic by tic through input packets: turning, walking, looking, crawling,
// jumping, falling with its damage, steps and walls.
#include "game/front/text.h"
#include "engine/build.h"
#include "game/actors/sprite.h"
#include "game/frame/game.h"
#include "game/frame/net.h"
#include "game/frame/player.h"
#include "game/frame/qxconfig.h"
#include "game/front/menus.h"
#include "game/front/sounds.h"
#include "game/player/player.h"
#include "game/world/tags.h"
#include "tests/game/world/map.h"
#include "tests/support/sample_level.h"

#include <set>

#include <gtest/gtest.h>

namespace {

using namespace world_test;

// z grows downward, so this is far overhead. It leaves room for the highest fall tested, which
// starts 320,880 above standing height.
constexpr std::int32_t CEILING = -400000;

// Feeds one input packet per tic to the game's own move routine and reads the result from the
// player and his body sprite. Loops over cases call SetUp by hand to start each case afresh.
class PlayerMove : public testing::Test {
  protected:
    PLAYER* pp = &Player[0];

    // Room A (floor 0), a climbable step B (0x1000 up) and a step C too high to climb from B.
    void SetUp() override {
        clear_map();
        std::memset(User, 0, sizeof User);
        add_box(0, 0, 4096, 4096, CEILING, 0);
        add_box(4096, 0, 6144, 4096, CEILING, -0x1000);
        // Its floor is at -0x3400, which is 0x2400 above B, more than twice the rise from A to B.
        add_box(6144, 0, 8192, 4096, CEILING, -0x1000 - 0x2400);
        link_walls();
        test_support::NewSinglePlayerGame();
        Start(1024, 2048, 0);
    }
    void Start(std::int32_t x, std::int32_t y, std::int16_t sect) {
        InitNetVars();
        InitTimingVars();
        // The position is set before the player and body set-up calls, so that they find him at
        // the starting point.
        Place(x, y, sect);
        InitAllPlayers();
        InitMultiPlayerInfo();
        InitAllPlayerSprites();
    }
    void Place(std::int32_t x, std::int32_t y, std::int16_t sect) {
        pp->posx = x, pp->posy = y;
        // posz is the height of the eye, not the feet, and up is negative: on a floor at 0 the eye
        // is at -PLAYER_HEIGHT.
        pp->posz = sector[sect].floorz - PLAYER_HEIGHT;
        pp->cursectnum = sect;
        pp->pang = 0;
    }
    // Puts a packet into the ring slot that the next move will read, then runs that move. The mask
    // wraps the running counter and is right only while the ring size is a power of two. The slot
    // is emptied first because slots are used again and would otherwise keep an old packet.
    void Tic(std::uint32_t bits = 0, std::int16_t vel = 0, std::int16_t svel = 0, std::int8_t angvel = 0) {
        INPUT_PACKET& in = pp->InputRing[movefifoplc & (MOVEFIFOSIZE - 1)];
        in = INPUT_PACKET{};
        in.vel = vel, in.svel = svel, in.angvel = angvel;
        in.bits = bits;
        domovethings();
    }
    std::int16_t Health() const { return User[pp->PlayerSprite]->Health; }
    // Sound and menu settings are globals, so what HearSounds switched on is undone here. A loop
    // that tears down between cases has to call HearSounds again each time.
    void TearDown() override {
        Terminate3DSounds();
        gs.FxOn = 0;
        UsingMenus = 0;
    }
    // The menus hold the positional sounds' update, so what the tic started stays listed to be read.
    void HearSounds() {
        gs.FxOn = 1;
        UsingMenus = 1;
    }
    // Adds the sounds listed now to what was heard before, so a sound that has ended in the
    // meantime is still remembered. The set holds each number once, which makes count return 0 or
    // 1.
    void Listen(std::set<std::int32_t>& heard) const {
        for (SOUND3D* p = voc3dstart; p; p = p->next)
            heard.insert(p->num);
    }
};

TEST_F(PlayerMove, LevelStartStandsInRunModeAtTheStart) {
    Tic();
    EXPECT_EQ(pp->DoPlayerAction, DoPlayerRun);
    EXPECT_EQ(pp->posz, -PLAYER_HEIGHT);
    EXPECT_EQ(pp->friction, 50000);
    EXPECT_EQ(User[pp->PlayerSprite]->Rot, &sg_PlayerNinjaStand);
    EXPECT_EQ(sprite[pp->PlayerSprite].z, 0);
    EXPECT_EQ(Health(), 100);
}

TEST_F(PlayerMove, TurningAroundTakesSixteenTicsFromAnyAngle) {
    Tic();
    for (std::int16_t start : {0, 300, 1024, 2047}) {
        // The key was still held at the end of the previous turn, so a tic without it is needed
        // before it counts as a new press.
        Tic();
        pp->pang = start;
        Tic(SK_TURN_180);
        // The first tic turns by 256 + 192 = 448 and the sixteenth completes 1024, half of the
        // 2048 units in a circle. The mask wraps the result: from 2047 the first tic gives 2495 -
        // 2048 = 447.
        EXPECT_EQ(pp->pang, (start + 256 + 192) & 2047);
        int tics = 1;
        while (pp->Flags & PLF_TURNING_AROUND) {
            Tic(SK_TURN_180); // held: one turn a press
            ++tics;
        }
        EXPECT_EQ(tics, 16) << start;
        EXPECT_EQ(pp->pang, (start + 1024) & 2047);
        EXPECT_EQ(sprite[pp->PlayerSprite].ang, pp->pang);
    }
}

TEST_F(PlayerMove, FrictionStopsSlowInputAndGlidesAfterFullSpeed) {
    Tic();
    Tic(0, 30); // 11,520 before friction, 8,789 after: below the stop speed
    EXPECT_EQ(pp->xvect, 0);
    EXPECT_EQ(pp->posx, 1024);
    Tic(0, 127);
    EXPECT_EQ(pp->xvect, 37207); // 48,768 x 50,000 / 65,536
    // Each value is the one before times 50,000 / 65,536, rounded down: 37,207 gives 28,386. After
    // 16,522 the next would be 12,605, which is already slow enough to be set to 0.
    const std::int32_t glide[] = {28386, 21656, 16522, 0};
    for (std::int32_t v : glide) {
        Tic();
        EXPECT_EQ(pp->xvect, v);
    }
    EXPECT_GT(pp->posx, 1024);
}

// The speed settles at the fixed point of (v + vel x 384) x 50,000 / 65,536: 127 is the largest
// forward speed of one byte; the sampler's walking and running keys give 1,120 and 2,240 facing east.
TEST_F(PlayerMove, WalkingSpeedSettles) {
    // At the settled speed one more tic changes nothing: (156,948 + 127 x 384) x 50,000 / 65,536
    // is 156,948.8, and rounding down gives 156,948 again.
    const struct {
        std::int16_t vel;
        std::int32_t xvect;
    } cases[] = {{127, 156948}, {1120, 1384136}, {2240, 2768276}};
    for (const auto& c : cases) {
        SetUp();
        Tic();
        // Each tic leaves about 0.763 of the gap to the final speed, so after 60 tics less than a
        // ten-millionth of it remains.
        for (int i = 0; i < 60; ++i)
            Tic(0, c.vel);
        std::int32_t x = pp->posx;
        Tic(0, c.vel);
        EXPECT_EQ(pp->xvect, c.xvect) << c.vel;
        // 156,948 >> 14 is 9 units a tic, slow enough to stay within the first room. The other two
        // speeds, 84 and 168 units a tic, cover enough ground in 60 tics to reach the steps, so
        // their distance isn't compared.
        if (c.vel == 127) {
            EXPECT_EQ(pp->posx - x, c.xvect >> 14);
        }
        EXPECT_TRUE(pp->Flags & PLF_MOVED);
        EXPECT_EQ(User[pp->PlayerSprite]->Rot, &sg_PlayerNinjaRun);
        TearDown();
    }
}

TEST_F(PlayerMove, WadingLowersTheFrictionByTheDepth) {
    sector[0].extra |= 0x1;
    GetSectUser(0)->depth = 20;
    for (int i = 0; i < 3; ++i)
        Tic();
    ASSERT_EQ(pp->WadeDepth, 20);
    Tic(0, 127);
    EXPECT_EQ(pp->xvect, 35718); // 48,768 x (50,000 - 20 x 100) / 65,536
    std::int32_t x = pp->posx;
    for (int i = 0; i < 10; ++i)
        Tic(0, 1120);
    EXPECT_GT(pp->posx, x + 500) << "he wades on";
    // The floor is at 0 and a depth unit is 256 in z, so the 20 units put the bottom at 5,120,
    // downward being positive.
    EXPECT_EQ(pp->loz, 20 * 256) << "standing on the bottom, below the surface";
    // Only the flag is cleared and the depth of 20 stays in the sector data, so the wading must
    // end because of the flag.
    sector[0].extra &= ~0x1; // the water is gone
    Tic(0, 1120);
    EXPECT_EQ(pp->WadeDepth, 0);
    EXPECT_EQ(pp->DoPlayerAction, DoPlayerRun);
    // The sector data made by GetSectUser is released here because the fixture's TearDown doesn't
    // do it.
    SectUserTerminate();
}

TEST_F(PlayerMove, LookUpReturnsTowardLevelAndStopsShortAbove) {
    Tic();
    Tic(SK_LOOK_UP);
    EXPECT_EQ(pp->horizbase, 116);
    // Each tic takes off a quarter of the distance to 100, rounded down: 16 / 4 brings 116 to 112,
    // then 12 / 4 gives 109. At 103 the quarter of 3 is 0, so the view stays there and the
    // recentring flag stays set.
    for (std::int32_t h : {112, 109, 107, 106, 105, 104, 103, 103}) {
        Tic();
        EXPECT_EQ(pp->horizbase, h);
    }
    EXPECT_TRUE(pp->Flags & PLF_RECENTRE);
    // The view is stuck at 103, so it is centred first; looking down then starts from 100 and
    // gives 84.
    Tic(SK_CENTER_VIEW);
    Tic(SK_LOOK_DOWN);
    EXPECT_EQ(pp->horizbase, 84);
    // Below level the distance is negative, and rounding down makes the step larger: at 91 a
    // quarter of -9 becomes -3, giving 94. The last step from 99 is therefore still 1, and 100 is
    // reached exactly.
    for (std::int32_t h : {88, 91, 94, 96, 97, 98, 99, 100, 100}) {
        Tic();
        EXPECT_EQ(pp->horizbase, h);
    }
    EXPECT_FALSE(pp->Flags & PLF_RECENTRE);
    EXPECT_EQ(pp->horiz, 100);
}

TEST_F(PlayerMove, AimingHoldsThePitch) {
    Tic();
    for (int i = 0; i < 3; ++i)
        Tic(SK_AIM_UP);
    for (int i = 0; i < 5; ++i)
        Tic();
    // Three presses of 8 each raise the view from 100 to 124. Unlike looking, aiming starts no
    // return in the idle tics.
    EXPECT_EQ(pp->horizbase, 124);
}

struct JumpCase {
    bool held;
    std::int32_t rise;     // highest eye above standing
    int top_tic, land_tic; // tics after the one that starts the jump
};

TEST_F(PlayerMove, JumpHeightsAndLandingTic) {
    const JumpCase cases[] = {{true, 16278, 13, 27}, {false, 8478, 9, 20}};
    for (const JumpCase& c : cases) {
        SetUp();
        Tic();
        // This tic starts the jump and isn't counted in the expected tics; the loop counts from
        // the next one.
        Tic(SK_JUMP);
        ASSERT_EQ(pp->DoPlayerAction, DoPlayerJump);
        std::int32_t top = pp->posz;
        int top_tic = 0, tic = 0;
        while (pp->DoPlayerAction != DoPlayerRun && tic < 100) {
            Tic(c.held ? SK_JUMP : 0);
            ++tic;
            // Higher means a smaller z. The strict comparison keeps the first tic at the top if
            // the height stays the same for longer.
            if (pp->posz < top) top = pp->posz, top_tic = tic;
        }
        EXPECT_EQ(-PLAYER_HEIGHT - top, c.rise) << c.held;
        EXPECT_EQ(top_tic, c.top_tic) << c.held;
        EXPECT_EQ(tic, c.land_tic) << c.held;
        EXPECT_EQ(Health(), 100);
    }
}

TEST_F(PlayerMove, HeldJumpDoesNotRepeat) {
    Tic();
    Tic(SK_JUMP);
    // The key is held right through the landing, so the tic after it shows that a held key starts
    // no second jump. Only a tic without the key makes it work again.
    while (pp->DoPlayerAction != DoPlayerRun)
        Tic(SK_JUMP);
    Tic(SK_JUMP);
    EXPECT_EQ(pp->DoPlayerAction, DoPlayerRun);
    Tic();
    Tic(SK_JUMP);
    EXPECT_EQ(pp->DoPlayerAction, DoPlayerJump);
}

struct FallCase {
    std::int32_t height; // eye above standing height at the start of the fall
    bool thud, hurt_cry; // the landing sound and the cry of a hurting fall
    std::int16_t health; // after landing
    bool dead;
};

TEST_F(PlayerMove, FallDamageByHeight) {
    // Landing speeds: 13,839 lands at 1,000 (silent), 13,840 at 1,024 (the first thud); 52,039 at
    // 1,720 (no loss), 52,040 at 1,744 (the first point); 320,879 at 3,976 (56 lost), 320,880 at 4,000.
    const FallCase cases[] = {{13839, false, false, 100, false}, {13840, true, false, 100, false},
                              {52039, true, true, 100, false},   {52040, true, true, 99, false},
                              {100000, true, true, 86, false},   {320879, true, true, 44, false},
                              {320880, true, true, 0, true}};
    // The heights come in pairs one unit apart, on either side of a limit. The speed grows by 24 a
    // tic, so that one unit can cost a further tic of falling and raise the landing speed from
    // 1,000 to 1,024, for example.
    for (const FallCase& c : cases) {
        SetUp();
        Tic();
        HearSounds();
        // He is lifted and the fall begun by hand, so the height is exact and no step or jump
        // plays a part. Of these heights, 52,039 is the one that brings the cry without any loss
        // of health.
        pp->posz = -PLAYER_HEIGHT - c.height;
        pp->jump_speed = 256;
        DoPlayerBeginFall(pp);
        std::set<std::int32_t> heard;
        for (int i = 0; i < 200 && pp->DoPlayerAction == DoPlayerFall; ++i) {
            // The sounds are read after every tic, because one heard early may be off the list by
            // the time he lands.
            Tic();
            Listen(heard);
        }
        EXPECT_EQ(heard.count(57) == 1, c.thud) << c.height;
        EXPECT_EQ(heard.count(257) == 1, c.hurt_cry) << c.height;
        EXPECT_EQ(Health(), c.health) << c.height;
        EXPECT_EQ((pp->Flags & PLF_DEAD) != 0, c.dead) << c.height;
        if (!c.dead) {
            EXPECT_EQ(pp->DoPlayerAction, DoPlayerRun) << c.height;
        }
        TearDown();
    }
}

TEST_F(PlayerMove, CrawlLowersTheEyeUntilReleased) {
    Tic();
    for (int i = 0; i < 30; ++i)
        Tic(SK_CRAWL);
    EXPECT_EQ(pp->DoPlayerAction, DoPlayerCrawl);
    EXPECT_TRUE(pp->Flags & PLF_CRAWLING);
    // 0xb000 is 45,056, less than the 50,000 of running, so more speed is lost in each tic.
    EXPECT_EQ(pp->friction, 0xb000);
    // The eye moves toward its height by degrees and may stop just short, so a few units of
    // difference are allowed.
    EXPECT_NEAR(pp->posz, -PLAYER_CRAWL_HEIGHT, 8);
    EXPECT_EQ(User[pp->PlayerSprite]->Rot, &sg_PlayerNinjaCrawl);
    for (int i = 0; i < 30; ++i)
        Tic();
    EXPECT_EQ(pp->DoPlayerAction, DoPlayerRun);
    EXPECT_FALSE(pp->Flags & PLF_CRAWLING);
    EXPECT_NEAR(pp->posz, -PLAYER_HEIGHT, 8);
}

TEST_F(PlayerMove, CrouchLockKeepsCrawlingUntilPressedAgain) {
    Tic();
    Tic(SK_CRAWL_LOCK);
    // The idle tics show that the lock holds without the key, and they also release it, so that
    // the second press counts.
    for (int i = 0; i < 5; ++i)
        Tic();
    EXPECT_EQ(pp->DoPlayerAction, DoPlayerCrawl);
    Tic(SK_CRAWL_LOCK);
    EXPECT_EQ(pp->DoPlayerAction, DoPlayerRun);
}

TEST_F(PlayerMove, ClimbsALowStepAndIsStoppedByAHighOne) {
    Tic();
    // At 9 units a tic, 700 tics are enough for some 6,300 units, more than the 5,120 from the
    // start to step C, so he must have been stopped there.
    for (int i = 0; i < 700; ++i)
        Tic(0, 127);
    EXPECT_EQ(pp->cursectnum, 1);
    EXPECT_NEAR(pp->posz, -0x1000 - PLAYER_HEIGHT, 8);
    EXPECT_LT(pp->posx, 6144);
    EXPECT_GT(pp->posx, 6144 - 300);
    EXPECT_EQ(Health(), 100);
}

TEST_F(PlayerMove, SlidesAlongAWall) {
    Start(1024, 400, 0);
    Tic();
    // He faces east, so a negative sideways speed takes him toward smaller y. The 400 units are
    // covered well within 60 tics, and he comes to rest a little short of the wall.
    for (int i = 0; i < 60; ++i)
        Tic(0, 0, -127); // straight at the wall y = 0
    std::int32_t y = pp->posy;
    EXPECT_GT(y, 0);
    EXPECT_LT(y, 300);
    for (int i = 0; i < 20; ++i)
        Tic(0, 60, -127); // into the wall and along it
    // The push into the wall must not move him at all in y, while the forward part of the same
    // input still carries him east.
    EXPECT_EQ(pp->posy, y);
    EXPECT_GT(pp->posx, 1024 + 50);
}

TEST_F(PlayerMove, WalkingOffAnEdgeFallsWithoutHurt) {
    Start(7000, 2048, 2);
    Tic();
    // He walks backward, 856 units to the edge and then down 0x2400, or 9,216. That is less than
    // the 13,840 at which a landing is first heard in FallDamageByHeight. In 200 tics he covers at
    // most 1,800 units, so he can't reach the far end of B.
    for (int i = 0; i < 200; ++i)
        Tic(0, -127);
    EXPECT_EQ(pp->cursectnum, 1);
    EXPECT_EQ(Health(), 100);
    EXPECT_EQ(pp->DoPlayerAction, DoPlayerRun);
}

// A teleporter room and a far room holding its destination marker, which faces south.
class Teleporter : public PlayerMove {
  protected:
    std::int16_t from_ = -1, to_ = -1, marker_ = -1;
    void SetUp() override {
        PlayerMove::SetUp();
        // The base class has already built its steps and started a player, so the map is emptied
        // and Start is called again for the new rooms.
        clear_map();
        from_ = add_box(0, 0, 2048, 2048, CEILING, 0);
        // The rooms don't touch, so only the teleporter can take him from one to the other.
        to_ = add_box(10000, 0, 12048, 2048, CEILING, 0);
        sector[from_].extra |= SECTFX_WARP_SECTOR;
        std::int16_t send = add_sprite(from_, 1024, 1024, 0, 2307, WARP_TELEPORTER, 1);
        marker_ = add_sprite(to_, 11000, 1000, 0, 2307, WARP_TELEPORTER, 1);
        sprite[marker_].owner = 1; // receives only
        sprite[marker_].ang = 512;
        change_sprite_stat(send, STAT_WARP);
        change_sprite_stat(marker_, STAT_WARP);
        Start(1100, 1000, from_);
        pp->lastcursectnum = pp->cursectnum; // starting in the teleporter sets off no warp
        Tic();
    }
};

TEST_F(Teleporter, ArrivesAtTheMarkerAndStandsStillForTenTics) {
    HearSounds();
    // One tic of walking gives him speed, without which the check for 0 after the arrival would
    // prove nothing.
    Tic(0, 127);
    DoPlayerWarpTeleporter(pp);
    EXPECT_EQ(pp->posx, 11000);
    EXPECT_EQ(pp->posy, 1000);
    EXPECT_EQ(pp->posz, -PLAYER_HEIGHT);
    EXPECT_EQ(pp->pang, 512);
    EXPECT_EQ(pp->cursectnum, to_);
    EXPECT_EQ(pp->xvect, 0);
    EXPECT_TRUE(pp->Flags2 & PF2_TELEPORTED);
    std::set<std::int32_t> heard;
    Listen(heard);
    EXPECT_EQ(heard.count(207), 1u);
    EXPECT_GE(headspritestat[4], 0) << "the flash";
    int tics = 0;
    // Forward is held during the whole pause to show that the input is ignored. The limit of 40
    // ends the loop if the pause never does.
    while (pp->DoPlayerAction == DoPlayerTeleportPause && tics < 40) {
        Tic(0, 127);
        ++tics;
        // Equal sector numbers keep the arrival from counting as a new entry, as at the start of
        // the fixture.
        EXPECT_EQ(pp->lastcursectnum, pp->cursectnum);
    }
    EXPECT_EQ(tics, 10);
    EXPECT_EQ(pp->posx, 11000) << "no walking during the pause";
    EXPECT_EQ(pp->DoPlayerAction, DoPlayerRun);
    EXPECT_FALSE(pp->Flags2 & PF2_TELEPORTED);
}

TEST_F(Teleporter, AMarkerWithClipdistOneKeepsTheOffsetWithoutAPause) {
    sprite[marker_].clipdist = 1;
    DoPlayerWarpTeleporter(pp);
    // The sending marker is at (1024, 1024) and the player at (1100, 1000), so he keeps his offset
    // of 76 and -24 and arrives at (11076, 976). His angle stays 0 and doesn't become the marker's
    // 512.
    EXPECT_EQ(pp->posx, 11000 + 1100 - 1024);
    EXPECT_EQ(pp->posy, 1000 + 1000 - 1024);
    EXPECT_EQ(pp->pang, 0);
    EXPECT_EQ(pp->DoPlayerAction, DoPlayerRun);
    EXPECT_TRUE(pp->Flags2 & PF2_TELEPORTED);
    EXPECT_LT(headspritestat[4], 0) << "no flash";
}

TEST_F(Teleporter, ArrivingCrushesAPlayerStandingThere) {
    numplayers = 2;
    // The players form a list that ends with -1, so 0 leads to 1 and 1 ends it. The sprites are
    // set up again afterwards to give the second player a body that can be crushed.
    connectpoint2[0] = 1;
    connectpoint2[1] = -1;
    InitAllPlayerSprites();
    PLAYER* other = &Player[1];
    other->cursectnum = to_;
    DoPlayerWarpTeleporter(pp);
    EXPECT_TRUE(other->Flags & PLF_DEAD);
    // The killer is recorded as a body sprite, not as a player number.
    EXPECT_EQ(other->Killer, pp->PlayerSprite);
    EXPECT_FALSE(pp->Flags & PLF_DEAD);
    // The list and the count are globals that TearDown leaves alone, so the single-player values
    // are put back here.
    connectpoint2[0] = -1;
    numplayers = 1;
}

TEST_F(PlayerMove, AnIdlePlayerLowersHisWeaponAfterThirtySeconds) {
    Tic();
    for (int i = 0; i < 1000; ++i)
        Tic();
    // Without the new start the 1,000 idle tics before would count too, and the weapon would go
    // down long before the next 1,200 are over. Those 1,200 are thirty seconds at 40 tics a
    // second, and the tic after them lowers it.
    Tic(0, 127); // any input starts the count again
    for (int i = 0; i < 1200; ++i)
        Tic();
    EXPECT_FALSE(pp->Flags & PLF_WEAPON_DOWN);
    Tic();
    EXPECT_TRUE(pp->Flags & PLF_WEAPON_DOWN);
}

TEST_F(PlayerMove, MessageLinesCountDownAndScrollTowardTheirRow) {
    struct Case {
        std::int32_t bot, goal;
        std::int8_t border;
        std::int32_t after;
    } cases[] = {
        {130, 142, 3, 131}, {142, 130, 3, 141}, {142, 142, 3, 142}, {100, 142, 3, 142}, {130, 142, 4, 142}};
    // At border 3 a short way is scrolled by one row a call, 130 to 131. A long way, 100 to 142,
    // is jumped at once, and at border 4 even the short one is.
    for (const Case& c : cases) {
        quotebot = c.bot, quotebotgoal = c.goal;
        gs.BorderNum = c.border;
        UpdateScrollingMessages();
        // The unary plus turns the 8-bit value into an int, which prints as a number and not as a
        // character.
        EXPECT_EQ(quotebot, c.after) << c.bot << " to " << c.goal << " at border " << +c.border;
    }
    user_quote_time[0] = 2;
    user_quote_time[1] = 0;
    // Two calls count the first line down from 2 to 0. The third shows that neither line goes
    // below 0.
    UpdateScrollingMessages();
    UpdateScrollingMessages();
    UpdateScrollingMessages();
    EXPECT_EQ(user_quote_time[0], 0);
    EXPECT_EQ(user_quote_time[1], 0);
    gs.BorderNum = 0;
}

TEST_F(PlayerMove, TheBodyHasACopyBelowTheWaterLineOfADiveArea) {
    sector[0].extra |= 0x80;
    pp->DoPlayerAction = DoPlayerDive;
    pp->posz = 0x400 - 0xa00; // the body's bottom 0x400 below the surface
    UpdatePlayerSprite(pp);
    ASSERT_GE(pp->PlayerUnderSprite, 0);
    const spritetype& copy = sprite[pp->PlayerUnderSprite];
    // The copy is as far below the ceiling of its sector as the body's bottom is below the water
    // surface, here 0x400.
    EXPECT_EQ(copy.z, sector[copy.sectnum].ceilingz + 0x400);
    EXPECT_EQ(copy.picnum, sprite[pp->PlayerSprite].picnum);
    // Sharing the same state keeps the copy in the same animation frame as the body.
    EXPECT_EQ(User[pp->PlayerUnderSprite]->State, User[pp->PlayerSprite]->State);
    // The body's bottom is now exactly at 0, level with the surface, and that already counts as
    // out. Both the sprite number and the pointer have to be cleared, so that nothing refers to
    // the removed copy.
    pp->posz = -0xa00; // out of the water
    UpdatePlayerSprite(pp);
    EXPECT_EQ(pp->PlayerUnderSprite, -1);
    EXPECT_EQ(pp->UnderSpriteP, nullptr);
}

TEST_F(PlayerMove, TheBodyAnimatesByItsGroups) {
    const std::int16_t body = pp->PlayerSprite;
    USER* u = User[body];
    NewStateGroup(body, &sg_PlayerNinjaRun);
    STATE* first = u->State;
    for (int i = 0; i < 19; ++i) {
        PlayerStateControl(body);
        EXPECT_EQ(sprite[body].picnum, 1094) << "rotation 0's first picture";
    }
    EXPECT_EQ(u->State, first) << "four frames of 14 in 57 clock units: the footprint calls take none";
    // 19 calls of 3 clock units make 57, and a full round is 4 x 14 = 56. The animation is
    // therefore back in its first frame with one unit spent.
    EXPECT_EQ(u->Tics, 1);

    int dummy = 0;
    // Only the address is meant to be compared, to make the current weapon equal to entry 13.
    // There is just an int behind it, so code called from here must not read it as a panel sprite.
    pp->CurWpn = pp->Wpn[13] = reinterpret_cast<PANEL_SPRITE*>(&dummy); // the sword in hand
    DoPlayerSpriteThrow(pp);
    EXPECT_EQ(u->Rot, &sg_PlayerNinjaSword);
    DoPlayerSpriteThrow(pp);
    EXPECT_EQ(u->Rot, &sg_PlayerNinjaPunch) << "a second swing while the first still shows";
    for (int i = 0; i < 12; ++i)
        PlayerStateControl(body);
    EXPECT_EQ(u->Rot, &sg_PlayerNinjaStand) << "back to standing after the swing";
    pp->Flags |= PLF_CRAWLING;
    DoPlayerSpriteThrow(pp);
    EXPECT_EQ(u->Rot, &sg_PlayerNinjaStand) << "no swing while crawling";
    // The int ends with this test, so the pointers to it must not stay behind in the player.
    pp->CurWpn = pp->Wpn[13] = nullptr;

    NewStateGroup(body, &sg_PlayerDeath);
    // 200 calls are 600 clock units; the last frame has to hold and not start over.
    for (int i = 0; i < 200; ++i)
        PlayerStateControl(body);
    EXPECT_EQ(u->State->Pic, 1160) << "the death ends holding its last frame";
}

} // namespace
