// The rippers: the jump-speed picks, the quick leap off a player or an enemy, the big ripper's wall
// grab out of reach of its target, the smooth scaling and the stand over a killed player.
#include "game/actors/actors_fixture.h"

#include "game/actors/ninja.h"
#include "game/actors/ripper.h"
#include "game/actors/ripper2.h"
#include "game/actors/move.h"

namespace actors_test {
namespace {

// Each test starts with one square room whose floor is at z 0. As z grows downward, its ceiling at
// -262144 is high overhead and stays out of the way of the jumps. The set-up gives the three
// pictures a height of 64, so sprite tops and heights do not depend on loaded art. The tests then
// call the rippers' move functions directly and read the result from the sprite and its User
// record.
class Rippers : public Actors {
  protected:
    void SetUp() override {
        Actors::SetUp();
        // tilesizy is global, so the old heights are kept and put back in TearDown.
        for (int pic : {1580, 4320, 4096}) {
            saved_[pic] = tilesizy[pic];
            tilesizy[pic] = 64;
        }
        room_ = add_box(0, 0, 8192, 8192, -262144, 0);
    }
    void TearDown() override {
        for (auto [pic, size] : saved_)
            tilesizy[pic] = size;
        Actors::TearDown();
    }
    // Only picture 1580 gets the small ripper's set-up; any other number gets the big one's.
    std::int16_t Placed(std::int16_t pic, std::int32_t x = 4096, std::int32_t y = 4096) {
        std::int16_t i = add_sprite(room_, x, y, 0, pic, 0, 0);
        if (pic == 1580)
            SetupRipper(i);
        else
            SetupRipper2(i);
        return i;
    }
    std::map<int, std::int16_t> saved_;
    std::int16_t room_ = 0;
};

TEST_F(Rippers, PickJumpSpeedTakesTheFirstSpeedWhoseJumpTopsTheHeightBy20) {
    std::int16_t r = Placed(1580);
    // Jump heights at gravity 8: -600 84, -700 114, -800 150, -900 189, -1000 234.
    struct Case {
        std::int16_t height, speed;
    };
    // The cases sit on both sides of each switch. 63 + 20 = 83 is under the 84 of speed -600,
    // while 64 + 20 = 84 only equals it, so the next speed is taken.
    for (const Case& c : {Case{0, -600}, Case{63, -600}, Case{64, -700}, Case{93, -700}, Case{94, -800},
                          Case{168, -900}, Case{169, -1000}}) {
        EXPECT_EQ(PickJumpSpeed(r, c.height), c.speed) << c.height;
        EXPECT_EQ(User[r]->jump_speed, c.speed);
        EXPECT_EQ(User[r]->jump_grav, 8);
    }
}

TEST_F(Rippers, PickJumpMaxSpeedWeakensTheLeapUnderALowCeiling) {
    std::int16_t r = Placed(1580);
    const std::int32_t top = SpriteTopZ(sprite[r]);
    struct Case {
        std::int32_t ceiling; // relative to the top
        std::int16_t speed;
    };
    // -400 rises 37 units (9472), -300 21 (5376); the apex must stay 4096 below the ceiling.
    // Under the lowest it tries -400, -300 and -200 and gives up at -100.
    for (const Case& c : {Case{-20000, -400}, Case{-9473 - 4096, -400}, Case{-9472 - 4096, -300},
                          Case{-5376 - 4096, -200}, Case{0, -100}}) {
        // The apex needs more than 4096 of room. A ceiling at -9473 - 4096 leaves -400 just 4097,
        // but one unit lower leaves exactly 4096 and the pick drops to -300.
        User[r]->hiz = top + c.ceiling;
        EXPECT_EQ(PickJumpMaxSpeed(r, -400), c.speed) << c.ceiling;
    }
}

TEST_F(Rippers, ALandingOnANinjaLeapsAgainAtOnceButNotOnAPlainSprite) {
    for (bool enemy : {true, false}) {
        std::int16_t r = Placed(1580);
        std::int16_t under = add_sprite(room_, 4096, 4096, 0, 4096, 0, 0);
        if (enemy) SetupNinja(under);
        User[r]->ActorActionFunc = nullptr;
        DoActorZrange(r);
        // This must follow DoActorZrange, so that the sprite set here by hand is the one
        // DoRipperMove finds underfoot.
        User[r]->lo_sp = &sprite[under];
        DoRipperMove(r);
        EXPECT_EQ(User[r]->Rot == &sg_RipperJumpAttack, enemy);
        if (enemy) {
            EXPECT_EQ(User[r]->Tics, 30);
        }
        // Both go before the next round, which puts its own pair on the same spot.
        KillSprite(r);
        KillSprite(under);
    }
}

TEST_F(Rippers, ABigRipperFarBelowItsTargetGrabsNoWall) {
    struct Case {
        std::int32_t below;
        bool hangs;
    };
    for (const Case& c : {Case{64000, true}, Case{64001, false}}) {
        PlacePlayer(room_, 4096, 4096);
        // The ripper stands 300 units from the east wall at x 8192, and angle 0 points straight at
        // it.
        std::int16_t r = Placed(4320, 8192 - 300, 2048);
        sprite[r].ang = 0; // at the east wall
        User[r]->tgt_sp = Player[0].SpriteP;
        // Subtracting puts the target above the ripper. A gap of 64000 still allows the grab and
        // one unit more does not.
        Player[0].SpriteP->z = sprite[r].z - c.below;
        DoRipper2MoveHang(r);
        // The move must hit the wall in both cases, so that the height alone decides whether the
        // ripper hangs.
        EXPECT_EQ(User[r]->ret & 0xC000, 0x8000) << "the wall stops it";
        EXPECT_EQ(User[r]->Rot == &sg_Ripper2Hang, c.hangs) << c.below;
        if (c.hangs) {
            EXPECT_EQ(sprite[r].ang, 0) << "faces the wall";
        }
        KillSprite(r);
    }
}

TEST_F(Rippers, ScalingStopsAtTheFirstStepThatWouldPassTheTarget) {
    std::int16_t r = Placed(1580);
    struct Case {
        std::uint8_t from;
        std::int16_t to, speed;
        std::uint8_t ends;
        int steps;
    };
    for (const Case& c : {Case{64, 32, -64, 32, 22}, Case{32, 64, 64, 63, 22}}) {
        sprite[r].xrepeat = sprite[r].yrepeat = c.from;
        // scale_value holds the repeat with eight fraction bits. Speed 64 moves it by 384 a step,
        // so 21 steps cover 8064 of the 8192 between 32 and 64, and the 22nd would pass the
        // target. Shrinking therefore rests at 8320, which is repeat 32, and growing at 16256,
        // which is still 63.
        User[r]->scale_value = static_cast<std::int16_t>(c.from * 256);
        User[r]->scale_tgt = c.to;
        User[r]->scale_speed = c.speed;
        int steps = 0;
        // A finished scaling clears scale_speed; the limit of 100 keeps a scaling that never ends
        // from hanging the test.
        while (User[r]->scale_speed && steps < 100) {
            DoScaleSprite(r);
            ++steps;
        }
        EXPECT_EQ(sprite[r].xrepeat, c.ends);
        EXPECT_EQ(sprite[r].yrepeat, c.ends);
        EXPECT_EQ(steps, c.steps);
    }
}

TEST_F(Rippers, AfterKillingAPlayerARipperStandsOverHim720UnitsThenRuns) {
    struct Case {
        std::int16_t pic;
        int (*rip)(std::int16_t);
        int (*stand)(std::int16_t);
        STATE_GROUP *heart, *run;
    };
    for (const Case& c :
         {Case{1580, DoRipperRipHeart, DoRipperStandHeart, &sg_RipperHeart, &sg_RipperRun},
          Case{4320, DoRipper2RipHeart, DoRipper2StandHeart, &sg_Ripper2Heart, &sg_Ripper2Run}}) {
        PlacePlayer(room_, 1024, 4096);
        std::int16_t r = Placed(c.pic);
        User[r]->tgt_sp = Player[0].SpriteP;
        // The player starts out facing west, away from the ripper, which stands due east of him at
        // the same y. Angle 0 afterwards shows that the rip turned him round.
        Player[0].SpriteP->ang = 1024;
        c.rip(r);
        EXPECT_EQ(User[r]->Rot, c.heart);
        EXPECT_EQ(Player[0].SpriteP->ang, 0) << "the victim faces the ripper";
        // Each call counts 6 units. After 119 calls the count is 714, still short of 720, and the
        // next call reaches it.
        for (int k = 0; k < 119; ++k)
            c.stand(r);
        EXPECT_EQ(User[r]->Rot, c.heart) << c.pic;
        c.stand(r);
        EXPECT_EQ(User[r]->Rot, c.run) << c.pic;
        KillSprite(r);
    }
}

} // namespace
} // namespace actors_test
