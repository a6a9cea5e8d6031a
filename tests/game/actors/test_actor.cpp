// The physics every kind shares, on small maps: deaths by killer, floor damage and crushing, floor
// keeping and swimming, the slide, landings, the two fall families and bodies in liquid.
#include "game/actors/actors_fixture.h"

#include "game/actors/actor.h"
#include "game/actors/ninja.h"
#include "game/weapons/weapon.h"
#include "game/world/vator.h"

#include <string>
#include <vector>

namespace actors_test {
namespace {

// Each test starts with one square room (ceiling -32768, floor 0, z growing downward) and the
// player at (512, 512). Bodies therefore stand at z 0, and a negative z or jump_speed means up.
class Physics : public Actors {
  protected:
    void SetUp() override {
        Actors::SetUp();
        saved_ = tilesizy[4096];
        tilesizy[4096] = 64; // 64 x 46 x 4 = 11,776 high at the ninja's repeat
        room_ = add_box(0, 0, 8192, 8192, -32768, 0);
        PlacePlayer(room_, 512, 512);
        // The hook takes a lambda without captures, so it can reach the list only through the
        // static calls(), not through a member. The list outlives each test, which is why it is
        // cleared here.
        weapon_stand_in_watch = [](const char* routine, std::int16_t) { calls().push_back(routine); };
        calls().clear();
    }
    // The hook and the tile height are globals that outlive the fixture, so both are put back
    // here; otherwise later tests in the same program would see them.
    void TearDown() override {
        weapon_stand_in_watch = nullptr;
        tilesizy[4096] = saved_;
        Actors::TearDown();
    }
    static std::vector<std::string>& calls() {
        static std::vector<std::string> c;
        return c;
    }
    // A ninja set up as the map makes one.
    std::int16_t Ninja(std::int32_t x, std::int32_t y, std::int16_t ang = 0) {
        // The sprite gets tile 4096 and its heading before SetupNinja turns it into an enemy.
        // Tests that want another kind overwrite the record's ID afterwards and keep the ninja's
        // animations.
        std::int16_t i = add_sprite(room_, x, y, 0, 4096, 0, 0);
        sprite[i].ang = ang;
        SetupNinja(i);
        return i;
    }
    // A killer: a sprite whose record has the kind's ID.
    std::int16_t Killer(std::int16_t id, std::int16_t ang, std::int8_t weapon = 0) {
        // The killer goes into the missile list, is given no state, and stays there after the
        // victim is removed, so a walk of that list meets it too.
        std::int16_t i = Actor(room_, 4000, 4000, STAT_MISSILE);
        User[i]->ID = id;
        User[i]->WeaponNum = weapon;
        sprite[i].ang = ang;
        return i;
    }
    std::int16_t room_ = 0, saved_ = 0;
};

TEST_F(Physics, FloorDamageAndCrushingEndInTheEndStateKeepingTheKind) {
    // The two codes go in the argument where the other tests pass a killer's sprite number, so
    // there is no killer whose heading or weapon could be used. That is why heading 300 and the
    // speed must come out unchanged.
    for (std::int16_t code : {WPN_FLOOR_DAMAGE, WPN_CRUSHED}) {
        std::int16_t i = Ninja(2048, 2048, 300);
        std::int32_t xvel = sprite[i].xvel;
        DoActorDie(i, code);
        USER* u = User[i];
        EXPECT_EQ(u->ID, 4096) << code;
        EXPECT_EQ(u->State, u->StateEnd) << code;
        EXPECT_EQ(u->RotNum, 0);
        EXPECT_EQ(sprite[i].statnum, STAT_DEAD_ACTOR);
        // Comparing the masked flags with UF_DEAD checks three things at once: dead is set,
        // jumping and falling are both clear.
        EXPECT_EQ(u->Flags & (UF_DEAD | UF_JUMPING | UF_FALLING), UF_DEAD) << "not thrown";
        // Both bits of 0x4100 have to be set; a plain truth test would pass with just one of them.
        EXPECT_EQ(sprite[i].cstat & 0x4100, 0x4100);
        EXPECT_TRUE(sprite[i].extra & 0x2000);
        EXPECT_EQ(u->floor_dist, 10240);
        EXPECT_EQ(sprite[i].xvel, xvel);
        EXPECT_EQ(sprite[i].ang, 300);
        KillSprite(i);
    }
}

TEST_F(Physics, AnUziBulletStopsAndTurnsItsVictimAwayAndThrowsARipperHigh) {
    struct Case {
        std::int16_t victim_id;
        std::int32_t xvel_factor, lowest, highest;
    };
    // The factor multiplies the starting speed of 100: the ninja's becomes 0, the ripper's 200.
    // The throw is random, so the four seeds sample it and the test checks inclusive bounds rather
    // than one value.
    for (const Case& c : {Case{4096, 0, -34, -10}, Case{1580, 2, -349, -100}}) {
        for (std::int32_t seed : {1, 999, 31337, 65000}) {
            randomseed = seed;
            std::int16_t i = Ninja(2048, 2048);
            User[i]->ID = c.victim_id;
            User[i]->tgt_sp = Player[0].SpriteP; // north-west of it
            sprite[i].xvel = 100;
            DoActorDie(i, Killer(2146, 0));
            const USER* u = User[i];
            EXPECT_EQ(sprite[i].xvel, 100 * c.xvel_factor);
            EXPECT_GE(u->jump_speed, c.lowest);
            EXPECT_LE(u->jump_speed, c.highest);
            EXPECT_TRUE(u->Flags & UF_JUMPING);
            EXPECT_EQ(u->Rot, &sg_NinjaDeathJump);
            EXPECT_EQ(u->ActorActionFunc, nullptr);
            // The player lies at (-1536, -1536) from the victim, which is angle 1280 on the
            // 2048-step circle. Adding 1024 gives 2304, wrapped to 256, directly away from the
            // player. The killer's own heading of 0 would give a different result.
            EXPECT_EQ(sprite[i].ang, (getangle(512 - 2048, 512 - 2048) + 1024) & 2047) << "faces away";
            EXPECT_EQ(u->ID, 0);
            KillSprite(i);
        }
    }
}

TEST_F(Physics, ANinjaKilledByAPlayersBodyWithAWeaponIsSliced) {
    struct Case {
        std::int8_t weapon;
        bool sliced;
    };
    // ID 4096 on the killer stands for a player's body, so only the weapon number differs between
    // the cases: 2 slices, 0 is the fist. The seed is fixed so that both cases start from the same
    // draws.
    for (const Case& c : {Case{2, true}, Case{0, false}}) {
        randomseed = 7;
        calls().clear();
        std::int16_t i = Ninja(2048, 2048);
        DoActorDie(i, Killer(4096, 700, c.weapon));
        const USER* u = User[i];
        EXPECT_EQ(u->State == &s_NinjaDieSliced.s[0][0], c.sliced);
        EXPECT_EQ(u->Flags & UF_JUMPING ? 1 : 0, c.sliced ? 0 : 1) << "only the fist throws the body";
        int fountains = 0;
        // The killer is in this list as well, so a sprite counts only if it has a record, the
        // fountain's ID 2059 and an attachment to this victim. A negative index ends the list.
        for (std::int16_t f = headspritestat[STAT_MISSILE]; f >= 0; f = nextspritestat[f])
            if (User[f] && User[f]->ID == 2059 && User[f]->attach == i) ++fountains;
        EXPECT_EQ(fountains, c.sliced ? 2 : 0) << "blood fountains at the sliced body";
        EXPECT_EQ(sprite[i].ang, 700);
        EXPECT_EQ(u->RotNum, 0);
        KillSprite(i);
    }
}

TEST_F(Physics, MinesKilledByAnUnlistedKillerKeepTheirRotationsAndHeading) {
    // The killer's heading is 900 and its ID 1000. A mine must ignore that heading and stay at 100
    // with its 5 rotations.
    for (std::int16_t id : {817, 820}) {
        std::int16_t i = Ninja(2048, 2048, 100);
        User[i]->ID = id;
        DoActorDie(i, Killer(1000, 900));
        EXPECT_EQ(User[i]->RotNum, 5);
        EXPECT_EQ(sprite[i].ang, 100);
        EXPECT_EQ(User[i]->State, User[i]->StateEnd);
        KillSprite(i);
    }
    // The contrast case: same killer and setup, but an ID that is not a mine's. Rotations drop to
    // 0, the heading becomes 900 and the body is thrown upward.
    std::int16_t i = Ninja(2048, 2048, 100);
    User[i]->ID = 1300;
    DoActorDie(i, Killer(1000, 900));
    EXPECT_EQ(User[i]->RotNum, 0);
    EXPECT_EQ(sprite[i].ang, 900) << "any other victim takes the killer's heading";
    EXPECT_GE(User[i]->jump_speed, -649);
    EXPECT_LE(User[i]->jump_speed, -300);
}

// A damage of 1 per strike leaves the ninja alive through all 50 calls, so a change in Health
// marks a strike. Starting from DamageTics 0, the strikes are 21 calls apart: 1, 22, 43; the next
// would be call 64.
TEST_F(Physics, FloorDamageStrikesOnTheFirstCallThenEveryTwentyFirst) {
    GetSectUser(room_)->damage = 1;
    std::int16_t i = Ninja(2048, 2048);
    User[i]->DamageTics = 0;
    std::vector<int> strikes;
    for (int call = 1; call <= 50; ++call) {
        std::int16_t before = User[i]->Health;
        EXPECT_FALSE(DoActorSectorDamage(i));
        if (User[i]->Health != before) strikes.push_back(call);
    }
    EXPECT_EQ(strikes, (std::vector<int>{1, 22, 43}));
}

TEST_F(Physics, FloorDamageReachesAFlyerOnlyWhereTheWholeSectorHurts) {
    for (bool anywhere : {false, true}) {
        SECT_USER* su = GetSectUser(room_);
        su->damage = 100;
        // The sector's record is shared by both passes, so the flag is written each time, cleared
        // as well as set. The damage of 100 kills in one strike, which makes the return value show
        // whether the damage reached the ninja.
        su->flags = anywhere ? 0x40 : 0;
        std::int16_t i = Ninja(2048, 2048);
        // Raised 8192 above the floor after the setup, so that contact with the floor cannot be
        // the cause of the damage.
        sprite[i].z = -8192;
        EXPECT_EQ(DoActorSectorDamage(i), anywhere);
        EXPECT_EQ(sprite[i].statnum, anywhere ? STAT_DEAD_ACTOR : STAT_ENEMY);
        KillSprite(i);
    }
}

// Ceiling and floor are written straight into the record to make the gap exact. With a height of
// 11,776 the half is 5,888: a gap of 5,888 is survived, and one unit less, 5,887, crushes.
TEST_F(Physics, AGapOfExactlyHalfTheHeightDoesNotCrush) {
    std::int16_t i = Ninja(2048, 2048);
    USER* u = User[i];
    const std::int32_t half = SpriteSizeZ(sprite[i]) / 2;
    u->hi_sectp = u->lo_sectp = &sector[room_];
    u->hiz = -half;
    u->loz = 0;
    EXPECT_FALSE(DoActorSectorDamage(i));
    u->hiz = -half + 1;
    EXPECT_TRUE(DoActorSectorDamage(i));
    EXPECT_EQ(u->Health, 0);
    EXPECT_TRUE(u->Flags & UF_SUICIDE) << "torn to pieces, it goes";
    EXPECT_GE(headspritestat[STAT_SKIP4], 0) << "its pieces fly";
}

TEST_F(Physics, LiquidDeeperThanThirtyFiveIsSwumWithTheCentreAtTheSurface) {
    // The room's floor at z 0 acts as the surface and loz as the bottom, depth x 256 below it. At
    // depth 35 the ninja stands on the bottom at 8,960; at 36 it swims at z 0 instead of going
    // down to 9,216.
    for (std::int16_t depth : {35, 36}) {
        sector[room_].extra |= 0x1;
        GetSectUser(room_)->depth = depth;
        std::int16_t i = Ninja(2048, 2048);
        USER* u = User[i];
        u->loz = depth * 256;
        u->lo_sectp = &sector[room_];
        KeepActorOnFloor(i);
        bool swims = depth > 35;
        EXPECT_EQ((u->Flags & UF_SWIMMING) != 0, swims) << depth;
        EXPECT_EQ((sprite[i].cstat & 0x80) != 0, swims);
        EXPECT_EQ(sprite[i].z, swims ? 0 : depth * 256) << depth;
        EXPECT_EQ(u->Rot, swims ? &sg_NinjaSwim : &sg_NinjaRun);
        EXPECT_EQ(u->oz, sprite[i].z);
        KillSprite(i);
    }
}

// Each pass takes 30 off the speed, six times the given 5: 64 becomes 34, which is still at least
// 20, then 4, which ends the slide. The pass that ends it still returns true.
TEST_F(Physics, ASlideOfSixtyFourSlowingByFiveLastsTwoPasses) {
    std::int16_t i = Ninja(2048, 2048);
    DoActorBeginSlide(i, 0, 64, 5);
    EXPECT_TRUE(DoActorSlide(i));
    EXPECT_EQ(User[i]->slide_vel, 34);
    EXPECT_TRUE(User[i]->Flags & UF_SLIDING);
    EXPECT_TRUE(DoActorSlide(i));
    EXPECT_FALSE(User[i]->Flags & UF_SLIDING) << "4 is below 20";
}

TEST_F(Physics, LandingOnAHeadHopsOffWithoutRunning) {
    std::int16_t other = Ninja(3000, 3000);
    for (bool on_head : {false, true}) {
        std::int16_t i = Ninja(2048, 2048);
        USER* u = User[i];
        // The range search has to come first, because lo_sp and loz are then overwritten by hand
        // and a later search would replace them.
        DoActorZrange(i);
        u->lo_sp = on_head ? &sprite[other] : nullptr;
        u->loz = 0;
        // Only 100 above the floor, so the single DoActorBeginFall call also lands. On the floor
        // the speed shows one gravity step, 200 + 48; on a head it is replaced by a hop of -350.
        sprite[i].z = -100;
        u->jump_speed = 200;
        DoActorBeginFall(i);
        EXPECT_EQ(u->Rot, on_head ? &sg_NinjaJump : &sg_NinjaRun);
        EXPECT_EQ(u->jump_speed, on_head ? -350 : 200 + 48);
        EXPECT_EQ((u->Flags & UF_JUMPING) != 0, on_head);
        KillSprite(i);
    }
}

TEST_F(Physics, ThePlainFallStopsItsClearanceAboveTheFloorTheActorsOnTheFloor) {
    struct Case {
        int (*fall)(std::int16_t);
        std::int32_t stop;
    };
    // Both falls get the same floor at 0 and a floor_dist of 1000. DoFall stops at -1000, while
    // DoActorFall ignores the clearance and stops at 0.
    for (const Case& c : {Case{DoFall, 0 - 1000}, Case{DoActorFall, 0}}) {
        std::int16_t i = Ninja(2048, 2048);
        USER* u = User[i];
        u->loz = 0;
        u->floor_dist = 1000;
        u->Flags |= UF_FALLING;
        sprite[i].z = -20000;
        u->jump_speed = 500;
        u->jump_grav = 8;
        // The limit of 20 steps keeps a fall that does not end from hanging the test; the flag
        // check below then reports it.
        for (int k = 0; k < 20 && (u->Flags & UF_FALLING); ++k)
            c.fall(i);
        EXPECT_EQ(sprite[i].z, c.stop);
        EXPECT_FALSE(u->Flags & UF_FALLING);
        KillSprite(i);
    }
}

TEST_F(Physics, ABodyDriftsInLiquidAndBobsOnlyWhereDeeperThanTen) {
    for (std::int16_t depth : {10, 11}) {
        sector[room_].extra |= 0x1;
        GetSectUser(room_)->depth = depth;
        std::int16_t i = Ninja(2048, 2048);
        DoActorDie(i, WPN_FLOOR_DAMAGE);
        USER* u = User[i];
        DoActorZrange(i);
        // The body is put on the bottom found by the range search, so that any later difference
        // from loz is the bobbing alone.
        sprite[i].z = u->loz;
        const std::int32_t x = sprite[i].x;
        DoActorDebris(i);
        DoActorDebris(i);
        EXPECT_NE(sprite[i].x, x) << "drifts";
        if (depth > 10) {
            // Each of the two calls adds 48 to WaitTics, which serves as the angle into the sine
            // table. At 96 the body is lifted by sintable[96] >> 5, about 148 units. At a depth of
            // 10 the counter stays at 0 and so does the lift.
            EXPECT_EQ(u->WaitTics, 96);
            EXPECT_EQ(sprite[i].z, u->loz - (sintable[96] >> 5));
        } else {
            EXPECT_EQ(u->WaitTics, 0);
            EXPECT_EQ(sprite[i].z, u->loz);
        }
        EXPECT_FALSE(sprite[i].cstat & 0x101);
        KillSprite(i);
    }
}

} // namespace
} // namespace actors_test
