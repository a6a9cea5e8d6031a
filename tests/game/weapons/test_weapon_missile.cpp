// Missile flight tic by tic in a room built in code: grenades, stars, mines, rails, heat seekers,
// napalm, the ring and the worm; floor finding and drips.
#include "game/weapons/weapons_fixture.h"

#include "game/world/jsector.h"
#include "game/world/rooms.h"

#include <algorithm>
#include <set>

namespace weapons_test {
namespace {

// Places missiles in the fixture's room with a chosen step and drives their animators by hand, one
// call at a time, with no game loop behind them. A missile counts as gone once its User record is
// null, which is what RunUntilGone waits for. What it leaves is found by counting records or list
// entries, and those can outlast a case, so several tests compare counts before and after. z grows
// downward with the floor at 0, and the east wall stands at x 8192.
class Flight : public Weapons {
  protected:
    // A missile of the state's animator at (x, 0, z) with a step east (and down).
    std::int16_t Missile(std::int16_t id, STATE* state, std::int32_t x, std::int32_t z, std::int32_t xchange,
                         std::int32_t zchange = 0, std::int16_t owner = -1) {
        std::int16_t m = SpawnSprite(STAT_MISSILE, id, state, room, x, 0, z, 0, 0);
        sprite[m].owner = owner;
        sprite[m].clipdist = 8;
        sprite[m].xrepeat = sprite[m].yrepeat = 32;
        USER* u = User[m];
        u->xchange = xchange, u->zchange = zchange;
        u->ceiling_dist = u->floor_dist = 256;
        u->goal = -1;
        return m;
    }
    // Runs the animator until the sprite is gone or the calls run out; the calls made.
    static int RunUntilGone(std::int16_t m, ANIMATOR animator, int calls) {
        int n = 0;
        // The animator's own return value is ignored; the cleared record ends the loop. A result
        // equal to the limit doesn't tell whether the missile died on the last call, so check
        // User[m] as well.
        while (User[m] && n < calls) {
            animator(m);
            ++n;
        }
        return n;
    }
    // The sprites whose record began in the state: blasts, flames and pieces.
    static int Made(const STATE* start) {
        // StateStart is matched in place of State, so an effect already some pictures into its
        // animation still counts, while one whose record was freed doesn't.
        int n = 0;
        for (int i = 0; i < MAXSPRITES; ++i)
            n += User[i] && User[i]->StateStart == start;
        return n;
    }
};

TEST_F(Flight, AGrenadeBouncesOnceAndExplodesOnItsSecondLandingOrAtOnceInWater) {
    struct Case {
        std::int16_t depth;
        int landings;
    } cases[] = {{0, 2}, {12, 1}};
    for (const Case& c : cases) {
        GetSectUser(room)->depth = c.depth;
        // The downward step of 3000 exceeds the height of 2048, so the first landing comes at once
        // and few calls are spent in flight.
        std::int16_t g = Missile(2110, s_Grenade.s[0], 0, -2048, 100, 3000);
        User[g]->Counter2 = 1; // a player's: burning bits at the blast
        // Blasts and flames of the first case may still be there in the second, so the checks use
        // the increase over these counts.
        int phosphorus = Made(s_Phosphorus), blasts = Made(&s_GrenadeExp.s[0][0]);
        int calls = RunUntilGone(g, DoGrenade, 200);
        EXPECT_FALSE(User[g]) << c.depth;
        EXPECT_EQ(Made(&s_GrenadeExp.s[0][0]) - blasts, 1);
        EXPECT_EQ(Made(s_Phosphorus) - phosphorus, 5);
        if (c.depth) {
            EXPECT_LT(calls, 3) << "the first landing in water";
        }
    }
}

TEST_F(Flight, AStarThatBouncedNeverSticksAndASlowOneEndsOnTheFloor) {
    // Whether a star sticks depends on chance, so the fixed seeds 1 to 39 give many repeatable
    // rolls; one stuck star in any of them fails the test.
    for (std::int32_t seed = 1; seed < 40; ++seed) {
        randomseed = seed;
        std::int16_t s = Missile(2049, s_Star, 7000, -8192, 2000);
        User[s]->Flags |= UF_BOUNCE;
        RunUntilGone(s, DoStar, 4);
        EXPECT_FALSE(User[s] && User[s]->State == s_StarStuck) << seed;
        if (User[s]) KillSprite(s);
    }
    watched.clear();
    std::int16_t slow = Missile(2049, s_Star, 0, -300, 400, 600);
    EXPECT_EQ(RunUntilGone(slow, DoStar, 10), 1);
    EXPECT_FALSE(User[slow]) << "ended on the floor";
}

TEST_F(Flight, AMineOnAMarkedWallExplodesAndOneOnAnActorRidesItUntilItDies) {
    // The room's walls run clockwise from the top one, so the second is the east wall at x 8192,
    // 392 past the mine's start.
    std::int16_t east = sector[room].wallptr + 1;
    wall[east].extra |= 0x80;
    std::int16_t m = Missile(2223, s_Mine, 7800, -8192, 1000);
    DoMine(m);
    EXPECT_FALSE(User[m]);
    EXPECT_EQ(Made(&s_MineExp.s[0][0]), 1);

    std::int16_t e = Enemy(2000, 0);
    std::int16_t s = Missile(2223, s_Mine, 1500, -8192, 1000);
    DoMine(s);
    ASSERT_EQ(User[s]->attach, e);
    EXPECT_EQ(sprite[s].statnum, STAT_MINE_STUCK);
    setsprite(e, 3000, 500, 0);
    DoMineStuck(s);
    EXPECT_EQ(sprite[s].x, 3000) << "it rides its host";
    EXPECT_EQ(sprite[s].z, -8192) << "at the host's middle";
    User[s]->Flags |= UF_ACTIVE; // armed
    User[e]->Flags |= UF_DEAD;
    int calls = RunUntilGone(s, DoMineStuck, 10);
    EXPECT_EQ(calls, 1 + 5) << "the call that notices the death, then five more";
    // One blast is the wall mine's from above, still present; the other is this mine's.
    EXPECT_EQ(Made(&s_MineExp.s[0][0]), 2);
}

TEST_F(Flight, FastShotsMoveSeveralStepsAndEndAsTheirKindEnds) {
    struct Case {
        std::int16_t id;
        STATE* state;
        ANIMATOR animator;
        std::int32_t moves; // per call, nothing in the way
        STATE* ending;      // the blast's
    } cases[] = {
        {0, s_Tracer, DoTracer, 4, nullptr},
        {3201, s_TankShell, DoTankShell, 4, &s_TankShellExp.s[0][0]},
        {2018, s_MicroMini.s[0], DoMicroMini, 3, &s_MicroExp.s[0][0]},
        {2230, s_CrossBolt.s[0], DoCrossBolt, 1, nullptr},
    };
    // One plain move_missile with the same step is measured first, so the table can hold
    // multiples: a tracer must end at four times this x, a MicroMini at three. How a step is
    // scaled doesn't have to be known here.
    std::int16_t unit = Missile(2018, s_Rocket.s[0], 0, -8192, 100);
    move_missile(unit, 100, 0, 0, 256, 256, 0x41000040, 6);
    const std::int32_t one_move = sprite[unit].x;
    KillSprite(unit);
    for (const Case& c : cases) {
        std::int16_t m = Missile(c.id, c.state, 0, -8192, 100);
        sprite[m].cstat |= static_cast<std::int16_t>(0x8000);
        c.animator(m);
        EXPECT_EQ(sprite[m].x, c.moves * one_move) << c.id;
        if (c.animator == DoTracer) {
            EXPECT_FALSE(sprite[m].cstat & 0x8000) << "a tracer shows after its moves";
        }
        User[m]->xchange = 20000;
        RunUntilGone(m, c.animator, 10);
        EXPECT_FALSE(User[m]) << c.id << " ends at the wall";
        if (c.ending) {
            EXPECT_EQ(Made(c.ending), 1) << c.id;
        }
    }
}

TEST_F(Flight, AnElectroBoltLeavesShardsOnAllButTheLiving) {
    struct Case {
        std::int16_t victim_id;
        bool shards;
    } cases[] = {{4096, false}, {820, true}, {817, true}};
    for (const Case& c : cases) {
        std::int16_t e = Enemy(1000, 0, c.victim_id);
        std::int16_t b = Missile(2025, s_Electro, 0, -8192, 0);
        // The step passed above is 0, so it is xvel that carries the bolt to its victim; without
        // it the bolt would hang at x 0.
        sprite[b].xvel = 800;
        int shards = Made(ShrapElectro[0].first_state);
        RunUntilGone(b, DoElectro, 5);
        EXPECT_FALSE(User[b]);
        EXPECT_EQ(Made(ShrapElectro[0].first_state) > shards, c.shards) << c.victim_id;
        KillSprite(e);
    }
    std::int16_t w = Missile(2025, s_Electro, 0, -8192, 0);
    sprite[w].xvel = 800;
    RunUntilGone(w, DoElectro, 20);
    EXPECT_FALSE(User[w]) << "a wall ends it too";
}

TEST_F(Flight, AVolcanoBoulderBouncesUntilItIsSlowThenBursts) {
    std::int16_t b = Missile(2197, s_VulcanBoulder, 0, -8192, 600, 0);
    int calls = RunUntilGone(b, DoVulcanBoulder, 400);
    EXPECT_FALSE(User[b]);
    EXPECT_GT(calls, 3) << "it bounced first";
    EXPECT_EQ(Made(&s_SectorExp.s[0][0]), 1) << "its little blast";
}

TEST_F(Flight, MeteorsPassThroughSkullsAndTheCarrierReleasesTwoEveryOtherCall) {
    std::int16_t skull = Enemy(1500, 0, 820);
    std::int16_t m = Missile(2031, s_SerpMeteor, 0, -8192, 400);
    watched.clear();
    RunUntilGone(m, DoSerpMeteor, 40);
    EXPECT_FALSE(User[m]);
    EXPECT_EQ(Made(&s_MeteorExp.s[0][0]), 1) << "the meteor's blast";
    EXPECT_EQ(User[skull]->Health, 1000) << "passed through";
    // 0x101 are Build's blocking and hittable bits. Passing through must leave both set, or later
    // shots would miss the skull too.
    EXPECT_EQ(sprite[skull].cstat & 0x101, 0x101);

    std::int16_t c = Missile(2098, s_Mirv, -6000, -8192, 100);
    for (int call = 1; call <= 4; ++call) {
        DoMirv(c);
        int meteors = 0;
        // The meteors carry the same ID as their carrier, so the carrier has to be left out of the
        // count. With integer division the expected totals run 0, 2, 2, 4.
        for (std::int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i])
            meteors += User[i] && User[i]->ID == 2098 && i != c;
        EXPECT_EQ(meteors, 2 * (call / 2)) << call;
    }
}

TEST_F(Flight, AnEnemysMineIgnoresTheGirlNinja) {
    std::int16_t girl = Enemy(1000, 0, 5162);
    // The girl stands 200 from the mine, well inside the range of 3000, and the player far outside
    // it, so the mine's owner alone decides. An owner of -1 makes it no player's mine.
    PLAYER* pp = Body(100, 100, -7000, -7000);
    struct Case {
        std::int16_t owner;
        bool set_off;
    } cases[] = {{-1, false}, {pp->PlayerSprite, true}};
    for (const Case& c : cases) {
        std::int16_t m = Missile(2223, s_MineStuck, 1200, -8192, 0, 0, c.owner);
        EXPECT_EQ(DoMineRangeTest(m, 3000), c.set_off);
        KillSprite(m);
    }
    KillSprite(girl);
}

TEST_F(Flight, ARailPassesThroughEveryActorOnItsLine) {
    std::int16_t a = Enemy(2000, 0), b = Enemy(4000, 0);
    std::int16_t r = Missile(2017, s_Rail.s[0], 0, -8192, 1200);
    EXPECT_EQ(DoRail(r), 1);
    EXPECT_FALSE(User[r]);
    EXPECT_LT(User[a]->Health, 1000) << "the first actor takes the rail's harm";
    for (std::int16_t e : {a, b})
        EXPECT_EQ(sprite[e].cstat & 0x101, 0x101) << "its cstat is put back";
    int beyond = 0;
    for (std::int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i])
        beyond += sprite[i].picnum == 3969 && sprite[i].x > 4000;
    EXPECT_GT(beyond, 0) << "puffs past the second actor";
}

TEST_F(Flight, AHeatSeekerBeepsFasterNearerItsTarget) {
    std::int16_t near = Enemy(1000, 0), far = Enemy(6000, 0);
    std::int32_t wait[2];
    for (int k = 0; k < 2; ++k) {
        // A zero step keeps the rocket at the origin, so the target's x is still the distance when
        // the wait is set.
        std::int16_t r = Missile(2018, s_Rocket.s[0], 0, -8192, 0);
        User[r]->spal = 20;
        User[r]->tgt_sp = &sprite[k == 0 ? near : far];
        DoRocket(r);
        wait[k] = User[r]->aux_value;
        KillSprite(r);
    }
    // The wait is the distance divided by 64 and rounded down: 15 for 1000 and 93 for 6000.
    EXPECT_EQ(wait[0], 1000 >> 6);
    EXPECT_EQ(wait[1], 6000 >> 6);
}

TEST_F(Flight, NapalmFliesThroughActorsLeavingAFlameEveryThirdCall) {
    std::int16_t e = Enemy(1200, 0);
    std::int16_t n = Missile(2010, s_Napalm, 0, -8192, 400);
    int flames = 0;
    for (int call = 1; call <= 9 && User[n]; ++call) {
        DoNapalm(n);
        flames = Effects(3072);
        // Integer division gives 0, 0, 1, 1, 1, 2, 2, 2, 3 over the nine calls. The flames' own
        // animation isn't run here, so none burns out and the total can't fall.
        EXPECT_EQ(flames, call / 3) << call;
    }
    EXPECT_GT(sprite[n].x, 1200) << "past the actor";
    EXPECT_EQ(User[e]->Health, 1000);
}

TEST_F(Flight, ANapalmFlameBurnsOutOverItsPicturesOrBurnsWhatStandsInItOnce) {
    auto flame = [&](std::int32_t x) {
        std::int16_t f = SpawnSprite(STAT_MISSILE, 3072, &s_NapExp.s[0][0], room, x, 0, -4096, 0, 0);
        sprite[f].owner = -1;
        User[f]->Radius = 1500;
        return f;
    };
    std::int16_t f = flame(0);
    std::set<std::int16_t> pictures;
    int passes = 0;
    for (; User[f] && passes < 100; ++passes) {
        StateControl(f);
        // The last pass frees the record, so it is looked up again before the picture is read.
        if (User[f]) pictures.insert(sprite[f].picnum);
    }
    EXPECT_EQ(pictures.size(), 12u);
    EXPECT_EQ(*pictures.begin(), 3072);
    EXPECT_EQ(passes, 20) << "twelve pictures of 10 units, 6 a pass";

    std::int16_t e = Enemy(3000, 0);
    f = flame(3000);
    StateControl(f);
    std::int16_t burnt = User[e]->Health;
    EXPECT_LT(burnt, 1000);
    for (int pass = 0; pass < 5 && User[f]; ++pass)
        StateControl(f);
    EXPECT_FALSE(User[f]) << "put out by what it burnt";
    EXPECT_EQ(User[e]->Health, burnt);
}

TEST_F(Flight, TheRingGrowsPast3200AndDiesAt800) {
    PLAYER* pp = Body();
    pp->horiz = 100;
    std::int16_t f = Missile(2010, s_Ring, 0, -4096, 0, 0, pp->PlayerSprite);
    User[f]->TargetDist = 800;
    std::int16_t widest = 0, last = 0;
    int calls = 0;
    while (User[f] && calls < 200) {
        // Read before the call, since the record is gone after the last one.
        last = User[f]->TargetDist;
        widest = std::max(widest, last);
        DoRing(f);
        ++calls;
    }
    // The figures fit a step of 96: 25 calls up from 800 give exactly 3200, so a 26th is needed to
    // pass it at 3296, and 26 calls down bring it back to 800, 52 in all. The size before the last
    // call is therefore 896.
    EXPECT_EQ(widest, 3296);
    EXPECT_EQ(last, 896) << "gone on the call that brings it to 800";
    EXPECT_EQ(calls, 52);
}

TEST_F(Flight, TheWormRaisesAZombieOnItsFourthCallAndEndsTheOldOne) {
    PLAYER* pp = Body();
    std::int16_t old = Enemy(-4000, 0, 1095);
    sprite[old].owner = pp->PlayerSprite;
    std::int16_t other = Enemy(-5000, 0, 1095);
    std::int16_t w = Missile(2106, s_BloodWorm, 0, 0, 100, 0, pp->PlayerSprite);
    watched.clear();
    EXPECT_EQ(RunUntilGone(w, DoBloodWorm, 10), 4);
    int raised = 0;
    for (std::int16_t i = 0; i < MAXSPRITES; ++i)
        if (i != old && i != other && User[i] && User[i]->ID == 1095 && sprite[i].owner == pp->PlayerSprite)
            ++raised;
    EXPECT_EQ(raised, 1) << "a zombie rises for the worm's owner";
    // The old zombie is marked for removal and not killed on the spot, so its record is still
    // there to read.
    EXPECT_TRUE(User[old]->Flags & UF_SUICIDE);
    EXPECT_FALSE(User[other]->Flags & UF_SUICIDE) << "another player's zombie stays";
}

TEST_F(Flight, FloorFindingLooksThroughWhatStandsThere) {
    std::int16_t crate = add_sprite(room, 0, 0, 0, PIC, 0, 0);
    sprite[crate].cstat = 0x1;
    std::int16_t fx = Missile(2010, s_Fireball, 0, -20000, 0);
    EXPECT_EQ(DoFindGround(fx), 0) << "a crate is no floor";
    EXPECT_EQ(User[fx]->loz, 0) << "the range below the crate";
    // Adding 0x20 makes the sprite floor-aligned in Build, while the blocking bit stays as it was.
    // That turns the same crate into something to stand on.
    sprite[crate].cstat = 0x21;
    sprite[crate].z = -4096;
    EXPECT_EQ(DoFindGround(fx), 1) << "a floor sprite is";
    EXPECT_EQ(User[fx]->lo_sp, &sprite[crate]);
    EXPECT_EQ(DoFindGroundPoint(fx), 1);
}

TEST_F(Flight, DripMarkersWaitAndDripsLandAboveTheFloor) {
    struct Case {
        std::int16_t lotag, extra;
        std::int16_t first_wait;
        std::uint8_t pal;
    } cases[] = {{2, 0, 240, 0}, {1000, 0x40, 32767, 13}};
    for (const Case& c : cases) {
        std::int16_t mk = add_sprite(room, 1000, 1000, -16384, 2307, 1006, c.lotag);
        sprite[mk].extra = c.extra;
        JS_SpriteSetup();
        ASSERT_TRUE(User[mk]);
        // The lotag counts seconds of 120 tics: 2 gives 240, while 1000 would give 120000, more
        // than a signed 16-bit value holds, and is capped at 32767.
        EXPECT_EQ(User[mk]->WaitTics, c.first_wait);
        EXPECT_EQ(User[mk]->ActorActionFunc, GenerateDrips);
        User[mk]->WaitTics = 6;
        std::int16_t d = static_cast<std::int16_t>(GenerateDrips(mk));
        EXPECT_GE(User[mk]->WaitTics, c.lotag == 1000 ? 32767 : 240);
        ASSERT_TRUE(User[d]);
        EXPECT_EQ(sprite[d].pal, c.pal);
        // The drip changes to its splash state on landing and isn't killed there, so this wrapper
        // kills it to let RunUntilGone stop.
        int calls = RunUntilGone(
            d,
            [](std::int16_t s) {
                DoCoolgDrip(s);
                return User[s]->State == s_GoreFloorSplash ? (KillSprite(s), 1) : 0;
            },
            50);
        EXPECT_GT(calls, 1);
        KillSprite(mk);
    }
    std::int16_t d = SpawnSprite(STAT_SKIP2, 1720, s_CoolgDrip, room, 0, 0, -4096, 0, 0);
    User[d]->floor_dist = 1024;
    while (User[d]->State != s_GoreFloorSplash)
        DoCoolgDrip(d);
    EXPECT_EQ(sprite[d].z, sector[room].floorz - 1024);
}

} // namespace
} // namespace weapons_test
