// The player's uzi, shotgun and EMP gun, sword and fist: the sound clock, the pellets' one round and
// one recoil, the bullet rules for sky, water and ceilings, and the swings' reach.
#include "game/weapons/weapons_fixture.h"

#include "game/frame/qxconfig.h"
#include "game/front/sounds.h"
#include "game/weapons/panel.h"

namespace weapons_test {
namespace {

// Fires each weapon through its Init function and reads the outcome from the world: effect sprites
// counted by ID in the missile list, slots in the hole queue, sounds in the 3D voice list, and
// health and ammunition. Shooter sets up the player for a shot, and Count, First, Sounds and Holes
// do the reading. Those lists carry over from shot to shot within a test, so a test either clears
// them or expects running totals. Tile width, sound setting and voices are global and are put back
// in TearDown, before the base fixture's own.
class Guns : public Weapons {
  protected:
    void SetUp() override {
        Weapons::SetUp();
        QueueReset();
        saved_width = tilesizx[PIC];
        tilesizx[PIC] = 64;
    }
    void TearDown() override {
        tilesizx[PIC] = saved_width;
        gs.FxOn = 0;
        Terminate3DSounds();
        Weapons::TearDown();
    }
    std::int16_t saved_width = 0;
    // The player stands in the sector at (x, y) looking east along the horizon (horiz 100; 200 looks
    // up, 0 down), holding the weapon.
    PLAYER* Shooter(std::int16_t sect, std::int32_t x, std::int32_t y, std::int8_t weapon,
                    std::int32_t horiz = 100) {
        // This changes the fixture's own room, so whatever a test does with room after this call
        // refers to the shooter's sector.
        room = sect;
        PLAYER* pp = Body(100, 100, x, y);
        changespritesect(pp->PlayerSprite, sect);
        pp->SpriteP->z = sector[sect].floorz;
        pp->pang = pp->SpriteP->ang = 0;
        pp->horiz = horiz;
        User[pp->PlayerSprite]->WeaponNum = weapon;
        return pp;
    }
    // The effect sprites of an identity in the missile list, and the first of them.
    static int Count(std::int16_t id, std::int16_t sect = -1) {
        int n = 0;
        for (std::int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i])
            n += User[i] && User[i]->ID == id && (sect < 0 || sprite[i].sectnum == sect);
        return n;
    }
    static std::int16_t First(std::int16_t id) {
        for (std::int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i])
            if (User[i] && User[i]->ID == id) return i;
        return -1;
    }
    static int Sounds(std::int32_t num) {
        int n = 0;
        for (SOUND3D* p = voc3dstart; p; p = p->next)
            n += p->num == num;
        return n;
    }
    static int Holes() {
        int n = 0;
        // An unused slot of the queue holds a negative number.
        for (std::int16_t s : HoleQueue.slot)
            n += s >= 0;
        return n;
    }
};

TEST_F(Guns, TheUziSoundsAtMostEvery20ClockUnitsWhileHeld) {
    PLAYER* pp = Shooter(room, 0, 0, 3);
    gs.FxOn = 1;
    struct Step {
        std::int32_t clock;
        // Running totals: a new sound needs more than 20 units since the last one. 1020 is exactly
        // 20 after 1000 and stays silent, while 1021 sounds; then 1041 is silent and 1042 sounds.
        // A clock that has gone back, 1042 to 400, sounds at once instead of waiting for the old
        // time to come round.
        int sounds;
    } steps[] = {{1000, 1}, {1010, 1}, {1020, 1}, {1021, 2}, {1041, 2}, {1042, 3}, {400, 4}, {410, 4}};
    for (const Step& s : steps) {
        totalclock = s.clock;
        std::int32_t seed = randomseed;
        InitUzi(pp);
        EXPECT_EQ(Sounds(5), s.sounds) << "at " << s.clock;
        // The seed is put back after each shot, so every step fires with the same random numbers
        // and only the clock differs.
        randomseed = seed;
    }
    // The clock is global, so it goes back to 0 for the tests that follow.
    totalclock = 0;
}

TEST_F(Guns, TheShotgunsTwelvePelletsTakeOneRoundAndRecoilOnce) {
    for (int type : {0, 1}) {
        PLAYER* pp = Shooter(room, 0, 0, 2);
        pp->WpnAmmo[2] = 10;
        pp->WpnModes[1] = static_cast<std::uint8_t>(type);
        // The flag is cleared first, so that finding it set afterwards proves this shot set it.
        pp->Flags &= ~PLF_RECOIL;
        for (std::int16_t i = headspritestat[STAT_MISSILE], next; i >= 0; i = next) {
            // The next link is read before KillSprite takes the sprite out of the list. Without
            // this clearing, the second type would count 24 smokes instead of 12.
            next = nextspritestat[i];
            KillSprite(i);
        }
        InitShotgun(pp);
        EXPECT_EQ(pp->WpnAmmo[2], 9) << type;
        EXPECT_TRUE(pp->Flags & PLF_RECOIL) << type;
        EXPECT_EQ(pp->recoil_amt, 12) << type;
        EXPECT_EQ(Count(2147), 12) << type << ": a smoke where each pellet struck the wall";
    }
}

TEST_F(Guns, BulletsStrikeWallsSpritesAndCeilings) {
    PLAYER* pp = Shooter(room, 0, 0, 3);
    pp->WpnAmmo[3] = 50;
    InitUzi(pp);
    EXPECT_EQ(Count(2146), 1) << "the uzi's smoke on the east wall";
    EXPECT_EQ(Count(2140), 1) << "and its spark";
    EXPECT_EQ(Holes(), 1);
    EXPECT_EQ(pp->WpnAmmo[3], 49);

    std::int16_t v = Enemy(3000, 0);
    User[v]->Radius = 100;
    // Twenty shots are fired because the check asks only that some of them hit a target of radius
    // 100.
    for (int k = 0; k < 20; k++)
        InitUzi(pp);
    EXPECT_LT(User[v]->Health, 1000) << "bullets hurt the enemy in the way";

    // The enemy is removed so that it cannot stop the shot at the ceiling.
    KillSprite(v);
    // Well above the 200 that already looks up, so the bullet meets the ceiling before the east
    // wall.
    pp->horiz = 300;
    std::int16_t before = headspritestat[STAT_MISSILE];
    for (std::int16_t i = before, next; i >= 0; i = next) {
        next = nextspritestat[i];
        KillSprite(i);
    }
    InitUzi(pp);
    std::int16_t smoke = First(2146);
    ASSERT_GE(smoke, 0);
    EXPECT_TRUE(sprite[smoke].cstat & 0x8) << "upside down";
    // Since z grows downward, adding 4096 puts the smoke below the ceiling, inside the room.
    EXPECT_EQ(sprite[smoke].z, sector[room].ceilingz + 4096);
    EXPECT_TRUE(sprite[First(2140)].cstat & 0x8);
}

TEST_F(Guns, ABulletOverAWallIntoTheSkyLeavesNothing) {
    // The boxes share the edge at x = 24096, which link_walls opens. The far ceiling is lower, so
    // a wall stands above the opening from -20000 up to -65536, and the raised shot is meant for
    // it.
    std::int16_t near = add_box(20000, -4096, 24096, 4096, -65536, 0);
    std::int16_t far = add_box(24096, -4096, 28192, 4096, -20000, 0);
    link_walls();
    for (bool sky : {true, false}) {
        // Bit 1 of ceilingstat makes the far ceiling open sky. The second pass fires the same shot
        // with it off and must leave a mark, which shows that the first pass did hit that wall.
        sector[far].ceilingstat = sky ? 1 : 0;
        for (std::int16_t i = headspritestat[STAT_MISSILE], next; i >= 0; i = next) {
            next = nextspritestat[i];
            KillSprite(i);
        }
        QueueReset();
        PLAYER* pp = Shooter(near, 21000, 0, 3, 150);
        InitUzi(pp);
        EXPECT_EQ(Count(2146), sky ? 0 : 1) << sky;
        EXPECT_EQ(Holes(), sky ? 0 : 1) << sky;
    }
}

class GunsInWater : public Guns {
  protected:
    // A surface pool (floor 0) over a dive link to an under-water room 20000 east.
    void SetUp() override {
        Guns::SetUp();
        pool = add_box(10000, -2048, 14096, 2048, -32768, 0);
        deep = add_box(30000, -2048, 34096, 2048, -8192, 16384);
        // Bit 0x80 makes the pool water that can be dived into; the crossing test clears it to get
        // another liquid.
        sector[pool].extra |= 0x80 | 0x800;
        sector[deep].extra |= 0x100;
        // The equal number pairs the two sectors, and the markers in lists 49 and 50 give the
        // upper and lower ends from which the 20000 shift east follows.
        GetSectUser(pool)->number = 3;
        GetSectUser(deep)->number = 3;
        changespritestat(add_marker(pool, 10000, 0, 0, 0, 0), 49);
        changespritestat(add_marker(deep, 30000, 0, 16384, 0, 1), 50);
    }
    std::int16_t pool = -1, deep = -1;
};

TEST_F(GunsInWater, ABulletCrossesTheWaterSurfaceBothWays) {
    PLAYER* pp = Shooter(pool, 11000, 0, 3, 0);
    InitUzi(pp);
    EXPECT_EQ(Effects(772), 1) << "a splash on the surface";
    EXPECT_EQ(Count(2147, deep), 1) << "the bullet went on below";
    EXPECT_EQ(Count(2146), 0);

    pp = Shooter(deep, 31000, 0, 3, 200);
    // The gun is raised to just under the deep room's ceiling, so the upward shot leaves through
    // the surface and not through a wall.
    pp->posz = sector[deep].ceilingz + 4096;
    InitUzi(pp);
    EXPECT_EQ(Count(2147, pool), 1) << "a bullet from below goes on above";

    sector[pool].extra &= ~0x80;
    pp = Shooter(pool, 11000, 0, 3, 0);
    InitUzi(pp);
    EXPECT_EQ(Effects(772), 2) << "other liquid only splashes";
    // Still the two from the earlier shots, one on each side of the surface: this bullet splashed
    // and went no further.
    EXPECT_EQ(Count(2147), 2);
}

TEST_F(Guns, TheEmpBurstSticksToWhatTakesBulletsAndStaysOnWalls) {
    PLAYER* pp = Shooter(room, 0, 0, 7);
    pp->WpnAmmo[7] = 10;
    InitEMP(pp);
    std::int16_t b = First(2058);
    ASSERT_GE(b, 0) << "on the wall";
    EXPECT_EQ(User[b]->WaitTics, 840);
    EXPECT_EQ(pp->WpnAmmo[7], 9);
    // First returns the first burst in the list, so each one is removed before the next shot is
    // looked at.
    KillSprite(b);

    std::int16_t v = Enemy(3000, 0);
    InitEMP(pp);
    b = First(2058);
    ASSERT_GE(b, 0);
    EXPECT_EQ(User[b]->attach, v) << "attached to the enemy";
    // The burst keeps its height as an offset from the enemy's z, which lets it stay at the same
    // spot on a body that moves.
    EXPECT_EQ(User[b]->sz, sprite[v].z - sprite[b].z);
    KillSprite(b);
    // Without these bits the sprite is neither player nor enemy. It still stands in the way, so
    // the burst ends there instead of reaching the wall.
    sprite[v].extra &= ~SPRX_PLAYER_OR_ENEMY;
    InitEMP(pp);
    EXPECT_EQ(First(2058), -1) << "gone from a sprite that takes no bullets";
}

// The player faces east, so of the three only the enemy at 900 is both ahead and near enough; 2500
// is out of reach.
TEST_F(Guns, TheSwordHurtsWhatIsInFrontAndNeverItsPlayer) {
    PLAYER* pp = Shooter(room, 0, 0, 13);
    std::int16_t front = Enemy(900, 0);
    std::int16_t behind = Enemy(-900, 0);
    std::int16_t far = Enemy(2500, 0);
    InitSwordAttack(pp);
    EXPECT_LT(User[front]->Health, 1000);
    EXPECT_EQ(User[behind]->Health, 1000);
    EXPECT_EQ(User[far]->Health, 1000);
    EXPECT_EQ(User[pp->PlayerSprite]->Health, 100);
}

TEST_F(Guns, TheSmokeBombFistMarksEveryoneInReachAndHurtsOnlyTheSeen) {
    PLAYER* pp = Shooter(room, 0, 0, 0);
    // link_walls is not called, so the cell's walls stay solid and block the view of the enemy
    // inside it.
    std::int16_t cell = add_box(1200, -900, 3000, -200, -32768, 0);
    std::int16_t seen = Enemy(2000, 500);
    std::int16_t hidden = Enemy(2000, -500);
    // The hidden enemy is moved into the cell's sector so that its sector agrees with its position
    // for the sight check.
    changespritesect(hidden, cell);
    std::int16_t out = Enemy(4000, 0);
    int flashes = Effects(s_TeleportEffect[0].Pic);
    InitFistAttack(pp);
    EXPECT_EQ(User[seen]->Health, 1000) << "beyond the plain fist's reach";
    // The same punch now reaches the enemies about 2060 away, but not the one at 4000.
    pp->InvActive[2] = 1;
    InitFistAttack(pp);
    // Two flashes, one each for the seen and the hidden enemy: the mark goes by distance alone,
    // the damage also needs a clear view.
    EXPECT_EQ(Effects(s_TeleportEffect[0].Pic) - flashes, 2);
    EXPECT_LT(User[seen]->Health, 1000);
    EXPECT_EQ(User[hidden]->Health, 1000) << "behind a wall";
    EXPECT_EQ(User[out]->Health, 1000);
}

TEST_F(Guns, PunchingAWallCostsNoneOrOneHealth) {
    // The room is only 500 deep, which puts the east wall 400 from the player and within reach of
    // the fist.
    std::int16_t narrow = add_box(20000, -1000, 20500, 1000, -32768, 0);
    PLAYER* pp = Shooter(narrow, 20100, 0, 0);
    bool lost = false, kept = false;
    // The cost of a punch is random, so it is repeated until both outcomes have had ample chance
    // to appear.
    for (int k = 0; k < 40; k++) {
        std::int16_t h = User[pp->PlayerSprite]->Health;
        InitFistAttack(pp);
        std::int16_t d = static_cast<std::int16_t>(h - User[pp->PlayerSprite]->Health);
        ASSERT_TRUE(d == 0 || d == 1) << d;
        (d ? lost : kept) = true;
    }
    EXPECT_TRUE(lost && kept);
}

} // namespace
} // namespace weapons_test
