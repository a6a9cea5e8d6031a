// Breakables: the two tables, the level-start marks, and walls and sprites breaking by their rows and
// by user descriptors.
#include "tests/game/world/movers.h"
#include "game/weapons/weapon.h"
#include "game/world/break.h"
#include "game/world/tags.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace world_test;

namespace {

struct Thrown {
    std::string routine;
    std::int16_t sprite;
    const BREAK_INFO* row; // GlobBreakInfo during the call
};
std::vector<Thrown> thrown;

// The row is captured here because GlobBreakInfo is null again by the time a break has returned.
void Watch(const char* routine, std::int16_t SpriteNum) {
    thrown.push_back({routine, SpriteNum, GlobBreakInfo});
}

// SetUp sorts the break tables ahead of any lookup and builds two adjoining rooms, but leaves
// LevelSetup() to each test, so that the objects a test adds are there when the level is marked.
class Breakables : public Movers {
  protected:
    std::int16_t west = -1, east = -1; // two rooms sharing a wall
    void SetUp() override {
        Movers::SetUp();
        SortBreakInfo();
        thrown.clear();
        weapon_stand_in_watch = Watch;
        west = add_box(0, 0, 1024, 1024, -16384, 0);
        east = add_box(1024, 0, 2048, 1024, -16384, 0);
    }
    void TearDown() override { weapon_stand_in_watch = nullptr; }
    // add_box starts with the north wall, so the next one is the west room's east side at x =
    // 1024.
    std::int16_t SharedWall() const { return static_cast<std::int16_t>(sector[west].wallptr + 1); }
    // The sprite lands in list 0 and, by default, has the blocking bit, which some rows demand.
    std::int16_t Breakable(std::int16_t picnum, std::int16_t cstat = 0x1) {
        std::int16_t i = add_sprite(west, 512, 512, 0, picnum, 0, 0);
        sprite[i].cstat = cstat;
        return i;
    }
    // The sprays thrown so far, told apart by where their pieces (list 6) start.
    static int Throws() {
        // Pieces of one spray share a start point, so distinct points are counted. Two sprays from
        // the same point would count as one, and the pieces must not have moved yet.
        std::vector<std::pair<std::int32_t, std::int32_t>> starts;
        for (std::int16_t i = headspritestat[STAT_SKIP4]; i >= 0; i = nextspritestat[i])
            if (std::find(starts.begin(), starts.end(), std::pair{sprite[i].x, sprite[i].y}) == starts.end())
                starts.push_back({sprite[i].x, sprite[i].y});
        return static_cast<int>(starts.size());
    }
    // The picture of the first piece thrown, -1 for none.
    static std::int16_t FirstPiece() {
        std::int16_t first = -1;
        // New sprites enter at the head of the list, so the last one reached is the oldest.
        for (std::int16_t i = headspritestat[STAT_SKIP4]; i >= 0; i = nextspritestat[i])
            first = sprite[i].picnum;
        return first;
    }
};

TEST_F(Breakables, TablesHoldThePartsValuesAndTakeTheFirstOfTwoRows) {
    struct Case {
        bool is_wall;
        std::int16_t picnum, breaknum, shrap_type, flags, shrap_amount;
    };
    // A breaknum of -1 stands for a row without a broken picture. Flag bits combine: 0x23 on
    // picture 5063 is 0x20, 0x2 and 0x1 together, and the break test further down shows their
    // effects.
    const Case cases[] = {
        {true, 742, 3589, 15, 0, 0},      {true, 60, -1, 8, 0x2, 0},     {true, 1, 3593, 8, 0, 0},
        {true, 253, 255, 1, 0, 0},        {true, 283, 4974, 8, 0, 0},    {true, 5089, 5095, 18, 0, 0},
        {false, 5063, 4947, 19, 0x23, 0}, {false, 646, -1, 8, 0x2, 0},   {false, 663, -1, 8, 0x2, 0},
        {false, 664, -1, 8, 0x2, 0},      {false, 3571, -1, 12, 0xD, 0}, {false, 418, -1, 13, 0x12, 5},
        {false, 593, 608, 1, 0x1, 0},     {false, 138, -1, 13, 0x2, 0},  {false, 5205, -1, 11, 0x3, 0},
    };
    for (const Case& c : cases) {
        const BREAK_INFO* row = c.is_wall ? FindWallBreakInfo(c.picnum) : FindSpriteBreakInfo(c.picnum);
        ASSERT_NE(row, nullptr) << c.picnum;
        EXPECT_EQ(row->picnum, c.picnum);
        EXPECT_EQ(row->breaknum, c.breaknum) << c.picnum;
        EXPECT_EQ(row->shrap_type, c.shrap_type) << c.picnum;
        EXPECT_EQ(row->flags, c.flags) << c.picnum;
        EXPECT_EQ(row->shrap_amount, c.shrap_amount) << c.picnum;
    }
    for (std::int16_t pic = 2700; pic <= 2705; ++pic) {
        const BREAK_INFO* row = FindSpriteBreakInfo(pic);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->breaknum, -1);
        EXPECT_TRUE(row->flags & BF_KILL);
    }
    EXPECT_EQ(FindWallBreakInfo(2), nullptr);
    // 5063 has a row and its neighbour 5064 has none: a lookup takes exact pictures only, and a
    // miss, a negative number included, gives null.
    EXPECT_EQ(FindSpriteBreakInfo(5064), nullptr);
    EXPECT_EQ(FindSpriteBreakInfo(-1), nullptr);
}

TEST_F(Breakables, GlassBreaksInItsOverPictureOnBothSides) {
    for (std::int16_t over : {742, 60}) {
        SCOPED_TRACE(over);
        // The second pass needs a fresh map; emptying the sprite lists also drops the first pass's
        // debris, so the count of one throw holds again.
        clear_map();
        thrown.clear();
        west = add_box(0, 0, 1024, 1024, -16384, 0);
        east = add_box(1024, 0, 2048, 1024, -16384, 0);
        std::int16_t w = SharedWall();
        std::memset(gotpic, 0, sizeof gotpic);
        LevelSetup();
        std::int16_t other = wall[w].nextwall;
        ASSERT_GE(other, 0);
        // LevelSetup() ran while these walls were still plain, so each side is dressed as glass
        // and set up by hand.
        for (std::int16_t side : {w, other}) {
            wall[side].overpicnum = over;
            // The bits are masked, blocking and hitscan; the break has to clear the last two on
            // both sides.
            wall[side].cstat = 0x10 | 0x1 | 0x40;
            SetupWallForBreak(&wall[side]);
            EXPECT_EQ(wall[side].lotag, 307);
            EXPECT_TRUE(wall[side].extra & WALLFX_DONT_STICK);
        }
        // Only one side is hit, yet the loop below expects both sides changed and a single spray.
        EXPECT_TRUE(HitBreakWall(&wall[w], 1024, 512, -8192, 0, 0));
        ASSERT_EQ(Throws(), 1);
        EXPECT_EQ(FirstPiece(), over == 742 ? 2530 : 3888) << "coins, or metal: the row's kind";
        EXPECT_EQ(GlobBreakInfo, nullptr);
        for (std::int16_t side : {w, other}) {
            EXPECT_EQ(wall[side].lotag, 0);
            EXPECT_EQ(wall[side].cstat & 0x41, 0) << "stops blocking";
            if (over == 742) {
                EXPECT_EQ(wall[side].overpicnum, 3589);
                EXPECT_TRUE(wall[side].cstat & 0x10);
            } else {
                // The row for 60 has no broken picture, so the over picture is cleared and the
                // mask bit goes with it; 742 keeps its mask and shows 3589.
                EXPECT_EQ(wall[side].overpicnum, 0);
                EXPECT_EQ(wall[side].cstat & 0x71, 0) << "fully open";
            }
        }
    }
}

TEST_F(Breakables, PlainWallsTakeTheBrokenPictureOr594AndSetUpMarksThePrecache) {
    std::int16_t north = sector[west].wallptr, south = static_cast<std::int16_t>(sector[west].wallptr + 2);
    wall[north].picnum = 742;
    wall[south].picnum = 60;
    std::memset(gotpic, 0, sizeof gotpic);
    LevelSetup();
    EXPECT_EQ(wall[north].lotag, 307);
    // gotpic holds one bit per picture: 3589 is bit 5 of byte 448. Setup marks the broken picture
    // in advance, before it is ever drawn.
    EXPECT_TRUE(gotpic[3589 >> 3] & (1 << (3589 & 7)));
    EXPECT_TRUE(HitBreakWall(&wall[north], 0, 0, 0, 0, 0));
    EXPECT_TRUE(HitBreakWall(&wall[south], 0, 0, 0, 0, 0));
    EXPECT_EQ(wall[north].picnum, 3589);
    EXPECT_EQ(wall[south].picnum, 594);
    // Both hits pass the same zero coordinates, so two separate start points show that debris is
    // placed from the wall and not from the hit.
    EXPECT_EQ(Throws(), 2);
}

TEST_F(Breakables, DebrisStartsInsideTheWallsSectorOrIsSkipped) {
    std::int16_t sectnum, ang;
    std::int32_t x, y, z = 123;
    // The north wall of the west room: its normal points south into the room, 128 units in.
    EXPECT_TRUE(WallBreakPosition(sector[west].wallptr, &sectnum, &x, &y, &z, &ang));
    // Angle 512 is a quarter turn, towards positive y. The point is the wall's middle, x = 512,
    // moved 128 into the room, with z halfway between -16384 and 0 in place of the 123 put in
    // before.
    EXPECT_EQ(ang, 512);
    EXPECT_EQ(sectnum, west);
    EXPECT_EQ(x, 512);
    EXPECT_EQ(y, 128);
    EXPECT_EQ(z, -8192);
    // A room narrower than 128: the point lies in no sector; the wall still breaks.
    std::int16_t thin = add_box(4000, 0, 4100, 1024, -16384, 0);
    // This is the east wall at x = 4100, so the point would fall at 3972, beyond the west wall at
    // 4000.
    std::int16_t w = static_cast<std::int16_t>(sector[thin].wallptr + 1);
    wall[w].picnum = 742;
    LevelSetup();
    EXPECT_FALSE(WallBreakPosition(w, &sectnum, &x, &y, &z, &ang));
    // On failure x holds this marker value, and HitBreakWall then changes the picture without
    // throwing anything.
    EXPECT_EQ(x, 0x7FFFFFFF);
    EXPECT_TRUE(HitBreakWall(&wall[w], 4100, 512, -8192, 0, 0));
    EXPECT_EQ(wall[w].picnum, 3589);
    EXPECT_EQ(Throws(), 0);
}

TEST_F(Breakables, SpritesBreakByTheirRowAndTheWeaponsToughness) {
    constexpr std::int16_t WEAK = 0, ROCKET = 2017;
    struct Case {
        std::int16_t picnum, weapon;
        bool gone;
        std::int16_t picture_after;
        bool still_breakable;
        int throws;
    };
    const Case cases[] = {
        {593, WEAK, false, 608, false, 1},    // tough, weak weapon, a broken picture
        {5063, WEAK, false, 4947, true, 1},   // the same with 0x20: stays breakable
        {689, WEAK, false, 689, true, 0},     // tough without a broken picture: nothing
        {689, ROCKET, true, 689, false, 1},   // a strong weapon breaks it
        {5063, ROCKET, true, 5063, false, 1}, // 0x2: goes though it has a broken picture
        {2700, WEAK, true, 2700, false, 1},   // vanishes
        {253, WEAK, false, 255, false, 1},    // changes picture and stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picnum);
        thrown.clear();
        // Debris of the previous case is removed first, so Throws() counts this case alone.
        for (std::int16_t k = headspritestat[STAT_SKIP4], next; k >= 0; k = next) {
            next = nextspritestat[k];
            KillSprite(k);
        }
        std::int16_t i = Breakable(c.picnum);
        LevelSetup();
        // Setup marks a breakable sprite with 0x2000 in extra and adds 0x4100 to its cstat; losing
        // the 0x2000 is how a used-up sprite is recognised later.
        ASSERT_TRUE(sprite[i].extra & 0x2000);
        EXPECT_EQ(sprite[i].cstat & 0x4100, 0x4100);
        EXPECT_EQ(HitBreakSprite(i, c.weapon), c.gone);
        EXPECT_EQ(Throws(), c.throws);
        EXPECT_EQ(GlobBreakInfo, nullptr);
        EXPECT_EQ((sprite[i].extra & 0x2000) != 0, c.still_breakable);
        if (c.gone) {
            // A sprite that goes is made invisible at once and moved to list 48, so its index
            // stays valid for these checks.
            EXPECT_TRUE(sprite[i].cstat & 0x8000);
            EXPECT_EQ(sprite[i].statnum, 48) << "removed at the end of the actor pass";
        } else {
            EXPECT_EQ(sprite[i].picnum, c.picture_after);
        }
        // LevelSetup() runs again for the next case and must not find this sprite.
        KillSprite(i);
    }
    // The broken strip stops blocking.
    std::int16_t strip = Breakable(2777);
    LevelSetup();
    HitBreakSprite(strip, ROCKET);
    EXPECT_EQ(sprite[strip].picnum, 3683);
    EXPECT_EQ(sprite[strip].cstat & 0x101, 0);
}

TEST_F(Breakables, ShotTriggersAndNonBlockingSpritesOfBlockOnlyRowsStayWhole) {
    std::int16_t trigger = Breakable(282);
    sprite[trigger].lotag = 257;
    std::int16_t loose = Breakable(369, 0);
    std::int16_t blocking = Breakable(369, 0x1);
    // Three answers are told apart: null for a sprite that is not to be broken at all,
    // BREAK_NOT_BLOCKING for one whose row demands blocking, and otherwise the row itself. The
    // first two leave the sprite unmarked.
    EXPECT_EQ(SetupSpriteForBreak(&sprite[trigger]), nullptr);
    EXPECT_EQ(SetupSpriteForBreak(&sprite[loose]), BREAK_NOT_BLOCKING);
    EXPECT_EQ(SetupSpriteForBreak(&sprite[blocking]), FindSpriteBreakInfo(369));
    EXPECT_EQ(sprite[trigger].extra, 0);
    EXPECT_EQ(sprite[loose].extra, 0);
    EXPECT_EQ(sprite[loose].cstat, 0);
    EXPECT_EQ(sprite[blocking].extra, 0x4000) << "a burnable row";
}

TEST_F(Breakables, UserBreakablesStepThroughTheirDamagePicturesThenStop) {
    add_marker(west, 100, 100, 0, 132, 7); // the descriptor: ends as 102 in three steps
    // The marker is the only sprite so far, so it is the head of list 0.
    std::int16_t d = headspritestat[0];
    sprite[d].xvel = 102;
    // The count of 3 goes in the high byte. The low byte stays 0; the next test varies it as the
    // kind of ending.
    sprite[d].zvel = 3 << 8;
    std::int16_t s = Breakable(100);
    sprite[s].extra = 0x40;
    sprite[s].hitag = 132;
    // A sprite names its descriptor by lotag, while the wall below uses its hitag for the same
    // match 7.
    sprite[s].lotag = 7;
    std::int16_t w = sector[west].wallptr;
    wall[w].picnum = 100;
    wall[w].hitag = 7;
    LevelSetup();
    ASSERT_EQ(sprite[d].statnum, 45);
    EXPECT_TRUE(sprite[s].extra & 0x2000);
    struct Hit {
        std::int16_t picture;
        bool done;
    };
    // From 100 the hits give 101 and 102, each returning false; the third keeps 102 and returns
    // true. The wall is hit once per round and must stay in step.
    for (const Hit& h : {Hit{101, false}, Hit{102, false}, Hit{102, true}}) {
        EXPECT_EQ(HitBreakSprite(s, 0), h.done);
        HitBreakWall(&wall[w], 0, 0, 0, 0, 0);
        EXPECT_EQ(sprite[s].picnum, h.picture);
        EXPECT_EQ(wall[w].picnum, h.picture);
    }
    // One that hits do not break.
    sprite[s].extra |= 0x80;
    sprite[s].picnum = 100;
    EXPECT_FALSE(HitBreakSprite(s, 0));
    EXPECT_EQ(sprite[s].picnum, 100);
}

TEST_F(Breakables, UserWallsEndByTheDescriptorsKind) {
    struct Case {
        std::int16_t kind, picture_after, cstat_after;
    };
    // Kind 0 takes the last picture and keeps its cstat, kind 1 keeps its picture but loses all of
    // 0x51, and kind 2 takes the last picture and keeps only the mask bit 0x10.
    for (const Case& c : {Case{0, 102, 0x51}, Case{1, 100, 0x00}, Case{2, 102, 0x10}}) {
        SCOPED_TRACE(c.kind);
        std::int16_t d = add_marker(west, 100, 100, 0, 132, 7);
        sprite[d].xvel = 102;
        sprite[d].zvel = c.kind;
        std::int16_t w = SharedWall();
        LevelSetup();
        // The wall is dressed again in each round, after setup, since the previous break changed
        // its picture, tags and cstat.
        wall[w].picnum = 100;
        wall[w].hitag = 7;
        wall[w].lotag = 5;
        wall[w].cstat = 0x51;
        EXPECT_TRUE(HitBreakWall(&wall[w], 0, 0, 0, 0, 0));
        EXPECT_EQ(wall[w].picnum, c.picture_after);
        EXPECT_EQ(wall[w].cstat, c.cstat_after);
        EXPECT_EQ(wall[w].hitag, 0);
        EXPECT_EQ(wall[wall[w].nextwall].lotag, 0);
        // The next round adds a descriptor with the same match 7, so this one must be gone for the
        // new kind to be the one found.
        KillSprite(d);
    }
}

TEST_F(Breakables, AUserSpriteWithoutDescriptorBroadcastsItsMatchAndGoes) {
    std::int16_t spot = add_marker(east, 1500, 500, 0, 133, 9); // a quake spot answers the match
    sprite[spot].xvel = 1;
    std::int16_t s = Breakable(100);
    sprite[s].extra = 0x40;
    sprite[s].hitag = 132;
    // No descriptor carries the match 9. The quake spot does, so the break falls back to sending
    // the match out.
    sprite[s].lotag = 9;
    LevelSetup();
    EXPECT_TRUE(HitBreakSprite(s, 0));
    EXPECT_EQ(sprite[s].statnum, 48);
    EXPECT_GE(headspritestat[STAT_QUAKE_ON], 0) << "the broadcast reached the quake spot";
}

TEST_F(Breakables, AHitActorThrowsOnceAndStays) {
    // The state names itself as its successor, so the actor holds picture 282; it is static
    // because the record refers to it.
    static STATE still[1] = {{282, 0, nullptr, &still[0], nullptr}};
    std::int16_t s = Breakable(282);
    LevelSetup();
    USER* u = SpawnUser(s, 0, still);
    // Any routine that is not null makes the sprite count as a live actor, which is why the hit
    // returns false and the picture stays.
    u->ActorActionFunc = [](std::int16_t) { return 0; };
    EXPECT_FALSE(HitBreakSprite(s, 0));
    EXPECT_EQ(Throws(), 1);
    EXPECT_EQ(FirstPiece(), 1562) << "an actor's own debris, no break row: drips";
    EXPECT_FALSE(sprite[s].extra & 0x2000);
    EXPECT_EQ(sprite[s].picnum, 282);
    EXPECT_EQ(sprite[s].statnum, STAT_MISC) << "its pieces thrown, it moves to list 1";
    // A null actor (no routine) breaks by the table; one outside list 0 dies through its suicide.
    u->ActorActionFunc = nullptr;
    // Outside the lists of plain sprites the removal goes through SetSuicide, which the hook
    // records as the last call.
    change_sprite_stat(s, 2);
    EXPECT_TRUE(HitBreakSprite(s, 0));
    ASSERT_EQ(thrown.back().routine, "SetSuicide");
    EXPECT_EQ(thrown.back().sprite, s);
}

TEST_F(Breakables, NegativeHitagsLinkWallsAndSpritesBothWays) {
    std::int16_t w = sector[west].wallptr;
    wall[w].picnum = 60;
    // Equal negative hitags form a pair: -5 joins this wall to the sprite, -6 joins the second
    // wall to the actor. One pair is broken from the sprite's side, the other from the wall's.
    wall[w].hitag = -5;
    std::int16_t s = Breakable(282);
    sprite[s].hitag = -5;
    std::int16_t w2 = static_cast<std::int16_t>(sector[east].wallptr);
    wall[w2].picnum = 742;
    wall[w2].hitag = -6;
    std::int16_t actor = add_sprite(east, 1500, 500, 0, 4096, -6, 0);
    LevelSetup();
    // The actor is moved after LevelSetup(), so that it is in list 2 when its wall breaks.
    change_sprite_stat(actor, 2);
    EXPECT_TRUE(HitBreakSprite(s, 0));
    EXPECT_EQ(wall[w].picnum, 594) << "the sprite broke its linked wall";
    EXPECT_EQ(wall[w].hitag, 0);
    EXPECT_TRUE(HitBreakWall(&wall[w2], 0, 0, 0, 0, 0));
    // MAXSTATUS is the status of a freed sprite slot, so the actor was deleted outright rather
    // than parked in list 48.
    EXPECT_EQ(sprite[actor].statnum, MAXSTATUS) << "the wall removed its linked actor";
}

} // namespace
