// The decal rings: each full ring recycles its oldest mark, refusals leave nothing, and a killed
// sprite leaves no slot behind that could later kill its number's next owner.
#include "tests/game/weapons/weapons_fixture.h"

namespace weapons_test {
namespace {

// Fills the fixed-size rings that hold decals and debris, then checks which sprite is given up
// when a ring comes round. The rings outlive a single test, so SetUp empties them each time; that
// is why the first mark is expected back on the call after a ring is full. A queue function that
// refuses returns -1. Marks go on the room's walls or its floor, and refusals are provoked by
// changing the flags of the wall or sector.
class Queue : public Weapons {
  protected:
    void SetUp() override {
        Weapons::SetUp();
        QueueReset();
    }
    // A sprite with a record whose last move hit the room's first wall.
    std::int16_t StarAtWall() {
        std::int16_t s = Weapon(2049, 8000, 0);
        // The stored result of a move: 0x8000 marks a wall hit and the low bits hold the wall's
        // number.
        User[s]->ret = 0x8000 | sector[room].wallptr;
        return s;
    }
};

TEST_F(Queue, TheThirtyThirdStarMovesTheFirst) {
    std::int16_t first = QueueStar(StarAtWall());
    ASSERT_GE(first, 0);
    EXPECT_EQ(sprite[first].statnum, STAT_STAR_QUEUE);
    EXPECT_EQ(User[first], nullptr) << "a stuck star keeps no record";
    // Starts at 1 because first already fills a slot; 31 more make 32, and the star after them
    // takes the first slot again.
    for (int i = 1; i < 32; ++i)
        QueueStar(StarAtWall());
    std::int16_t s = StarAtWall();
    sprite[s].x = 7000, sprite[s].y = 1234;
    EXPECT_EQ(QueueStar(s), first);
    EXPECT_EQ(sprite[first].y, 1234);
    EXPECT_GE(sprite[s].statnum, MAXSTATUS) << "the new star is killed";
}

TEST_F(Queue, TheSixtyFifthHoleReusesTheFirst) {
    std::int16_t w = sector[room].wallptr;
    std::int16_t first = QueueHole(room, w, 0, -8100, -4096);
    ASSERT_GE(first, 0);
    EXPECT_EQ(sprite[first].picnum, 2151);
    EXPECT_EQ(sprite[first].cstat & 0x151, 0x50) << "a one-sided wall sprite that neither blocks nor is hit";
    EXPECT_EQ(sprite[first].ang, 512) << "the top wall runs east; the hole faces south into the room";
    EXPECT_GT(sprite[first].y, -8100) << "pushed off the wall";
    for (int i = 1; i < 64; ++i)
        QueueHole(room, w, 100 * i - 3000, -8100, -4096);
    EXPECT_EQ(QueueHole(room, w, 500, -8100, -2048), first);
    EXPECT_EQ(sprite[first].x, 500);
}

TEST_F(Queue, NoHoleOnAWallThatTakesNothing) {
    struct Case {
        const char* what;
        std::int16_t extra, cstat;
        bool two_sided;
    } cases[] = {
        {"extra 0x80", 0x80, 0, false},
        {"a blocking masked wall", 0, 0x11, true},
    };
    std::int16_t w = sector[room].wallptr;
    for (const Case& c : cases) {
        wall[w].extra = c.extra;
        wall[w].cstat = c.cstat;
        // Pointing nextsector at the room itself is enough to make the wall count as two-sided.
        // Cstat 0x11 is blocking plus masked in Build, and further down the same value no longer
        // prevents a hole once nextsector is -1.
        wall[w].nextsector = c.two_sided ? room : -1;
        EXPECT_EQ(QueueHole(room, w, 0, -8100, -4096), -1) << c.what;
    }
    wall[w].nextsector = -1;
    wall[w].cstat = 0x11;
    wall[w].extra = 0;
    EXPECT_GE(QueueHole(room, w, 0, -8100, -4096), 0) << "a one-sided wall takes holes whatever its cstat";
}

TEST_F(Queue, ThirtyTwoFootprintsAfterAPoolRemoveIt) {
    PLAYER* pp = Body();
    std::int16_t body = pp->PlayerSprite;
    std::int16_t pool = QueueFloorBlood(body);
    ASSERT_GE(pool, 0);
    EXPECT_EQ(sprite[pool].statnum, STAT_SKIP4);
    EXPECT_EQ(sprite[pool].z, sprite[body].z + 256);
    pp->FootprintsLeft = 40;
    // Pool and footprints share a ring of 32: these 31 fill the remaining slots and the next one
    // lands on the pool's. 40 prints less 32 leaves the 8 checked below.
    for (int i = 0; i < 31; ++i)
        QueueFootPrint(body);
    EXPECT_EQ(sprite[pool].statnum, STAT_SKIP4) << "31 footprints leave it";
    QueueFootPrint(body);
    EXPECT_EQ(headspritestat[STAT_SKIP4], -1) << "the pool is gone";
    EXPECT_EQ(pp->FootprintsLeft, 8);
}

TEST_F(Queue, FloorMarksAreRefusedWhereTheSectorForbidsThem) {
    PLAYER* pp = Body();
    // Each value but the last is a single bit that refuses on its own. 0x1040 pairs 0x1000 with
    // 0x40, while 0x1000 by itself is let through below.
    for (std::int16_t extra : {0x1, 0x8, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1040}) {
        sector[room].extra = extra;
        EXPECT_EQ(QueueFloorBlood(pp->PlayerSprite), -1) << std::hex << extra;
        EXPECT_EQ(QueueFootPrint(pp->PlayerSprite), -1) << std::hex << extra;
    }
    sector[room].extra = 0x1000;
    EXPECT_GE(QueueFloorBlood(pp->PlayerSprite), 0) << "a sector object's floor alone takes blood";
}

TEST_F(Queue, ThePoolGrowsGivesBloodyFeetAndIsSpent) {
    PLAYER* pp = Body();
    std::int16_t pool = QueueFloorBlood(pp->PlayerSprite);
    int grew = 0;
    // A repeat of 4 is the size at which the pool is spent; the cap of 200 calls keeps a pool that
    // fails to shrink from hanging the test.
    for (; grew < 200 && sprite[pool].xrepeat != 4; ++grew)
        DoFloorBlood(pool);
    EXPECT_EQ(sprite[pool].yrepeat, 4) << "spent";
    EXPECT_EQ(FootMode, 1);
    EXPECT_GE(pp->FootprintsLeft, 3);
    EXPECT_LE(pp->FootprintsLeft, 12);
}

TEST_F(Queue, TheSeventeenthBodyReplacesTheFirst) {
    PLAYER* pp = Body();
    std::int16_t body = pp->PlayerSprite;
    std::int16_t first = -1;
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(QueueLoKeshs(body), body);
        // QueueLoKeshs returns the body it was given and not the new mark, so the mark has to be
        // read from the ring's first slot.
        if (i == 0) first = LoKeshsQueue.slot[0];
    }
    ASSERT_GE(first, 0);
    EXPECT_EQ(sprite[first].extra & 0x2000, 0x2000) << "a body can be broken";
    sprite[body].x = 3000;
    QueueLoKeshs(body);
    EXPECT_EQ(LoKeshsQueue.slot[0], first);
    EXPECT_EQ(sprite[first].x, 3000);
}

TEST_F(Queue, WallBloodNeedsAWallWithinReach) {
    PLAYER* pp = Body(100, 100, 0, 0);
    EXPECT_EQ(QueueWallBlood(pp->PlayerSprite, 0), -1) << "8192 from the east wall";
    sprite[pp->PlayerSprite].x = 8100; // near enough that a steep trace meets the wall before the floor
    std::int16_t mark = QueueWallBlood(pp->PlayerSprite, 0);
    ASSERT_GE(mark, 0);
    EXPECT_EQ(sprite[mark].ang, 1024) << "the east wall runs south; its mark faces west";
    EXPECT_EQ(sprite[mark].yvel, sector[room].wallptr + 1);
    DoWallBlood(mark);
    EXPECT_EQ(sprite[mark].yrepeat, 41);
}

TEST_F(Queue, GenericDebrisIsRecycledAndBreakablePicturesStayHittable) {
    std::int16_t first = QueueGeneric(Weapon(2152), 2152);
    ASSERT_GE(first, 0);
    EXPECT_EQ(sprite[first].statnum, STAT_DEAD_BODY);
    EXPECT_EQ(User[first], nullptr);
    std::int16_t lung = QueueGeneric(Weapon(903), 901);
    EXPECT_EQ(sprite[lung].statnum, STAT_DEFAULT);
    EXPECT_EQ(sprite[lung].cstat & 0x4100, 0x4100);
    // Starts at 2 because the first piece and the lung hold two slots already; 30 more fill the
    // ring.
    for (int i = 2; i < 32; ++i)
        QueueGeneric(Weapon(2152), 2153);
    EXPECT_EQ(QueueGeneric(Weapon(2152), 2155), first);
    EXPECT_EQ(sprite[first].picnum, 2155);
    sector[room].extra = 0x400;
    std::int16_t s = Weapon(2152);
    EXPECT_EQ(QueueGeneric(s, 2152), -1) << "no debris in liquid";
    EXPECT_GE(sprite[s].statnum, MAXSTATUS) << "the refused piece is killed";
}

TEST_F(Queue, DeletingSpritesEmptiesTheirSlotsOnly) {
    std::int16_t star = QueueStar(StarAtWall());
    auto before = StarQueue;
    SpriteQueueDelete(static_cast<std::int16_t>(star + 100));
    EXPECT_EQ(StarQueue.slot, before.slot) << "a sprite in no ring changes nothing";
    EXPECT_EQ(StarQueue.head, before.head);
    KillSprite(star);
    EXPECT_EQ(StarQueue.slot[0], -1) << "a killed star leaves its slot";
    // The number, reused by an unrelated sprite, survives the ring coming round.
    std::int16_t reused = Weapon(1024);
    // The rest depends on a freed number being handed out again at once; if it weren't, the checks
    // below would prove nothing.
    ASSERT_EQ(reused, star);
    // 40 stars run past the first slot of a 32-slot ring, where the old number would still stand
    // if killing the star hadn't emptied it.
    for (int i = 0; i < 40; ++i)
        QueueStar(StarAtWall());
    EXPECT_LT(sprite[reused].statnum, MAXSTATUS);
    EXPECT_EQ(sprite[reused].statnum, STAT_MISSILE);
}

} // namespace
} // namespace weapons_test
