// The effects of hits and deaths: shrapnel sprays by break kind and identity, bouncing pieces
// settling into debris, blood drops, explosions and their blasts, and fire on burning actors.
#include "tests/game/weapons/weapons_fixture.h"

#include "game/world/break.h"

#include <cstring>

namespace weapons_test {
namespace {

// Calls the spawning routines, or one tic's movement routine, directly on hand-placed sprites and
// then reads the outcome from the sprite lists. Flying pieces are looked for in STAT_SKIP4, blood,
// explosions and clouds in STAT_MISSILE, settled debris in STAT_DEAD_BODY, and a removed sprite
// has a statnum of MAXSTATUS or more. New sprites enter a list at its head, so tests that depend
// on spawn order rebuild it by inserting at the front of a vector. SetUp resets the queues after
// the base fixture's own setup, so each test starts with no queued marks.
class Effects : public Weapons {
  protected:
    void SetUp() override {
        Weapons::SetUp();
        QueueReset();
    }
    // Matches the ID in User, not the picture drawn; -1 counts the whole list, including sprites
    // without a User.
    static int Pieces(std::int16_t picnum = -1) {
        int n = 0;
        for (std::int16_t i = headspritestat[STAT_SKIP4]; i >= 0; i = nextspritestat[i])
            n += picnum < 0 || (User[i] && User[i]->ID == picnum);
        return n;
    }
    static void ClearPieces() {
        for (std::int16_t i = headspritestat[STAT_SKIP4], next; i >= 0; i = next) {
            // Read before KillSprite, which takes the sprite off this list and so changes its
            // link.
            next = nextspritestat[i];
            KillSprite(i);
        }
    }
    std::int16_t Missiles(std::int16_t id) const {
        std::int16_t n = 0;
        for (std::int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i])
            n = static_cast<std::int16_t>(n + (User[i] && User[i]->ID == id));
        return n;
    }
};

// The row asks for 4 where the table's first entry has 5, so 4 coins come out while the second
// entry's three metal pieces stay.
TEST_F(Effects, ABreakAmountReplacesTheFirstRowsCountOnly) {
    BREAK_INFO row{0, -1, 15, 0, 4}; // coins: 5 coins and three metal pieces
    std::int16_t parent = Weapon(0);
    // The row reaches SpawnShrap through this global, which the call sets back to null, so it must
    // be set again before each call.
    GlobBreakInfo = &row;
    EXPECT_EQ(SpawnShrap(parent, -1), 1);
    EXPECT_EQ(GlobBreakInfo, nullptr);
    EXPECT_EQ(Pieces(2530), 4);
    EXPECT_EQ(Pieces(3888), 3);
    EXPECT_EQ(ShrapCoins[0].count, 5) << "the static table keeps its count";
    ClearPieces();
    // An amount of zero means no replacement, so the table's own 5 coins return.
    row.shrap_amount = 0;
    GlobBreakInfo = &row;
    SpawnShrap(parent, -1);
    EXPECT_EQ(Pieces(2530), 5);
}

// No break row is set here: the marker itself carries the kind in yvel and the amount in zvel, and
// 200 comes out as 5.
TEST_F(Effects, AMarkersAmountIsCutToFive) {
    std::int16_t m = add_marker(room, 0, 0, -1024, 69, 0);
    SpawnUser(m, 2307, nullptr);
    sprite[m].yvel = 15;  // coins
    sprite[m].zvel = 200; // amount
    EXPECT_EQ(SpawnShrap(m, -1), 1);
    EXPECT_EQ(Pieces(2530), 5);
}

TEST_F(Effects, KindsThatExplodeOrThrowNothingReturnZero) {
    for (std::int16_t kind : {0, 3, 6, 7, 10, 14, 25}) {
        BREAK_INFO row{0, -1, kind, 0, 0};
        GlobBreakInfo = &row;
        EXPECT_EQ(SpawnShrap(Weapon(0), -1), 0) << kind;
        // Takes the burning bits off the total, so any other piece fails; the next line then
        // allows exactly one such bit, for kind 7 alone.
        EXPECT_EQ(Pieces() - Pieces(2010), 0) << kind;
        EXPECT_EQ(Pieces(2010), kind == 7) << "kind 7 also throws a burning bit";
        ClearPieces();
    }
    // ClearPieces empties only STAT_SKIP4, so explosions add up over the loop: one each from kinds
    // 6 and 7.
    EXPECT_EQ(Missiles(3121), 2) << "kinds 6 and 7 make a large explosion";
}

TEST_F(Effects, PiecesAfterALungAreSmallAndDoNotBounce) {
    std::int16_t a = Enemy(0, 0, 1469); // the guardian: gore at size 64
    SpawnShrap(a, -1);
    bool after_lung = false;
    // The list runs newest first: walk it into spawn order.
    std::vector<std::int16_t> order;
    for (std::int16_t i = headspritestat[STAT_SKIP4]; i >= 0; i = nextspritestat[i])
        order.insert(order.begin(), i);
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(sprite[order[0]].picnum, 1670);
    EXPECT_EQ(sprite[order[0]].xrepeat, 26);
    for (std::int16_t i : order) {
        // The first piece with picture 903 sets the flag and is itself checked by the lines below.
        if (sprite[i].picnum == 903) after_lung = true;
        if (after_lung && sprite[i].picnum == 903) {
            EXPECT_EQ(sprite[i].xrepeat, 20);
            // A set UF_BOUNCE means the bounce is already used up, so a piece spawned with it
            // settles at its first landing.
            EXPECT_TRUE(User[i]->Flags & UF_BOUNCE) << "no bounce";
        }
    }
    EXPECT_TRUE(after_lung);
}

TEST_F(Effects, SomeKindsNeverBleed) {
    for (std::int16_t id : {2540, 623, 4768, 4792, 4816, 4840, 5426}) {
        std::int16_t v = Enemy(0, 0, id);
        EXPECT_EQ(SpawnBlood(v, Weapon(2049), 0, 0, 0, 0), 0) << id;
    }
    // Nothing is cleared inside the loop, so one count covers all seven kinds. The serpent that
    // follows shows that the same call does bleed for another kind.
    EXPECT_EQ(Pieces(), 0);
    EXPECT_EQ(SpawnBlood(Enemy(0, 0, 4096), Weapon(1300), 0, 0, 0, 0), 1);
    EXPECT_EQ(Pieces(1562), 4) << "the serpent's four drops";
}

// A shell dropped onto the floor: one bounce with its sound, then debris of its range.
TEST_F(Effects, AShellBouncesOnceThenSettlesAsDebris) {
    struct Case {
        std::int16_t id, lo, hi;
    } cases[] = {{2152, 2152, 2157}, {2180, 2181, 2187}};
    for (const Case& c : cases) {
        std::int16_t s = Actor(room, 0, 0, STAT_SKIP4);
        User[s]->ID = c.id;
        sprite[s].picnum = c.id;
        // Heights grow downward: the shell starts 512 above a floor at 0, and the positive zchange
        // sends it down.
        sprite[s].z = -512;
        User[s]->hiz = sector[room].ceilingz, User[s]->loz = 0;
        User[s]->ceiling_dist = User[s]->floor_dist = 256;
        User[s]->zchange = 2000;
        int bounces = 0;
        for (int k = 0; k < 200 && sprite[s].statnum == STAT_SKIP4; ++k) {
            bool before = User[s] && (User[s]->Flags & UF_BOUNCE);
            // Nonzero means the piece has settled or been removed, so the loop ends before User[s]
            // is read again.
            if (DoShrapVelocity(s)) break;
            // A bounce is the tic in which UF_BOUNCE goes from clear to set; later tics see it
            // already set and add nothing.
            bounces += !before && (User[s]->Flags & UF_BOUNCE);
        }
        EXPECT_EQ(bounces, 1) << c.id;
        EXPECT_EQ(sprite[s].statnum, STAT_DEAD_BODY) << c.id;
        EXPECT_GE(sprite[s].picnum, c.lo) << c.id;
        EXPECT_LE(sprite[s].picnum, c.hi) << c.id;
    }
}

TEST_F(Effects, DeepWaterSettlesAPieceAtOnce) {
    GetSectUser(room)->depth = 40;
    std::int16_t s = Actor(room, 0, 0, STAT_SKIP4);
    User[s]->ID = 2152;
    sprite[s].z = -300;
    User[s]->hiz = sector[room].ceilingz, User[s]->loz = 0;
    User[s]->lo_sectp = &sector[room];
    User[s]->ceiling_dist = User[s]->floor_dist = 256;
    // From -300 a fall of 4000 passes the floor at 0 within the first call, so a single call must
    // settle the piece, without the bounce a dry floor gives.
    User[s]->zchange = 4000;
    EXPECT_EQ(DoShrapVelocity(s), 1);
    EXPECT_EQ(sprite[s].statnum, STAT_DEAD_BODY);
}

// Sets the count by hand to test both sides of the limit: at 10 the piece goes on, at 11 the call
// returns 1 and the sprite is freed. It hangs high above the floor, so landing plays no part.
TEST_F(Effects, TheEleventhWallBounceRemovesAPiece) {
    std::int16_t s = Actor(room, 0, 0, STAT_SKIP4);
    User[s]->ID = 903;
    sprite[s].z = -16384;
    User[s]->hiz = sector[room].ceilingz, User[s]->loz = 0;
    User[s]->bounce_count = 10;
    EXPECT_EQ(DoShrapVelocity(s), 0) << "ten bounces";
    User[s]->bounce_count = 11;
    EXPECT_EQ(DoShrapVelocity(s), 1);
    EXPECT_GE(sprite[s].statnum, MAXSTATUS);
}

TEST_F(Effects, AToughBreakableResistsWeakWeapons) {
    // The rows differ only in BF_TOUGH, so the plain one giving way to 2146 shows that the flag
    // alone makes the other resist.
    BREAK_INFO tough{0, -1, 8, BF_TOUGH, 0}, plain{0, -1, 8, 0, 0};
    EXPECT_FALSE(CheckBreakToughness(&tough, 2146)) << "uzi bullets";
    EXPECT_TRUE(CheckBreakToughness(&tough, 2017)) << "a rail round";
    EXPECT_TRUE(CheckBreakToughness(&plain, 2146));
}

TEST_F(Effects, BloodSprayThrowsOneInvisibleDropOrAFanOfVisibleOnes) {
    std::int16_t v = Enemy(0, 0);
    InitBloodSpray(v, false, 200);
    std::vector<std::int16_t> drops;
    for (std::int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i])
        drops.insert(drops.begin(), i);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_TRUE(sprite[drops[0]].cstat & 0x8000);
    // The 200 passed in comes out doubled.
    EXPECT_EQ(sprite[drops[0]].xvel, 400);
    // Removed so that the next walk of the list finds only the fan's drops.
    KillSprite(drops[0]);
    drops.clear();
    InitBloodSpray(v, true, -1);
    for (std::int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i])
        drops.insert(drops.begin(), i);
    ASSERT_GE(drops.size(), 1u);
    ASSERT_LE(drops.size(), 3u);
    std::int16_t prev = sprite[v].ang;
    for (std::int16_t d : drops) {
        EXPECT_FALSE(sprite[d].cstat & 0x8000);
        // Each drop turns on from the one before, starting at the victim's angle, by a quarter
        // turn (512) to 711. The mask handles the wrap at 2048: from 1800 to 364 is -1436, which
        // becomes 612.
        std::int16_t step = static_cast<std::int16_t>((sprite[d].ang - prev) & 2047);
        EXPECT_GE(step, 512);
        EXPECT_LE(step, 711);
        prev = sprite[d].ang;
    }
}

TEST_F(Effects, ASlowDropFallsStraightAndSplashesOnTheFloor) {
    std::int16_t v = Enemy(0, 0);
    InitBloodSpray(v, false, 1);
    std::int16_t d = headspritestat[STAT_MISSILE];
    ASSERT_GE(d, 0);
    std::int32_t x = sprite[d].x;
    // The list is tested before User[d] is read, as a removed sprite may have none. The loop also
    // ends when the drop takes on another ID.
    for (int k = 0; k < 200 && sprite[d].statnum == STAT_MISSILE && User[d]->ID == 1562; ++k)
        if (DoBloodSpray(d)) break;
    // An empty slot holds -1, as QueueReset left it.
    EXPECT_EQ(WallBloodQueue.slot[0], -1) << "no wall mark";
    bool splash = false;
    // Searches the whole list at the drop's starting x, so the splash is found whichever sprite
    // shows it, and any sideways drift fails the test.
    for (std::int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i])
        splash |= sprite[i].x == x && User[i] && User[i]->State == s_GoreFloorSplash;
    EXPECT_TRUE(splash);
}

TEST_F(Effects, BlastsHurtByDistance) {
    PLAYER* pp = Body(500, 500);
    std::int16_t g = Weapon(3121, 0, 0);
    User[g]->Radius = 6500;
    // The body stands about 707 units away, the diagonal of 500 by 500, well inside the radius of
    // 6500. The loss is returned as a negative number.
    EXPECT_EQ(GetDamage(pp->PlayerSprite, g, DMG_GRENADE_EXP), -105);
}

TEST_F(Effects, AnExplosionByTheCeilingIsLoweredAndFlipped) {
    std::int16_t m = Weapon(2018, 0, 0);
    sprite[m].z = sector[room].ceilingz + 2048;
    User[m]->hiz = sector[room].ceilingz, User[m]->loz = sector[room].floorz;
    std::int16_t e = SpawnBoltExp(m);
    ASSERT_GE(e, 0);
    // The missile was 2048 below the ceiling and the explosion sits 10240 below it, so it moved
    // down by 8192. Bit 0x8 of cstat draws it upside down.
    EXPECT_EQ(sprite[e].z, sector[room].ceilingz + 10240);
    EXPECT_TRUE(sprite[e].cstat & 0x8);
    User[m]->Flags |= UF_SUICIDE;
    EXPECT_EQ(SpawnBoltExp(m), -1) << "a removed missile explodes once";
}

TEST_F(Effects, TheNuclearBlastReachesFarFlashesAndSendsFourSecondaries) {
    PLAYER* pp = Body();
    std::int16_t w = Weapon(2018, 0, 0, pp->PlayerSprite);
    sprite[w].z = -8192;
    User[w]->hiz = sector[room].ceilingz, User[w]->loz = sector[room].floorz;
    std::int16_t e = SpawnNuclearExp(w);
    ASSERT_GE(e, 0);
    EXPECT_EQ(User[e]->Radius, 30000);
    EXPECT_NE(pp->FadeAmt, 0) << "the owner's screen flashes";
    std::vector<std::int16_t> angles;
    // The secondaries share their ID with other large explosions and are told apart by their
    // radius of 200. Their directions come from their places around the centre, not from their own
    // angles.
    for (std::int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i])
        if (User[i] && User[i]->ID == 3121 && User[i]->Radius == 200)
            angles.insert(angles.begin(), static_cast<std::int16_t>(getangle(sprite[i].x - sprite[e].x,
                                                                             sprite[i].y - sprite[e].y)));
    ASSERT_EQ(angles.size(), 4u);
    for (std::size_t k = 1; k < angles.size(); ++k) {
        std::int16_t step = static_cast<std::int16_t>((angles[k] - angles[k - 1]) & 2047);
        EXPECT_GE(step, 500) << k;
        EXPECT_LE(step, 780) << k;
    }
}

TEST_F(Effects, FireOnABurningActorGrowsItsOneFlame) {
    // Gives the flame's picture a height by hand.
    tilesizy[3212] = 32;
    std::int16_t a = Enemy(0, 0);
    // -1 means the actor has no flame yet. The first call stores the new sprite's number here, and
    // later calls find it and make that flame grow instead of adding another.
    User[a]->flame = -1;
    std::int16_t src = Weapon(2010, 0, 0);
    std::int16_t f = SpawnFireballFlames(src, a);
    ASSERT_GE(f, 0);
    EXPECT_EQ(User[a]->flame, f);
    // Far more hits than the flame needs to reach full size, so the check after the loop tests
    // that Counter stops at 230 or below. The flash bomb then has to reuse the same flame under
    // the same limit.
    for (int k = 0; k < 400; ++k)
        EXPECT_EQ(SpawnFireballFlames(src, a), f);
    EXPECT_LE(User[f]->Counter, 230);
    std::int16_t h = SpawnFlashBombOnActor(a);
    EXPECT_EQ(h, f);
    EXPECT_LE(User[f]->Counter, 230);
}

TEST_F(Effects, AFloorFlameInWaterGoesOut) {
    GetSectUser(room)->depth = 10;
    std::int16_t src = Weapon(2010, 0, 0);
    std::int16_t f = SpawnFireballFlames(src, -1);
    ASSERT_GE(f, 0);
    // The flame must count as resting on the floor, not in flight, for the water to be tried;
    // clearing both flags skips its fall.
    User[f]->Flags &= ~(UF_JUMPING | UF_FALLING);
    sprite[f].z = sector[room].floorz - 512;
    DoFireballFlames(f);
    EXPECT_GE(sprite[f].statnum, MAXSTATUS);
}

// When each sequence's calls come: the clock units of the pictures shown before them.
TEST_F(Effects, ExplosionsCallTheirRoutinesAtTheirPictures) {
    struct Case {
        const char* what;
        STATE* first;
        ANIMATOR call;
        // nth picks among repeated uses of the same routine, units is the clock time before that
        // use, and picture is the one held by the calling state.
        int nth, units, picture;
    } cases[] = {
        {"the micro's damage", &s_MicroExp.s[0][0], DoExpDamageTest, 1, 3, 3101},
        {"the mine's damage", &s_MineExp.s[0][0], DoMineExp, 1, 18, 3124},
        {"the mine's chain", &s_MineExp.s[0][0], DoMineExpMine, 1, 102, 3138},
        {"the grenade's first small blast", &s_GrenadeExp.s[0][0], SpawnGrenadeSmallExp, 1, 36, 3127},
        {"the grenade's last small blast", &s_GrenadeExp.s[0][0], SpawnGrenadeSmallExp, 3, 102, 3138},
        {"the bolt's second spray", &s_BoltExp.s[0][0], SpawnShrapX, 2, 49, 3107},
    };
    for (const Case& c : cases) {
        int units = 0, seen = 0;
        const STATE* s = c.first;
        // The limit of 64 steps ends the walk if the wanted call is not in the chain.
        for (int k = 0; k < 64; ++k, s = s->NextState) {
            if ((s->Tics & SF_QUICK_CALL) && s->Animator == c.call && ++seen == c.nth) break;
            // Quick-call states take no time, so only the others add to the sum, with the flag
            // bits masked off. In the micro's case the pictures before the call add up to 3 units.
            units += s->Tics & SF_QUICK_CALL ? 0 : s->Tics & SF_TICS_MASK;
        }
        EXPECT_EQ(s->Animator, c.call) << c.what;
        EXPECT_EQ(units, c.units) << c.what;
        EXPECT_EQ(s->Pic, c.picture) << c.what;
    }
    const STATE* s = &s_TracerExp.s[0][0];
    for (int k = 0; k < 21; ++k)
        s = s->NextState;
    EXPECT_EQ(s->Animator, DoSuicide) << "the sequence ends by removing its sprite";
}

TEST_F(Effects, WithNoFreeSpriteEffectsAreDroppedAndTheGameGoesOn) {
    std::int16_t a = Enemy(0, 0, 1469);
    PLAYER* pp = Body();
    std::int16_t star = Weapon(2049);
    std::vector<std::int16_t> filler;
    // The list at MAXSTATUS holds the free sprites, so this uses up every one. The actor, player
    // and star had to be made before it.
    while (headspritestat[MAXSTATUS] >= 0)
        filler.push_back(insertsprite(room, STAT_DEFAULT));
    // The return value speaks of the parent, not of the pieces, so it is 1 even though none could
    // be spawned; routines that return a sprite number give -1 instead.
    EXPECT_EQ(SpawnShrap(a, -1), 1) << "the parent still goes";
    EXPECT_EQ(SpawnBlood(a, star, 0, 0, 0, 0), 1);
    InitBloodSpray(a, true, -1);
    EXPECT_EQ(QueueFloorBlood(pp->PlayerSprite), -1);
    EXPECT_EQ(QueueHole(room, sector[room].wallptr, 0, -8100, -4096), -1);
    EXPECT_EQ(SpawnSectorExp(a), -1);
    EXPECT_EQ(SpawnFireballFlames(a, -1), -1);
    // Hands the sprites back, so that the shortage ends with this test.
    for (std::int16_t i : filler)
        deletesprite(i);
}

TEST_F(Effects, ARestingBombCloudsOnItsCycle) {
    struct Case {
        std::int16_t id;
        int every;
    } cases[] = {{3038, 4}, {3280, 18}};
    for (const Case& c : cases) {
        std::int16_t b = Weapon(c.id, 0, 0);
        int calls = 0, clouds = 0, first = 0;
        // Two full cycles of counted calls: a cloud every 4 gives calls 4 and 8, and every 18
        // gives 18 and 36.
        for (; calls < 2 * c.every; ++calls) {
            MoveSkip4 = 0;
            SpawnRadiationCloud(b); // a tic of phase 0 counts nothing
            MoveSkip4 = 1;
            std::int16_t before = Missiles(3258);
            SpawnRadiationCloud(b);
            // The increment counts every cloud but is zero beforehand only for the first, whose
            // call number is kept, counted from one.
            if (Missiles(3258) > before && !clouds++) first = calls + 1;
        }
        EXPECT_EQ(clouds, 2) << c.id;
        EXPECT_EQ(first, c.every) << c.id;
    }
}

} // namespace
} // namespace weapons_test
