// Sector-object scaling and match events: the scale match by active type, the scale runs to their
// ends, and the event that changes an object's speed and spin by its match sprite.
#include "game/world/morph.h"

#include "game/world/track.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Each test works on SectorObject[0], set to match 4, a scale range of -100 to 100 and a speed of
// 20, with no match sprite. SectorObjectReset runs on both sides of a test because the array is
// global and would carry its state into the next one.
class Scaling : public testing::Test {
  protected:
    void SetUp() override {
        SectorObjectReset();
        so.pivot_x = so.pivot_y = 0;
        so.match = 4;
        so.match_sprite = -1;
        so.scale_dist_min = -100, so.scale_dist_max = 100, so.scale_speed = 20;
        so.flags = 0;
    }
    void TearDown() override { SectorObjectReset(); }
    // Steps the scaling until it stops or n steps have passed.
    void Scale(int n) {
        // Type 1 is the stopped state. The bound n ends the loop even when the scaling never
        // stops.
        for (int k = 0; k < n && so.scale_type != 1; ++k)
            ScaleSectorObject(&so);
    }
    SECTOR_OBJECT& so = SectorObject[0];
};

TEST_F(Scaling, ARunOnceMatchAtTheMaximumShrinksToTheMinimumThenGrowsBack) {
    // The object already stands at its maximum, so the match has to turn the speed from 20 to -20;
    // after the stop at -100 the second match turns it back.
    so.scale_active_type = 2, so.scale_type = 0, so.scale_dist = 100;
    DoSectorObjectSetScale(4);
    EXPECT_TRUE(so.flags & SOBJ_DYNAMIC);
    EXPECT_EQ(so.pre_move_hook, ScaleSectorObject);
    EXPECT_EQ(so.scale_type, 2);
    EXPECT_EQ(so.scale_speed, -20);
    Scale(50);
    EXPECT_EQ(so.scale_type, 1) << "stopped";
    EXPECT_EQ(so.scale_dist, -100);
    DoSectorObjectSetScale(4);
    EXPECT_EQ(so.scale_speed, 20);
    Scale(50);
    EXPECT_EQ(so.scale_dist, 100);
    DoSectorObjectSetScale(5);
    EXPECT_EQ(so.scale_type, 1) << "another match leaves it alone";
}

TEST_F(Scaling, BouncingMatchesStopAndRestart) {
    // With the type equal to the active type, a match stops the object; a match on a stopped one
    // puts the active type back.
    for (std::int16_t type : {3, 4}) {
        so.scale_active_type = type, so.scale_type = type, so.scale_dist = 0;
        DoSectorObjectSetScale(4);
        EXPECT_EQ(so.scale_type, 1) << type;
        DoSectorObjectSetScale(4);
        EXPECT_EQ(so.scale_type, type) << type;
    }
    // 90 + 20 would be 110, past the maximum.
    so.scale_type = 4, so.scale_dist = 90, so.scale_speed = 20;
    ScaleSectorObject(&so);
    EXPECT_EQ(so.scale_dist, 100) << "held at the end";
    EXPECT_EQ(so.scale_speed, -20) << "and turned back";
}

TEST_F(Scaling, ToggleEventWithTheBitSetClearsItAndSubtracts) {
    std::memset(sprite, 0, sizeof(spritetype));
    spritetype& s = sprite[0];
    // The amounts come from the match sprite: clipdist 4 for the spin (10 - 4 = 6) and the high
    // byte of zvel, 0x03, for the speed (1000 - 3 = 997).
    s.extra = 0x100, s.clipdist = 4, s.zvel = 0x0300;
    so.match_sprite = 0;
    so.spin_speed = 10, so.vel = 1000, so.vel_tgt = 500, so.dir = 1;
    DoSOevent(4, -1);
    EXPECT_EQ(s.extra & 0x100, 0);
    EXPECT_EQ(so.spin_speed, 6);
    EXPECT_EQ(so.vel, 997);
    // This drops 0x100 as well. State 1 adds the same amounts, so the spin goes from 6 to 10 and
    // the target speed from 500 to 503.
    s.extra = 0x40 | 0x80;
    DoSOevent(4, 1);
    EXPECT_EQ(so.spin_speed, 10);
    EXPECT_EQ(so.vel_tgt, 503) << "extra 0x40 changes the target speed";
    EXPECT_EQ(so.dir, -1) << "extra 0x80 reverses";
}

TEST_F(Scaling, AnEventRestartsAnObjectStoppedByItsWaitPoint) {
    so.flags = SOBJ_WAIT_FOR_EVENT, so.save_vel = 2048, so.save_spin_speed = 0, so.vel = 0;
    DoSOevent(4, 1);
    EXPECT_FALSE(so.flags & SOBJ_WAIT_FOR_EVENT);
    EXPECT_EQ(so.vel, 2048);
    so.flags = SOBJ_WAIT_FOR_EVENT, so.save_vel = 0, so.vel = 0;
    DoSOevent(4, 1);
    EXPECT_TRUE(so.flags & SOBJ_WAIT_FOR_EVENT) << "nothing saved to restart with";
}

// An object whose pivot lies in no sector (a damaged map) has no main sector: its floor is left alone.
TEST_F(Scaling, AMorphOfAnObjectWithoutAMainSectorLeavesTheWorldAlone) {
    so.op_main_sector = -1;
    so.morph_wall_point = 0;
    so.morph_z_speed = 1;
    for (void (*morph)(SECTOR_OBJECT*) : {MorphTornado, MorphFloor, SpikeFloor}) {
        std::int32_t z = so.morph_z;
        morph(&so);
        EXPECT_NE(so.morph_z, z) << "the heave still runs";
    }
}

} // namespace
