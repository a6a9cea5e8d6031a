// Actor and missile movement against small maps: refused steps at ledges, the sky's hit code, the
// ground missile's half step, the touch test's edge, the grating's slide and silent warps.
#include "game/actors/actors_fixture.h"

#include "game/actors/move.h"
#include "game/world/tags.h"

namespace actors_test {
namespace {

class Movement : public Actors {
  protected:
    // A sprite with a record, centred on z, of clip size 4.
    std::int16_t Mover(std::int16_t sect, std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t stat) {
        std::int16_t i = Actor(sect, x, y, stat);
        sprite[i].z = z;
        sprite[i].clipdist = 4;
        return i;
    }
    // Walks the status list from its head; a negative index ends it, so an empty list gives 0.
    static int Count(std::int16_t stat) {
        int n = 0;
        for (std::int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i])
            ++n;
        return n;
    }
};

TEST_F(Movement, AWalkingActorStopsAtALedgeUnlessFalling) {
    std::int16_t top = add_box(0, 0, 1024, 1024, -16384, 0);
    // Z grows downwards, so this floor lies 16384 below the first one. The boxes share the edge at
    // x 1024, and link_walls makes it a passage; otherwise the step would end at a wall and not at
    // a ledge.
    std::int16_t low = add_box(1024, 0, 2048, 1024, -16384, 16384);
    link_walls();
    for (bool falling : {false, true}) {
        std::int16_t i = Mover(top, 1000, 512, 0, STAT_ENEMY);
        USER* u = User[i];
        u->zclip = 12288; // an enemy's clipping point and reach, as its kind sets them
        u->floor_dist = 4096;
        if (falling) u->Flags |= UF_FALLING;
        // The z range must be known before the move: the refused step is expected to restore loz
        // to 0, the upper floor found here.
        DoActorZrange(i);
        // The full step would end near x 1200, well past the edge at 1024. The refused actor must
        // be back at exactly 1000, while the falling one need only be beyond 1100.
        bool moved = move_actor(i, 267, 0, 0); // 200 units east, over the edge
        if (!falling) {
            EXPECT_FALSE(moved);
            EXPECT_EQ(u->ret, -1);
            EXPECT_EQ(sprite[i].x, 1000);
            EXPECT_EQ(sprite[i].sectnum, top);
            EXPECT_EQ(u->loz, 0) << "the z range is put back";
            EXPECT_FALSE(u->Flags & UF_KEEP_LOZ);
        } else {
            EXPECT_TRUE(moved);
            EXPECT_EQ(u->ret, 0);
            EXPECT_GT(sprite[i].x, 1100);
            EXPECT_EQ(sprite[i].sectnum, low);
            EXPECT_TRUE(u->Flags & UF_KEEP_LOZ);
            // TargetDist holds the distance really covered, measured from the starting point, not
            // the distance asked for.
            EXPECT_EQ(u->TargetDist, Distance(1000, 512, sprite[i].x, sprite[i].y));
        }
        KillSprite(i);
    }
}

TEST_F(Movement, AMissileStoppedByAWallAboveASkyCeilingHitsTheSky) {
    std::int16_t s = add_box(0, 0, 1024, 1024, -16384, 0);
    struct Case {
        bool sky;
        std::int32_t kind;
    };
    // The same shot is made twice and only bit 0 of ceilingstat, the sky bit, differs. The missile
    // is at z -20000, higher than the ceiling at -16384, so the wall it meets counts as sky in the
    // second case. The hit code is the kind plus the wall's number.
    for (Case c : {Case{false, HIT_WALL}, Case{true, HIT_PLAX_WALL}}) {
        sector[s].ceilingstat = c.sky ? 1 : 0;
        std::int16_t i = Mover(s, 900, 512, -20000, STAT_MISSILE);
        sprite[i].cstat = 0x80;
        std::int32_t hit = move_missile(i, 8000, 0, 0, -8192, 0, CLIPMASK_MISSILE, 1);
        EXPECT_EQ(hit, c.kind + 1) << "the east wall, number 1";
        KillSprite(i);
    }
}

TEST_F(Movement, AGroundMissilesHalfStepSkipsWallsOnlyWhileItLandsInASector) {
    std::int16_t here = add_box(0, 0, 1024, 1024, -16384, 0);
    std::int16_t apart = add_box(2048, 0, 3072, 1024, -16384, 512); // not joined to here
    struct Case {
        std::int32_t xchange;
        std::int32_t hit;
        std::int16_t sect;
    };
    // Half of 2400 takes the missile from 900 to 2100, inside the separate box, so the walls
    // between don't matter. Half of 800 takes it to 1300, in the gap between 1024 and 2048 where
    // there is no sector, so it is clipped and stops at the east wall.
    for (Case c : {Case{2400, 0, apart}, Case{800, HIT_WALL + 1, here}}) {
        std::int16_t i = Mover(here, 900, 512, -2048, STAT_MISSILE);
        EXPECT_EQ(move_ground_missile(i, c.xchange, 0, 0, 1024, 1024, CLIPMASK_MISSILE, 2), c.hit)
            << c.xchange;
        EXPECT_EQ(sprite[i].sectnum, c.sect);
        if (c.hit == 0) {
            EXPECT_EQ(sprite[i].x, 900 + c.xchange / 2);
            // It began 2048 above a floor at 0. Over the floor at 512 the same height gives z
            // -1536.
            EXPECT_EQ(sprite[i].z, 512 - 2048) << "kept 2,048 above the new floor";
        } else
            EXPECT_LT(sprite[i].x, 1024);
        KillSprite(i);
    }
}

TEST_F(Movement, SpritesTouchUpToTheSumOfTheirRadii) {
    std::int16_t s = add_box(-4096, -4096, 4096, 4096, -16384, 0);
    struct Case {
        std::int32_t dx, dz;
        bool touch;
    };
    // Both limits are inclusive: 440 across still touches and 441 doesn't. Vertically the two
    // reaches of 1024 add up to 2048, and one unit more separates the sprites.
    for (Case c : {Case{440, 0, true}, Case{441, 0, false}, Case{0, -2048, true}, Case{0, -2049, false}}) {
        std::int16_t a = Mover(s, 0, 0, 0, STAT_MISC), b = Mover(s, c.dx, 0, c.dz, STAT_MISC);
        User[a]->overlap_z = User[b]->overlap_z = 1024;
        EXPECT_EQ(SpriteOverlap(a, b), c.touch) << c.dx << " " << c.dz;
        // With a reach of 0 only equal heights overlap. The pair 441 apart passes here although it
        // fails the full test, and the pair at -2048 does the reverse.
        EXPECT_EQ(SpriteOverlapZ(a, b, 0), c.dz == 0) << "no horizontal test, no reach";
        KillSprite(a);
        KillSprite(b);
    }
}

TEST_F(Movement, AGratingSlidesAlongItsQuadrantUntilItsCountRunsOut) {
    std::int16_t s = add_box(-4096, -4096, 4096, 4096, -16384, 0);
    struct Case {
        std::int16_t ang;
        std::int32_t dx, dy;
    };
    // A full turn is 2048, so 0, 512, 1024 and 1536 are the four directions. 1100 isn't one of
    // them and slides as 1024 does, straight along negative x.
    for (Case c : {Case{0, 6, 0}, Case{512, 0, 6}, Case{1100, -6, 0}, Case{1536, 0, -6}}) {
        std::int16_t i = Mover(s, 0, 0, 0, STAT_NO_STATE);
        sprite[i].ang = c.ang;
        sprite[i].hitag = 7;
        // Each call takes 3 from the hitag: 7, 4, 1, -2. The record must still exist before each
        // of the three calls and is freed when the count falls below zero, after 3 * 6 = 18 units
        // of travel.
        for (std::int16_t left : {4, 1, -2}) {
            ASSERT_NE(User[i], nullptr);
            DoGrating(i);
            EXPECT_EQ(sprite[i].hitag, left);
        }
        EXPECT_EQ(sprite[i].x, 3 * c.dx);
        EXPECT_EQ(sprite[i].y, 3 * c.dy);
        EXPECT_EQ(User[i], nullptr) << "freed on the third call";
        EXPECT_EQ(sprite[i].statnum, STAT_DEFAULT) << "the grating stays as map geometry";
        KillSprite(i);
    }
}

TEST_F(Movement, ATeleporterWhoseMarkerHasClipSizeOneMovesTheSpriteSilently) {
    std::int16_t hall = add_box(0, 0, 1024, 1024, -16384, 0);
    std::int16_t pad = add_box(1024, 0, 2048, 1024, -16384, 0);
    // This box is joined to neither of the others, so the sprite can only get here by the warp.
    std::int16_t there = add_box(8192, 0, 9216, 1024, -16384, 0);
    link_walls();
    std::int16_t from = add_marker(pad, 1536, 512, 0, WARP_TELEPORTER, 7);
    std::int16_t to = add_marker(there, 8704, 512, 0, WARP_TELEPORTER, 7);
    // The markers must be placed before this call, which takes them up as the pair that shares tag
    // 7.
    SpriteSetup();
    for (std::uint8_t clip : {1, 0}) {
        sprite[from].clipdist = sprite[to].clipdist = clip;
        // Counted before the move and compared as a difference, so effects left by an earlier
        // round don't matter.
        int effects = Count(STAT_MISSILE);
        std::int16_t i = Mover(hall, 1000, 512, -1024, STAT_MISC);
        move_sprite(i, 267, 0, 0, 1024, 1024, CLIPMASK_ACTOR, 6);
        EXPECT_EQ(sprite[i].sectnum, there) << int(clip);
        // The old position is carried along with the jump, so none of the distance between the
        // pads shows up as movement.
        EXPECT_EQ(User[i]->ox, sprite[i].x);
        EXPECT_EQ(Count(STAT_MISSILE) - effects, clip == 1 ? 0 : 1) << "the teleport flash";
        KillSprite(i);
    }
}

} // namespace
} // namespace actors_test
